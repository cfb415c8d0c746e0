// The key reader. The keyboard is kept as the BIOS kept it: a buffer of
// keystrokes and the shift flags now in force, fed by the terminal's events
// one at a time in the order they happened. Where the PC polled the flags in
// a loop, this waits for the next event instead.
#include <deque>

#include "console/console.h"
#include "platform/keys/keymap.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace marlo {

int16_t key_code = 0;
uint16_t key_char = 0;
uint8_t key_letter = 0;
uint8_t key_mods_on = 0;
void (*hangup_hook)() = nullptr;

namespace {

struct Stroke {
  uint8_t scan;
  uint8_t ch;
};

struct Bios {
  std::deque<KeyEvent> pending;  // taken from the terminal, not yet applied
  std::deque<Stroke> buffer;     // keystrokes waiting to be read
  uint8_t flags = 0;             // shift flags in force
  // The shift keys whose present press has been used with a keystroke: their
  // release ends a chord, not a tap of its own.
  uint8_t chord = 0;
  bool lost = false;  // the terminal is gone
};
Bios bios;

constexpr uint8_t any_shift = shift_right | shift_left | shift_ctrl | shift_alt;

// The hook runs once, before anything unwinds; a key read on the way out
// only throws again.
[[noreturn]] void terminal_lost() {
  if (!bios.lost) {
    bios.lost = true;
    if (hangup_hook) hangup_hook();
  }
  throw TerminalLost{};
}

void apply(const KeyEvent& ev) {
  if (ev.kind == KeyEvent::Kind::hangup) terminal_lost();
  if (ev.kind == KeyEvent::Kind::stroke) {
    if (!ev.unseen) bios.buffer.push_back(Stroke{ev.scan, ev.ch});
    return;
  }
  if (ev.unseen) {
    // Pressed or released unseen: counted as used, so no tap follows.
    bios.chord |= (bios.flags | ev.flags) & any_shift;
  } else {
    // A shift key pressed anew has not been used yet.
    bios.chord &= static_cast<uint8_t>(~(ev.flags & ~bios.flags));
  }
  bios.flags = ev.flags;
}

// Applies the next keyboard event, waiting for one as long as it takes.
void next() {
  if (!bios.pending.empty()) {
    apply(bios.pending.front());
    bios.pending.pop_front();
    return;
  }
  KeyEvent ev;
  while (!sys().term->next_event(ev, -1)) {
  }
  apply(ev);
}

Stroke take() {
  while (bios.buffer.empty()) next();
  Stroke s = bios.buffer.front();
  bios.buffer.pop_front();
  bios.chord |= bios.flags & any_shift;
  return s;
}

bool is_in(uint8_t ch, const char* set) {
  for (; *set; ++set)
    if (static_cast<uint8_t>(*set) == ch) return true;
  return false;
}

bool is_letter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The program's code for a keystroke, by its scan code and then its character.
int16_t map_stroke(uint8_t scan, uint8_t ch) {
  int16_t code;
  if (scan >= 0x3D && scan <= 0x44)
    code = static_cast<int16_t>(scan - 0x3D + 3);  // F3..F10
  else if (scan >= 0x56 && scan <= 0x5D)
    code = static_cast<int16_t>(-13 - (scan - 0x56));  // Shift+F3..F10
  else if (scan >= 0x5E && scan <= 0x67)
    code = static_cast<int16_t>(-21 - (scan - 0x5E));  // Ctrl+F1..F10
  else
    switch (scan) {
      case 0x01: code = KEY_ESC; break;
      case 0x15: code = KEY_Y; break;
      case 0x31: code = KEY_N; break;
      case 0x23: code = KEY_H; break;
      case 0x26: code = KEY_L; break;
      case 0x1E: code = KEY_A; break;
      case 0x30: code = KEY_B; break;
      case 0x2E: code = KEY_C; break;
      case 0x20: code = KEY_D; break;
      case 0x1C: code = KEY_ENTER; break;
      case 0x34: code = ch == '>' ? KEY_OTHER : KEY_POINT; break;  // '>' shares the full stop's key
      case 0x39: code = KEY_SPACE; break;
      case 0x3B: code = KEY_F1; break;
      case 0x3C: code = KEY_F2; break;
      case 0x54: code = KEY_S_F1; break;
      case 0x55: code = KEY_S_F2; break;
      case 0x47: code = KEY_HOME; break;
      case 0x49: code = KEY_PGUP; break;
      case 0x4F: code = KEY_END; break;
      case 0x51: code = KEY_PGDN; break;
      case 0x52: code = KEY_INS; break;
      case 0x48: code = ch == 0 ? KEY_UP : KEY_LETTER; break;
      case 0x50: code = ch == 0 ? KEY_DOWN : KEY_LETTER; break;
      case 0x4B: code = ch == 0 ? KEY_LEFT : KEY_LETTER; break;
      case 0x4D: code = ch == 0 ? KEY_RIGHT : KEY_LETTER; break;
      case 0x53: code = ch == 0 ? KEY_DEL : KEY_POINT; break;
      default: code = is_letter(ch) ? KEY_LETTER : KEY_OTHER; break;
    }
  // The character decides over the scan code.
  if (ch == 0) return code;
  if (is_in(ch, "#'-")) return KEY_SIGN;
  if (is_in(ch, "()*+,/=_")) return KEY_OPER;
  if (is_in(ch, "!$%&^{}~@")) return KEY_SYMBOL;
  if (is_in(ch, ":\\")) return KEY_PATHSEP;
  if (ch >= '0' && ch <= '9') return KEY_DIGIT;
  return code;
}

void read_stroke() {
  Stroke s = take();
  key_code = map_stroke(s.scan, s.ch);
  uint8_t ch = s.ch;
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  key_char = ch;
  key_letter = (ch >= 'A' && ch <= 'Z') ? 1 : 0;
}

// A modifier alone carries no character: a hot-letter test after it must not
// see the character of an earlier key.
void modifier_only(int16_t code) {
  key_code = code;
  key_char = 0;
  key_letter = 0;
}

}  // namespace

