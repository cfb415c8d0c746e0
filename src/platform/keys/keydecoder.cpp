// Terminal input bytes turned into the BIOS keyboard's keystrokes (keydecoder.h).
#include "platform/keys/keydecoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/keys/keymap.h"

namespace marlo {

namespace {

// Modifier bits as the terminals encode them (the parameter less one).
constexpr int mod_shift = 1, mod_alt = 2, mod_ctrl = 4, mod_num_lock = 128;

// The keys that are no characters.
enum class Key : uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  up, down, left, right, home, end, pgup, pgdn, ins, del, begin,
  enter, esc, tab, backspace,
  kp0, kp1, kp2, kp3, kp4, kp5, kp6, kp7, kp8, kp9,
  kp_dec, kp_div, kp_mul, kp_sub, kp_add, kp_enter,
};

// What the BIOS gives for a key alone and with Shift, Ctrl or Alt held:
// scan code and character byte; a scan code of 0 means no keystroke.
struct BiosKey {
  uint8_t scan, ch, shift_scan, shift_ch, ctrl_scan, ctrl_ch, alt_scan, alt_ch;
};

constexpr BiosKey fkey(int n) {  // F1..F10
  auto i = static_cast<uint8_t>(n - 1);
  return {static_cast<uint8_t>(0x3B + i), 0, static_cast<uint8_t>(0x54 + i), 0,
          static_cast<uint8_t>(0x5E + i), 0, static_cast<uint8_t>(0x68 + i), 0};
}

// Indexed by Key.
constexpr BiosKey bios_keys[] = {
    fkey(1), fkey(2), fkey(3), fkey(4), fkey(5), fkey(6), fkey(7), fkey(8), fkey(9), fkey(10),
    {0x85, 0, 0x87, 0, 0x89, 0, 0x8B, 0},              // F11
    {0x86, 0, 0x88, 0, 0x8A, 0, 0x8C, 0},              // F12
    {0x48, 0, 0x48, 0, 0x8D, 0, 0x98, 0},              // Up
    {0x50, 0, 0x50, 0, 0x91, 0, 0xA0, 0},              // Down
    {0x4B, 0, 0x4B, 0, 0x73, 0, 0x9B, 0},              // Left
    {0x4D, 0, 0x4D, 0, 0x74, 0, 0x9D, 0},              // Right
    {0x47, 0, 0x47, 0, 0x77, 0, 0x97, 0},              // Home
    {0x4F, 0, 0x4F, 0, 0x75, 0, 0x9F, 0},              // End
    {0x49, 0, 0x49, 0, 0x84, 0, 0x99, 0},              // PgUp
    {0x51, 0, 0x51, 0, 0x76, 0, 0xA1, 0},              // PgDn
    {0x52, 0, 0x52, 0, 0x92, 0, 0xA2, 0},              // Ins
    {0x53, 0, 0x53, 0, 0x93, 0, 0xA3, 0},              // Del
    {0x4C, 0, 0x4C, 0, 0x8F, 0, 0x00, 0},              // keypad 5 without NumLock
    {0x1C, 0x0D, 0x1C, 0x0D, 0x1C, 0x0A, 0x1C, 0},     // Enter
    {0x01, 0x1B, 0x01, 0x1B, 0x01, 0x1B, 0x01, 0},     // Esc
    {0x0F, 0x09, 0x0F, 0x00, 0x94, 0x00, 0xA5, 0},     // Tab
    {0x0E, 0x08, 0x0E, 0x08, 0x0E, 0x7F, 0x0E, 0},     // Backspace
    {0x52, '0', 0x52, 0, 0x92, 0, 0, 0},               // keypad 0..9 with NumLock
    {0x4F, '1', 0x4F, 0, 0x75, 0, 0, 0},
    {0x50, '2', 0x50, 0, 0x91, 0, 0, 0},
    {0x51, '3', 0x51, 0, 0x76, 0, 0, 0},
    {0x4B, '4', 0x4B, 0, 0x73, 0, 0, 0},
    {0x4C, '5', 0x4C, 0, 0x8F, 0, 0, 0},
    {0x4D, '6', 0x4D, 0, 0x74, 0, 0, 0},
    {0x47, '7', 0x47, 0, 0x77, 0, 0, 0},
    {0x48, '8', 0x48, 0, 0x8D, 0, 0, 0},
    {0x49, '9', 0x49, 0, 0x84, 0, 0, 0},
    {0x53, '.', 0x53, 0, 0x93, 0, 0, 0},               // keypad Del with NumLock
    {0x35, '/', 0x35, '/', 0x95, 0, 0xA4, 0},          // keypad /
    {0x37, '*', 0x37, '*', 0x96, 0, 0x37, 0},          // keypad *
    {0x4A, '-', 0x4A, '-', 0x8E, 0, 0x4A, 0},          // keypad -
    {0x4E, '+', 0x4E, '+', 0x90, 0, 0x4E, 0},          // keypad +
    {0x1C, 0x0D, 0x1C, 0x0D, 0x1C, 0x0A, 0xA6, 0},     // keypad Enter
};

// The one table of byte templates. "_" stands for a modifier parameter
// (1 + modifier bits), optionally followed by ":event" (1 press, 2 repeat,
// 3 release). mods are modifiers that the form itself means.
struct Template {
  const char* bytes;
  Key key;
  int mods;
};

constexpr Template templates[] = {
    // F1..F4: SS3, CSI with and without parameters, numbered, Linux console, rxvt Ctrl.
    {"\x1bOP", Key::f1, 0}, {"\x1b[P", Key::f1, 0}, {"\x1b[1;_P", Key::f1, 0}, {"\x1bO_P", Key::f1, 0},
    {"\x1b[11~", Key::f1, 0}, {"\x1b[11;_~", Key::f1, 0}, {"\x1b[[A", Key::f1, 0}, {"\x1b[11^", Key::f1, mod_ctrl},
    {"\x1bOQ", Key::f2, 0}, {"\x1b[Q", Key::f2, 0}, {"\x1b[1;_Q", Key::f2, 0}, {"\x1bO_Q", Key::f2, 0},
    {"\x1b[12~", Key::f2, 0}, {"\x1b[12;_~", Key::f2, 0}, {"\x1b[[B", Key::f2, 0}, {"\x1b[12^", Key::f2, mod_ctrl},
    {"\x1bOR", Key::f3, 0}, {"\x1b[R", Key::f3, 0}, {"\x1b[1;_R", Key::f3, 0}, {"\x1bO_R", Key::f3, 0},
    {"\x1b[13~", Key::f3, 0}, {"\x1b[13;_~", Key::f3, 0}, {"\x1b[[C", Key::f3, 0}, {"\x1b[13^", Key::f3, mod_ctrl},
    {"\x1bOS", Key::f4, 0}, {"\x1b[S", Key::f4, 0}, {"\x1b[1;_S", Key::f4, 0}, {"\x1bO_S", Key::f4, 0},
    {"\x1b[14~", Key::f4, 0}, {"\x1b[14;_~", Key::f4, 0}, {"\x1b[[D", Key::f4, 0}, {"\x1b[14^", Key::f4, mod_ctrl},
    // F5..F12.
    {"\x1b[15~", Key::f5, 0}, {"\x1b[15;_~", Key::f5, 0}, {"\x1b[[E", Key::f5, 0}, {"\x1b[15^", Key::f5, mod_ctrl},
    {"\x1b[17~", Key::f6, 0}, {"\x1b[17;_~", Key::f6, 0}, {"\x1b[17^", Key::f6, mod_ctrl},
    {"\x1b[18~", Key::f7, 0}, {"\x1b[18;_~", Key::f7, 0}, {"\x1b[18^", Key::f7, mod_ctrl},
    {"\x1b[19~", Key::f8, 0}, {"\x1b[19;_~", Key::f8, 0}, {"\x1b[19^", Key::f8, mod_ctrl},
    {"\x1b[20~", Key::f9, 0}, {"\x1b[20;_~", Key::f9, 0}, {"\x1b[20^", Key::f9, mod_ctrl},
    {"\x1b[21~", Key::f10, 0}, {"\x1b[21;_~", Key::f10, 0}, {"\x1b[21^", Key::f10, mod_ctrl},
    {"\x1b[23~", Key::f11, 0}, {"\x1b[23;_~", Key::f11, 0}, {"\x1b[23^", Key::f11, mod_ctrl},
    {"\x1b[24~", Key::f12, 0}, {"\x1b[24;_~", Key::f12, 0}, {"\x1b[24^", Key::f12, mod_ctrl},
    // Shift+F3..F10 as rxvt and the Linux console send them (F13..F20).
    {"\x1b[25~", Key::f3, mod_shift}, {"\x1b[26~", Key::f4, mod_shift}, {"\x1b[28~", Key::f5, mod_shift},
    {"\x1b[29~", Key::f6, mod_shift}, {"\x1b[31~", Key::f7, mod_shift}, {"\x1b[32~", Key::f8, mod_shift},
    {"\x1b[33~", Key::f9, mod_shift}, {"\x1b[34~", Key::f10, mod_shift},
    // Cursor keys; lower case finals are rxvt's Shift (CSI) and Ctrl (SS3) forms.
    {"\x1b[A", Key::up, 0}, {"\x1bOA", Key::up, 0}, {"\x1b[1;_A", Key::up, 0}, {"\x1bO_A", Key::up, 0},
    {"\x1b[a", Key::up, mod_shift}, {"\x1bOa", Key::up, mod_ctrl},
    {"\x1b[B", Key::down, 0}, {"\x1bOB", Key::down, 0}, {"\x1b[1;_B", Key::down, 0}, {"\x1bO_B", Key::down, 0},
    {"\x1b[b", Key::down, mod_shift}, {"\x1bOb", Key::down, mod_ctrl},
    {"\x1b[C", Key::right, 0}, {"\x1bOC", Key::right, 0}, {"\x1b[1;_C", Key::right, 0}, {"\x1bO_C", Key::right, 0},
    {"\x1b[c", Key::right, mod_shift}, {"\x1bOc", Key::right, mod_ctrl},
    {"\x1b[D", Key::left, 0}, {"\x1bOD", Key::left, 0}, {"\x1b[1;_D", Key::left, 0}, {"\x1bO_D", Key::left, 0},
    {"\x1b[d", Key::left, mod_shift}, {"\x1bOd", Key::left, mod_ctrl},
    // Home and End in their xterm, VT220 and rxvt forms.
    {"\x1b[H", Key::home, 0}, {"\x1bOH", Key::home, 0}, {"\x1b[1;_H", Key::home, 0}, {"\x1b[1~", Key::home, 0},
    {"\x1b[1;_~", Key::home, 0}, {"\x1b[7~", Key::home, 0}, {"\x1b[7;_~", Key::home, 0},
    {"\x1b[7^", Key::home, mod_ctrl}, {"\x1b[7$", Key::home, mod_shift},
    {"\x1b[F", Key::end, 0}, {"\x1bOF", Key::end, 0}, {"\x1b[1;_F", Key::end, 0}, {"\x1b[4~", Key::end, 0},
    {"\x1b[4;_~", Key::end, 0}, {"\x1b[8~", Key::end, 0}, {"\x1b[8;_~", Key::end, 0},
    {"\x1b[8^", Key::end, mod_ctrl}, {"\x1b[8$", Key::end, mod_shift},
    // The editing keys.
    {"\x1b[2~", Key::ins, 0}, {"\x1b[2;_~", Key::ins, 0}, {"\x1b[2^", Key::ins, mod_ctrl}, {"\x1b[2$", Key::ins, mod_shift},
    {"\x1b[3~", Key::del, 0}, {"\x1b[3;_~", Key::del, 0}, {"\x1b[3^", Key::del, mod_ctrl}, {"\x1b[3$", Key::del, mod_shift},
    {"\x1b[5~", Key::pgup, 0}, {"\x1b[5;_~", Key::pgup, 0}, {"\x1b[5^", Key::pgup, mod_ctrl}, {"\x1b[5$", Key::pgup, mod_shift},
    {"\x1b[6~", Key::pgdn, 0}, {"\x1b[6;_~", Key::pgdn, 0}, {"\x1b[6^", Key::pgdn, mod_ctrl}, {"\x1b[6$", Key::pgdn, mod_shift},
    // Keypad 5 without NumLock, Shift+Tab.
    {"\x1b[E", Key::begin, 0}, {"\x1bOE", Key::begin, 0}, {"\x1b[1;_E", Key::begin, 0}, {"\x1b[G", Key::begin, 0},
    {"\x1b[57427~", Key::begin, 0}, {"\x1b[57427;_~", Key::begin, 0},
    {"\x1b[Z", Key::tab, mod_shift}, {"\x1b[1;_Z", Key::tab, mod_shift},
    // The keypad in application mode.
    {"\x1bOp", Key::kp0, 0}, {"\x1bOq", Key::kp1, 0}, {"\x1bOr", Key::kp2, 0}, {"\x1bOs", Key::kp3, 0},
    {"\x1bOt", Key::kp4, 0}, {"\x1bOu", Key::kp5, 0}, {"\x1bOv", Key::kp6, 0}, {"\x1bOw", Key::kp7, 0},
    {"\x1bOx", Key::kp8, 0}, {"\x1bOy", Key::kp9, 0}, {"\x1bOn", Key::kp_dec, 0}, {"\x1bOo", Key::kp_div, 0},
    {"\x1bOj", Key::kp_mul, 0}, {"\x1bOm", Key::kp_sub, 0}, {"\x1bOk", Key::kp_add, 0}, {"\x1bOM", Key::kp_enter, 0},
};

enum class Match : uint8_t { none, partial, full };

// Matches a template against the front of in; on full, len is the length of
// the sequence and mod_param/event the modifier field ("_"), when present.
Match match(const char* t, std::string_view in, size_t& len, int& mod_param, int& event, bool& has_event) {
  size_t j = 0;
  for (; *t; ++t) {
    if (*t == '_') {
      int v = 0;
      size_t start = j;
      while (j < in.size() && in[j] >= '0' && in[j] <= '9') v = std::min(v * 10 + (in[j++] - '0'), 100000);
      if (j == in.size()) return Match::partial;
      if (j == start) return Match::none;
      mod_param = v;
      if (in[j] == ':') {
        ++j;
        int e = 0;
        while (j < in.size() && in[j] >= '0' && in[j] <= '9') e = std::min(e * 10 + (in[j++] - '0'), 100);
        if (j == in.size()) return Match::partial;
        event = e;
        has_event = true;
      }
      continue;
    }
    if (j == in.size()) return Match::partial;
    if (in[j] != *t) return Match::none;
    ++j;
  }
  len = j;
  return Match::full;
}

KeyEvent stroke_event(uint8_t scan, uint8_t ch) { return KeyEvent{KeyEvent::Kind::stroke, scan, ch, 0}; }
KeyEvent flags_event(uint8_t f) { return KeyEvent{KeyEvent::Kind::shift, 0, 0, f}; }

uint8_t bios_flags(int mods) {
  uint8_t f = 0;
  if (mods & mod_shift) f |= shift_left;
  if (mods & mod_ctrl) f |= shift_ctrl;
  if (mods & mod_alt) f |= shift_alt;
  return f;
}

// The BIOS keystroke of a non-character key with modifiers (Alt before
// Ctrl before Shift, as the BIOS chooses).
void key_stroke(Key k, int mods, uint8_t& scan, uint8_t& ch) {
  const BiosKey& b = bios_keys[static_cast<int>(k)];
  if (mods & mod_alt) scan = b.alt_scan, ch = b.alt_ch;
  else if (mods & mod_ctrl) scan = b.ctrl_scan, ch = b.ctrl_ch;
  else if (mods & mod_shift) scan = b.shift_scan, ch = b.shift_ch;
  else scan = b.scan, ch = b.ch;
}

bool is_letter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
uint32_t lower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The character a US keyboard types for a key with Shift held.
uint32_t us_shifted(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  static constexpr const char* base = "1234567890-=[]\\;',./`";
  static constexpr const char* up = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; base[i]; ++i)
    if (static_cast<uint32_t>(base[i]) == c) return static_cast<uint32_t>(up[i]);
  return c;
}

