#pragma once
// Terminal input bytes turned into what the PC's BIOS keyboard gave: keystrokes
// (scan code and character byte) and changes of the shift flags.
//
// Byte sequences are recognised from one table of templates (the xterm, rxvt
// and Linux console forms of the function, cursor and editing keys, with
// their modifier forms), the kitty keyboard protocol's CSI ... u forms with
// press, repeat and release, plain bytes and UTF-8 text. Alt arrives as Esc
// followed by the key; a lone Esc is Esc once no byte followed it within
// the caller's wait (the esc_delay setting) and it calls expire(). Where the terminal cannot report Alt and Ctrl on their own
// (the kitty protocol is not active), F12 and Ctrl+Space stand for Alt
// pressed and released alone, and F11 for Ctrl held until the next key,
// which only releases it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace marlo {

class KeyDecoder {
 public:
  enum class Result : uint8_t {
    key,       // the sequence gave keyboard events
    partial,   // the bytes may be the start of a sequence: wait for more
    not_mine,  // the bytes are no key (a terminal's reply, a key release, an
               // unknown sequence): taken and dropped
  };

  // How long a lone Esc, or a sequence cut short, waits for what may follow
  // by default (the esc_delay setting changes it for the terminal).
  static constexpr int esc_wait_ms = 25;

  // Decodes the sequence at the front of in. On key and not_mine, used is
  // the number of bytes taken (at least 1) and key events are appended to
  // out; on partial nothing is taken.
  Result decode(std::string_view in, size_t& used, std::vector<KeyEvent>& out);
  // The wait for more bytes has run out while in is partial: a lone Esc is
  // Esc, Esc with '[' or 'O' is Alt with that key, anything else is dropped.
  Result expire(std::string_view in, size_t& used, std::vector<KeyEvent>& out);

  // Stream use: append bytes and decode everything complete.
  void feed(std::string_view bytes);
  // The wait for more bytes ran out: settle what is buffered.
  void expire();
  // True when bytes wait for more (the caller waits a little, then expire()).
  bool pending() const { return !buf_.empty(); }
  // Takes the next decoded event.
  bool next(KeyEvent& ev);

  // True once the terminal is known to report modifier keys on their own.
  bool kitty() const { return kitty_; }
  void set_kitty(bool on) { kitty_ = on; }
  // F12 and F11 stay the stand-ins for Alt and Ctrl even where the modifier
  // keys are reported (a window, whose user may know either way).
  void set_stand_ins(bool on) { stand_ins_ = on; }
  // The shift flags the events so far have left in force.
  uint8_t flags() const { return shown_; }

 private:
  struct Stroke {
    uint8_t scan = 0;
    uint8_t ch = 0;
  };
  Result template_key(int index, int mod_param, int event, bool has_event, std::vector<KeyEvent>& out);
  Result csi(std::string_view params, char final_byte, std::vector<KeyEvent>& out);
  Result kitty_key(uint32_t code, uint32_t shifted, int mods, int event, bool has_event, uint32_t text,
                   std::vector<KeyEvent>& out);
  Result byte_key(uint8_t b, std::vector<KeyEvent>& out);
  Result alt_byte(uint8_t b, std::vector<KeyEvent>& out);
  Result emit(Stroke s, int mods, bool tracked, std::vector<KeyEvent>& out);
  Result alt_tap(std::vector<KeyEvent>& out);
  bool release_latch(std::vector<KeyEvent>& out);
  void show_flags(std::vector<KeyEvent>& out);
  void sync_mods(int mods, std::vector<KeyEvent>& out);

  std::string buf_;
  std::deque<KeyEvent> events_;
  bool kitty_ = false;
  bool stand_ins_ = false;
  bool latched_ = false;  // F11: Ctrl held until the next key
  bool skipping_ = false; // in a control sequence longer than any key's
  uint8_t held_ = 0;      // modifier keys down (kitty): bit per left/right key
  uint8_t shown_ = 0;     // the shift flags last reported
};

}  // namespace marlo
