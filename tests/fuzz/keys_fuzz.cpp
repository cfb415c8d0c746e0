// Any bytes from the terminal, cut into reads with the Esc wait running out
// between some of them: the decoder gives only keystrokes and shift flags
// the BIOS could give, the same events however the bytes are split into
// reads, keeps nothing once the wait has run out, and the key reader makes
// only the program's defined key codes of them.
#include <algorithm>
#include <vector>

#include "console/console.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "platform/keys/keydecoder.h"
#include "platform/platform.h"
#include "screen/screen.h"

using namespace marlo;

namespace {

bool same(const KeyEvent& a, const KeyEvent& b) {
  return a.kind == b.kind && a.scan == b.scan && a.ch == b.ch && a.flags == b.flags;
}

std::vector<KeyEvent> drain(KeyDecoder& d) {
  std::vector<KeyEvent> out;
  KeyEvent ev;
  while (d.next(ev)) out.push_back(ev);
  return out;
}

void expect_well_formed(const std::vector<KeyEvent>& evs) {
  constexpr uint8_t known = shift_right | shift_left | shift_ctrl | shift_alt;
  for (const KeyEvent& e : evs) {
    if (e.kind == KeyEvent::Kind::shift) {
      FUZZ_CHECK((e.flags & ~known) == 0);
      FUZZ_CHECK(e.scan == 0 && e.ch == 0);
    } else {
      FUZZ_CHECK(e.kind == KeyEvent::Kind::stroke);
      FUZZ_CHECK(e.scan != 0 || e.ch != 0);
      FUZZ_CHECK(e.flags == 0);
    }
  }
}

bool defined_code(int16_t c) {
  static const int16_t codes[] = {
      KEY_ESC,   KEY_F1,    KEY_SPACE, KEY_F3,    KEY_F4,    KEY_F5,    KEY_F6,    KEY_F7,   KEY_F8,
      KEY_F9,    KEY_F10,   KEY_S_F1,  KEY_S_F2,  KEY_S_F3,  KEY_S_F4,  KEY_S_F5,  KEY_S_F6, KEY_S_F7,
      KEY_S_F8,  KEY_S_F9,  KEY_S_F10, KEY_C_F1,  KEY_C_F2,  KEY_C_F3,  KEY_C_F4,  KEY_C_F5, KEY_C_F6,
      KEY_C_F7,  KEY_C_F8,  KEY_C_F9,  KEY_C_F10, KEY_ENTER, KEY_UP,    KEY_DOWN,  KEY_LEFT, KEY_RIGHT,
      KEY_PGUP,  KEY_PGDN,  KEY_HOME,  KEY_END,   KEY_INS,   KEY_DEL,   KEY_POINT, KEY_Y,    KEY_N,
      KEY_H,     KEY_L,     KEY_A,     KEY_B,     KEY_C,     KEY_D,     KEY_SIGN,  KEY_OPER, KEY_SYMBOL,
      KEY_PATHSEP, KEY_DIGIT, KEY_LETTER, KEY_OTHER, KEY_ALT, KEY_CTRL};
  return std::find(std::begin(codes), std::end(codes), c) != std::end(codes);
}

struct EndOfInput {};

// The terminal of the key reader: the decoded events, then the end.
class EventTerminal : public Terminal {
 public:
  explicit EventTerminal(const std::vector<KeyEvent>& evs) : evs_(evs) {}
  void present(const uint8_t*, int, int, CursorShape) override {}
  bool next_event(KeyEvent& ev, int timeout_ms) override {
    if (next_ < evs_.size()) {
      ev = evs_[next_++];
      return true;
    }
    if (timeout_ms >= 0) return false;
    throw EndOfInput{};
  }
  // Nothing of the key reader waits for a job: the job is always ready.
  bool next_event_or_ready(KeyEvent&, int, short) override { return false; }
  CursorShape initial_cursor() override { return {}; }
  void bell() override {}
  bool has_color() override { return true; }
  void suspend() override {}
  void resume() override {}
  void clear_normal() override {}

 private:
  const std::vector<KeyEvent>& evs_;
  size_t next_ = 0;
};

}  // namespace

FUZZ_TARGET(keys) {
  fuzz::Input in(data, size);
  const bool kitty = in.byte() & 1;

  // The reads as the terminal back end makes them: a length byte, then that
  // many bytes; a length of 0 is the Esc wait running out.
  KeyDecoder stepped;
  stepped.set_kitty(kitty);
  std::vector<KeyEvent> events;
  std::string all;
  while (!in.empty()) {
    const uint8_t n = in.byte();
    if (n == 0) {
      stepped.expire();
      FUZZ_CHECK(!stepped.pending());
    } else {
      std::string chunk = in.bytes(n);
      all += chunk;
      stepped.feed(chunk);
    }
    std::vector<KeyEvent> got = drain(stepped);
    events.insert(events.end(), got.begin(), got.end());
  }
  stepped.expire();
  FUZZ_CHECK(!stepped.pending());
  std::vector<KeyEvent> tail = drain(stepped);
  events.insert(events.end(), tail.begin(), tail.end());
  expect_well_formed(events);

  // Without the waits running out between them, whole or byte by byte.
  KeyDecoder whole, bytewise;
  whole.set_kitty(kitty);
  bytewise.set_kitty(kitty);
  whole.feed(all);
  for (char c : all) bytewise.feed(std::string_view(&c, 1));
  whole.expire();
  bytewise.expire();
  std::vector<KeyEvent> a = drain(whole), b = drain(bytewise);
  FUZZ_CHECK(a.size() == b.size());
  for (size_t i = 0; i < a.size(); ++i) FUZZ_CHECK(same(a[i], b[i]));
  FUZZ_CHECK(whole.flags() == bytewise.flags());

  // The key reader over the events: the title screen's wait, then keys.
  EventTerminal term(events);
  Services saved = sys();
  sys().term = &term;
  console_reset();
  screen_reset();
  try {
    wait_key();
    FUZZ_CHECK(key_code == KEY_ESC || key_code == KEY_ALT);
    key_mods_on = 1;
    for (;;) {
      get_key();
      FUZZ_CHECK(defined_code(key_code));
      FUZZ_CHECK(!(key_char >= 'a' && key_char <= 'z'));
      FUZZ_CHECK(key_char <= 0xFF);
      FUZZ_CHECK(key_letter == ((key_char >= 'A' && key_char <= 'Z') ? 1 : 0));
      if (key_code == KEY_ALT || key_code == KEY_CTRL) FUZZ_CHECK(key_char == 0);
    }
  } catch (const EndOfInput&) {
  }
  console_reset();
  screen_reset();
  sys() = saved;
  return 0;
}