// The BIOS keystroke of a character key: key is the key's own (unshifted)
// character, typed the character it produced.
void char_stroke(uint32_t key, uint32_t typed, int mods, uint8_t& scan, uint8_t& ch) {
  scan = ch = 0;
  key = lower(key);
  if (mods & mod_alt) {
    if (is_letter(key)) scan = scan_of_letter(static_cast<uint8_t>(key));
    else if (key >= '1' && key <= '9') scan = static_cast<uint8_t>(0x78 + key - '1');
    else if (key == '0') scan = 0x81;
    else if (key == '-') scan = 0x82;
    else if (key == '=') scan = 0x83;
    else if (key == ' ') scan = 0x39, ch = ' ';
    else if (key < 0x7F) scan = scan_of_char(static_cast<uint8_t>(key));
    return;
  }
  if (mods & mod_ctrl) {
    if (is_letter(key)) {
      scan = scan_of_letter(static_cast<uint8_t>(key));
      ch = static_cast<uint8_t>(key - 'a' + 1);
      return;
    }
    switch (key) {
      case '[': scan = 0x1A, ch = 0x1B; break;
      case '\\': scan = 0x2B, ch = 0x1C; break;
      case ']': scan = 0x1B, ch = 0x1D; break;
      case '6': scan = 0x07, ch = 0x1E; break;
      case '-': scan = 0x0C, ch = 0x1F; break;
      case '2': scan = 0x03, ch = 0x00; break;
      case ' ': scan = 0x39, ch = 0x20; break;
      default: break;  // the BIOS gives no keystroke for the others
    }
    return;
  }
  ch = cp437_of_char(typed);
  if (ch == 0) return;
  scan = key < 0x7F ? scan_of_char(static_cast<uint8_t>(key)) : 0;
}