bool key_ready() {
  if (!bios.buffer.empty()) return true;
  KeyEvent ev;
  while (sys().term->next_event(ev, 0)) {
    if (ev.kind == KeyEvent::Kind::hangup) terminal_lost();
    bios.pending.push_back(ev);
  }
  for (const KeyEvent& e : bios.pending)
    if (e.kind == KeyEvent::Kind::stroke && !e.unseen) return true;
  return false;
}

bool key_or_ready(int fd, short events) {
  if (!bios.pending.empty()) {
    next();
    return false;
  }
  KeyEvent ev;
  if (!sys().term->next_event_or_ready(ev, fd, events)) return true;
  apply(ev);
  return false;
}

bool keys_discard() {
  bool esc = false;
  // Each keystroke is dropped as it would have been read, so that a shift
  // key held with it makes no tap of its own when released.
  auto drop = [&esc] {
    while (!bios.buffer.empty()) esc = take().scan == scan::esc || esc;
  };
  drop();
  (void)key_ready();  // what the terminal holds, into pending
  while (!bios.pending.empty()) {
    next();
    drop();
  }
  return esc;
}

void get_key() {
  if (!key_mods_on) {
    read_stroke();
    return;
  }
  enum class State { none, alt_seen, ctrl_window } state = State::none;
  for (;;) {
    if (bios.flags & shift_alt) {
      if (state == State::none) state = State::alt_seen;
      if (state == State::alt_seen && !bios.buffer.empty()) break;
    } else if (bios.flags & shift_ctrl) {
      if (state == State::none) {
        save_scr(70);
        save_scr(71);
        info_window(71);
        load_scr(71);
        state = State::ctrl_window;
      }
      // Keys typed while the window is shown stay buffered for later calls.
      if (state == State::alt_seen && !bios.buffer.empty()) break;
    } else {
      if (state == State::alt_seen) {
        if (!(bios.chord & shift_alt)) {
          modifier_only(KEY_ALT);
          return;
        }
        // The release of Alt after Alt with a key: not a tap.
        state = State::none;
      }
      if (state == State::ctrl_window) {
        load_scr(70);
        modifier_only(KEY_CTRL);
        return;
      }
      if (!bios.buffer.empty()) break;
    }
    next();
  }
  read_stroke();
}

void wait_key() {
  uint8_t seen = 0;  // shift keys pressed while waiting
  for (;;) {
    if (bios.flags & any_shift) {
      seen |= bios.flags & any_shift;
    } else {
      if (seen & ~bios.chord) {
        key_code = KEY_ALT;
        return;
      }
      seen = 0;
    }
    if (!bios.buffer.empty()) {
      Stroke s = take();
      key_code = s.scan == scan::esc ? KEY_ESC : KEY_ALT;
      return;
    }
    next();
  }
}

void keys_reset() {
  bios = Bios{};
  key_code = 0;
  key_char = 0;
  key_letter = 0;
  key_mods_on = 0;
}

}  // namespace marlo