// The keypad's keys without NumLock.
constexpr Key keypad_function[] = {Key::ins, Key::end, Key::down, Key::pgdn, Key::left,
                                   Key::begin, Key::right, Key::home, Key::up, Key::pgup, Key::del};

// Bits of held modifier keys.
constexpr uint8_t held_shift_l = 0x01, held_shift_r = 0x02, held_ctrl_l = 0x04, held_ctrl_r = 0x08,
                  held_alt_l = 0x10, held_alt_r = 0x20;

uint8_t held_flags(uint8_t held) {
  uint8_t f = 0;
  if (held & held_shift_l) f |= shift_left;
  if (held & held_shift_r) f |= shift_right;
  if (held & (held_ctrl_l | held_ctrl_r)) f |= shift_ctrl;
  if (held & (held_alt_l | held_alt_r)) f |= shift_alt;
  return f;
}

// Reads a decimal number from s at i (stops at any other byte).
uint32_t number(std::string_view s, size_t& i, uint32_t dflt) {
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return dflt;
  uint32_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = std::min<uint32_t>(v * 10 + static_cast<uint32_t>(s[i++] - '0'), 0x10FFFF);
  return v;
}

constexpr size_t max_sequence = 64;

}  // namespace

// --- emitting -------------------------------------------------------------

void KeyDecoder::show_flags(std::vector<KeyEvent>& out) {
  uint8_t f = static_cast<uint8_t>(held_flags(held_) | (latched_ ? shift_ctrl : 0));
  if (f == shown_) return;
  shown_ = f;
  out.push_back(flags_event(f));
}

// The key after F11 only closes the information window: Ctrl is released.
bool KeyDecoder::release_latch(std::vector<KeyEvent>& out) {
  if (!latched_) return false;
  latched_ = false;
  show_flags(out);
  return true;
}

// A key reported with its modifiers by a terminal that also reports the
// modifier keys: the modifiers in force are brought in line first, should a
// press or release of one have been missed.
void KeyDecoder::sync_mods(int mods, std::vector<KeyEvent>& out) {
  struct Pair {
    int mod;
    uint8_t left, right;
  };
  for (Pair p : {Pair{mod_shift, held_shift_l, held_shift_r}, Pair{mod_ctrl, held_ctrl_l, held_ctrl_r},
                 Pair{mod_alt, held_alt_l, held_alt_r}}) {
    bool want = (mods & p.mod) != 0;
    bool have = (held_ & (p.left | p.right)) != 0;
    if (want && !have) held_ |= p.left;
    if (!want && have) held_ &= static_cast<uint8_t>(~(p.left | p.right));
  }
  show_flags(out);
}

KeyDecoder::Result KeyDecoder::emit(Stroke s, int mods, bool tracked, std::vector<KeyEvent>& out) {
  if (s.scan == 0 && s.ch == 0) return Result::not_mine;
  if (tracked) {
    if (release_latch(out)) return Result::key;
    sync_mods(mods, out);
    out.push_back(stroke_event(s.scan, s.ch));
    return Result::key;
  }
  if (kitty_) {  // plain bytes while modifiers are reported: pasted text
    out.push_back(stroke_event(s.scan, s.ch));
    return Result::key;
  }
  if (release_latch(out)) return Result::key;
  // The keystroke comes with its modifiers held around it, as the BIOS
  // would have seen them.
  uint8_t f = bios_flags(mods);
  if (f) out.push_back(flags_event(f));
  out.push_back(stroke_event(s.scan, s.ch));
  if (f) out.push_back(flags_event(0));
  return Result::key;
}

KeyDecoder::Result KeyDecoder::alt_tap(std::vector<KeyEvent>& out) {
  if (release_latch(out)) return Result::key;
  out.push_back(flags_event(shift_alt));
  out.push_back(flags_event(0));
  return Result::key;
}

// --- sequences ------------------------------------------------------------

KeyDecoder::Result KeyDecoder::template_key(int index, int mod_param, int event, bool has_event,
                                            std::vector<KeyEvent>& out) {
  const Template& t = templates[index];
  if (has_event) kitty_ = true;
  if (event == 3) return Result::not_mine;  // a key released
  int mods = t.mods | (mod_param > 0 ? mod_param - 1 : 0);
  bool tracked = kitty_;
  if ((!kitty_ || stand_ins_) && (mods & (mod_shift | mod_ctrl | mod_alt)) == 0) {
    if (t.key == Key::f12) return alt_tap(out);
    if (t.key == Key::f11) {
      if (release_latch(out)) return Result::key;
      latched_ = true;
      show_flags(out);
      return Result::key;
    }
  }
  Stroke s;
  Key k = t.key;
  if (k >= Key::kp0 && k <= Key::kp9) {
    // The application keypad sends its digits whatever NumLock says.
    s.scan = bios_keys[static_cast<int>(k)].scan;
    s.ch = static_cast<uint8_t>('0' + static_cast<int>(k) - static_cast<int>(Key::kp0));
    if (mods & (mod_ctrl | mod_alt)) key_stroke(k, mods, s.scan, s.ch);
  } else {
    key_stroke(k, mods, s.scan, s.ch);
  }
  return emit(s, mods, tracked, out);
}

KeyDecoder::Result KeyDecoder::kitty_key(uint32_t code, uint32_t shifted, int mods, int event, bool has_event,
                                         uint32_t text, std::vector<KeyEvent>& out) {
  // The modifier keys themselves (left and right Shift, Ctrl, Alt).
  uint8_t bit = 0;
  switch (code) {
    case 57441: bit = held_shift_l; break;
    case 57447: bit = held_shift_r; break;
    case 57442: bit = held_ctrl_l; break;
    case 57448: bit = held_ctrl_r; break;
    case 57443: bit = held_alt_l; break;
    case 57449: bit = held_alt_r; break;
    default: break;
  }
  if (bit || (code >= 57444 && code <= 57454)) {
    kitty_ = true;
    if (!bit) return Result::not_mine;  // Super, Hyper, Meta, AltGr: nothing on the PC
    if (event == 3) held_ = static_cast<uint8_t>(held_ & ~bit);
    else held_ |= bit;
    size_t before = out.size();
    show_flags(out);
    return out.size() > before ? Result::key : Result::not_mine;
  }
  if (has_event) kitty_ = true;
  if (event == 3) return Result::not_mine;
  bool tracked = kitty_;
  Stroke s;
  auto special = [&](Key k) {
    key_stroke(k, mods, s.scan, s.ch);
    return emit(s, mods, tracked, out);
  };
  switch (code) {
    case 27: return special(Key::esc);
    case 13: return special(Key::enter);
    case 9: return special(Key::tab);
    case 8:
    case 127: return special(Key::backspace);
    case 57414: return special(Key::kp_enter);
    case 57410: return special(Key::kp_div);
    case 57411: return special(Key::kp_mul);
    case 57412: return special(Key::kp_sub);
    case 57413: return special(Key::kp_add);
    case 57415: code = '='; break;
    case 57416: code = ','; break;
    case 57417: return special(Key::left);
    case 57418: return special(Key::right);
    case 57419: return special(Key::up);
    case 57420: return special(Key::down);
    case 57421: return special(Key::pgup);
    case 57422: return special(Key::pgdn);
    case 57423: return special(Key::home);
    case 57424: return special(Key::end);
    case 57425: return special(Key::ins);
    case 57426: return special(Key::del);
    case 57427: return special(Key::begin);
    default: break;
  }
  if (code >= 57399 && code <= 57409) {  // keypad 0..9 and its decimal point
    int n = static_cast<int>(code - 57399);
    bool digits = (text != 0 || (mods & mod_num_lock)) && !(mods & mod_shift);
    if (!digits) return special(keypad_function[n]);
    if (mods & (mod_ctrl | mod_alt)) return special(keypad_function[n]);
    s.scan = bios_keys[static_cast<int>(Key::kp0) + n].scan;
    s.ch = bios_keys[static_cast<int>(Key::kp0) + n].ch;
    return emit(s, mods, tracked, out);
  }
  if (code < 32 || (code >= 57344 && code <= 63743)) return Result::not_mine;
  uint32_t typed = text;
  // A character the key typed with Alt or Ctrl held (AltGr, Option) is that
  // character, as the keyboard driver gave it.
  int char_mods = text >= 0x20 ? mods & ~(mod_alt | mod_ctrl) : mods;
  if (!typed) {
    typed = code;
    if (mods & mod_shift) typed = shifted ? shifted : us_shifted(code);
    if ((mods & 64) && is_letter(typed)) typed ^= 0x20;  // Caps Lock
  }
  char_stroke(code, typed, char_mods, s.scan, s.ch);
  return emit(s, mods, tracked, out);
}

KeyDecoder::Result KeyDecoder::csi(std::string_view p, char final_byte, std::vector<KeyEvent>& out) {
  if (!p.empty() && p[0] == '?') {
    // The answer to the question whether the kitty protocol is on: on when
    // the terminal reports the modifier keys.
    if (final_byte == 'u') {
      size_t i = 1;
      kitty_ = (number(p, i, 0) & 8) != 0;
    }
    return Result::not_mine;
  }
  if (p.empty() && final_byte == 'O') {
    // The window lost the focus: the releases of keys held now will not come.
    if (kitty_) {
      held_ = 0;
      size_t before = out.size();
      show_flags(out);
      if (out.size() > before) return Result::key;
    }
    return Result::not_mine;
  }
  if (final_byte != 'u' && final_byte != '~') return Result::not_mine;
  // Fields separated by ';', sub-fields by ':'.
  uint32_t f[3][3] = {};
  bool given[3][3] = {};
  size_t i = 0;
  for (int field = 0; field < 3 && i <= p.size(); ++field) {
    for (int sub = 0; sub < 3; ++sub) {
      size_t start = i;
      f[field][sub] = number(p, i, 0);
      given[field][sub] = i > start;
      if (i < p.size() && p[i] == ':') {
        ++i;
        continue;
      }
      break;
    }
    if (i < p.size() && p[i] == ';') ++i;
    else break;
  }
  if (i != p.size()) return Result::not_mine;  // not a key's form
  if (final_byte == '~') {
    // xterm's form for modified keys: CSI 27 ; modifiers ; code ~
    if (f[0][0] != 27 || !given[2][0]) return Result::not_mine;
    return kitty_key(f[2][0], 0, given[1][0] ? static_cast<int>(f[1][0]) - 1 : 0, 1, false, 0, out);
  }
  int mods = given[1][0] && f[1][0] > 0 ? static_cast<int>(f[1][0]) - 1 : 0;
  int event = given[1][1] ? static_cast<int>(f[1][1]) : 1;
  return kitty_key(f[0][0], f[0][1], mods, event, given[1][1], f[2][0], out);
}

KeyDecoder::Result KeyDecoder::byte_key(uint8_t b, std::vector<KeyEvent>& out) {
  Stroke s;
  switch (b) {
    case 0x00:  // Ctrl+Space
      if (kitty_) return Result::not_mine;
      return alt_tap(out);
    case 0x0D: key_stroke(Key::enter, 0, s.scan, s.ch); return emit(s, 0, false, out);
    case 0x0A: return emit(Stroke{0x1C, 0x0A}, 0, false, out);  // Ctrl+Enter
    case 0x09: key_stroke(Key::tab, 0, s.scan, s.ch); return emit(s, 0, false, out);
    case 0x08:
    case 0x7F: key_stroke(Key::backspace, 0, s.scan, s.ch); return emit(s, 0, false, out);
    case 0x1C: char_stroke('\\', 0, mod_ctrl, s.scan, s.ch); return emit(s, mod_ctrl, false, out);
    case 0x1D: char_stroke(']', 0, mod_ctrl, s.scan, s.ch); return emit(s, mod_ctrl, false, out);
    case 0x1E: char_stroke('6', 0, mod_ctrl, s.scan, s.ch); return emit(s, mod_ctrl, false, out);
    case 0x1F: char_stroke('-', 0, mod_ctrl, s.scan, s.ch); return emit(s, mod_ctrl, false, out);
    default: break;
  }
  if (b >= 0x01 && b <= 0x1A) {  // Ctrl with a letter
    char_stroke('a' + b - 1, 0, mod_ctrl, s.scan, s.ch);
    return emit(s, mod_ctrl, false, out);
  }
  char_stroke(b, b, 0, s.scan, s.ch);
  return emit(s, 0, false, out);
}

// Esc followed by b: Alt with that key.
KeyDecoder::Result KeyDecoder::alt_byte(uint8_t b, std::vector<KeyEvent>& out) {
  Stroke s;
  int mods = mod_alt;
  if (b == 0x0D) key_stroke(Key::enter, mods, s.scan, s.ch);
  else if (b == 0x09) key_stroke(Key::tab, mods, s.scan, s.ch);
  else if (b == 0x7F || b == 0x08) key_stroke(Key::backspace, mods, s.scan, s.ch);
  else if (b >= 0x01 && b <= 0x1A) {
    mods |= mod_ctrl;
    char_stroke('a' + b - 1, 0, mods, s.scan, s.ch);
  } else if (b >= 0x20 && b < 0x7F) {
    char_stroke(b, b, mods, s.scan, s.ch);
  }
  return emit(s, mods, false, out);
}

KeyDecoder::Result KeyDecoder::decode(std::string_view in, size_t& used, std::vector<KeyEvent>& out) {
  used = 0;
  if (in.empty()) return Result::partial;
  if (skipping_) {
    // The rest of a control sequence too long to be a key, up to its final byte.
    while (used < in.size() && static_cast<uint8_t>(in[used]) >= 0x20 && static_cast<uint8_t>(in[used]) <= 0x3F) ++used;
    if (used < in.size()) {
      skipping_ = false;
      auto b = static_cast<uint8_t>(in[used]);
      if (b >= 0x40 && b <= 0x7E) ++used;
    }
    if (used > 0) return Result::not_mine;
  }
  auto b = static_cast<uint8_t>(in[0]);

  if (b >= 0x80) {  // UTF-8 text
    int n = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0) {
      used = 1;
      return Result::not_mine;
    }
    uint32_t cp = b & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
      if (static_cast<size_t>(i) >= in.size()) return Result::partial;
      auto c = static_cast<uint8_t>(in[i]);
      if ((c & 0xC0) != 0x80) {
        used = static_cast<size_t>(i);
        return Result::not_mine;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    used = static_cast<size_t>(n);
    Stroke s;
    char_stroke(cp, cp, 0, s.scan, s.ch);
    return emit(s, 0, false, out);
  }

  if (b != 0x1B) {
    used = 1;
    return byte_key(b, out);
  }

  if (in.size() == 1) return Result::partial;
  // A sequence is decided within its first max_sequence bytes, however many
  // have arrived, so that the same bytes give the same keys in one read or
  // in many.
  if (in.size() > max_sequence) in = in.substr(0, max_sequence);

  bool any_partial = false;
  for (int i = 0; i < static_cast<int>(std::size(templates)); ++i) {
    size_t len = 0;
    int mod_param = 0, event = 1;
    bool has_event = false;
    Match m = match(templates[i].bytes, in, len, mod_param, event, has_event);
    if (m == Match::full) {
      used = len;
      return template_key(i, mod_param, event, has_event, out);
    }
    if (m == Match::partial) any_partial = true;
  }
  if (any_partial) {
    if (in.size() < max_sequence) return Result::partial;
    used = in.size();
    skipping_ = in[1] == '[';
    return Result::not_mine;
  }

  if (in[1] == '[') {
    // Any other control sequence: parameters, intermediates, final byte.
    size_t j = 2;
    while (j < in.size() && static_cast<uint8_t>(in[j]) >= 0x30 && static_cast<uint8_t>(in[j]) <= 0x3F) ++j;
    size_t params_end = j;
    while (j < in.size() && static_cast<uint8_t>(in[j]) >= 0x20 && static_cast<uint8_t>(in[j]) <= 0x2F) ++j;
    if (j == in.size()) {
      if (in.size() < max_sequence) return Result::partial;
      used = in.size();
      skipping_ = true;
      return Result::not_mine;
    }
    auto fin = static_cast<uint8_t>(in[j]);
    if (fin < 0x40 || fin > 0x7E) {  // broken off: drop what came before
      used = j;
      return Result::not_mine;
    }
    used = j + 1;
    if (params_end != j) return Result::not_mine;  // intermediates: no key form
    return csi(in.substr(2, params_end - 2), static_cast<char>(fin), out);
  }
  if (in[1] == 'O') {  // SS3 with an unknown final
    used = 3;
    return Result::not_mine;
  }
  auto next = static_cast<uint8_t>(in[1]);
  if (next == 0x1B || next >= 0x80 || next == 0x00) {
    // Esc, then a key of its own.
    used = 1;
    Stroke s;
    key_stroke(Key::esc, 0, s.scan, s.ch);
    return emit(s, 0, false, out);
  }
  used = 2;
  return alt_byte(next, out);
}

KeyDecoder::Result KeyDecoder::expire(std::string_view in, size_t& used, std::vector<KeyEvent>& out) {
  skipping_ = false;  // a pause ends any sequence
  used = in.size();
  if (in.empty()) return Result::not_mine;
  if (in[0] == 0x1B && in.size() == 1) {
    Stroke s;
    key_stroke(Key::esc, 0, s.scan, s.ch);
    return emit(s, 0, false, out);
  }
  if (in[0] == 0x1B && in.size() == 2 && (in[1] == '[' || in[1] == 'O')) return alt_byte(static_cast<uint8_t>(in[1]), out);
  return Result::not_mine;
}

// --- stream ---------------------------------------------------------------

void KeyDecoder::feed(std::string_view bytes) {
  buf_.append(bytes);
  std::vector<KeyEvent> out;
  size_t pos = 0;
  while (pos < buf_.size()) {
    size_t used = 0;
    if (decode(std::string_view(buf_).substr(pos), used, out) == Result::partial) break;
    pos += used;
  }
  buf_.erase(0, pos);
  events_.insert(events_.end(), out.begin(), out.end());
}

void KeyDecoder::expire() {
  skipping_ = false;
  if (buf_.empty()) return;
  std::vector<KeyEvent> out;
  size_t used = 0;
  expire(buf_, used, out);
  buf_.erase(0, used);
  events_.insert(events_.end(), out.begin(), out.end());
}

bool KeyDecoder::next(KeyEvent& ev) {
  if (events_.empty()) return false;
  ev = events_.front();
  events_.pop_front();
  return true;
}

}  // namespace marlo
