// The browser edition's key events (KeyboardEvent.code and modifiers)
// through the one key decoder: the PC's keystrokes and shift flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/key_events.h"
#include "platform/keys/keydecoder.h"
#include "platform/screen/web.h"

namespace marlo {
namespace {

// One browser key event. The modifiers are those in force once the event has happened: a press of
// ShiftLeft carries web_shift, its release 0.
struct Ev {
  const char* code;
  int mods;
  int event;  // 1 press, 2 repeat, 3 release
  // Zero when the event types nothing. Enter and Tab pass zero too and still expect 0D and 09, so
  // those characters come from the key's code.
  char32_t text;
};

std::string bios(const std::vector<Ev>& evs) {
  KeyDecoder d;
  d.set_kitty(true);
  d.set_stand_ins(true);
  for (const Ev& e : evs) d.feed(web_key_bytes(e.code, e.mods, e.event, e.text));
  return show(d);
}

// In the wanted strings F is followed by the shift flags and S by scan code and character, all in
// hex. Left Shift with A gives "F02 S1E:41 F00": flags 02, scan 1E with 'A', flags back to 00. A
// repeated modifier adds no second F. Slash arrives with web_shift but no Shift press before it,
// and F02 is still expected first. BracketLeft typing é keeps the scan code of its place, 1A, with
// 82, é in code page 437.
TEST(WebKeys, BrowserKeyEventsGiveThePcsKeystrokesAndShiftFlags) {
  struct Case {
    const char* name;
    std::vector<Ev> evs;
    const char* want;
  } cases[] = {
      {"a letter with its text", {{"KeyA", 0, 1, U'a'}, {"KeyA", 0, 3, 0}}, "S1E:61"},
      {"a letter repeated", {{"KeyA", 0, 1, U'a'}, {"KeyA", 0, 2, U'a'}}, "S1E:61 S1E:61"},
      {"shift and a letter",
       {{"ShiftLeft", web_shift, 1, 0}, {"KeyA", web_shift, 1, U'A'}, {"ShiftLeft", 0, 3, 0}},
       "F02 S1E:41 F00"},
      {"Alt alone", {{"AltLeft", web_alt, 1, 0}, {"AltLeft", 0, 3, 0}}, "F08 F00"},
      {"Alt with a letter", {{"AltLeft", web_alt, 1, 0}, {"KeyF", web_alt, 1, 0}, {"AltLeft", 0, 3, 0}},
       "F08 S21:00 F00"},
      {"Ctrl held, the browser repeating it",
       {{"ControlLeft", web_ctrl, 1, 0}, {"ControlLeft", web_ctrl, 2, 0}, {"ControlLeft", 0, 3, 0}}, "F04 F00"},
      {"Ctrl with F1", {{"ControlRight", web_ctrl, 1, 0}, {"F1", web_ctrl, 1, 0}, {"ControlRight", 0, 3, 0}},
       "F04 S5E:00 F00"},
      {"Shift with F2", {{"ShiftRight", web_shift, 1, 0}, {"F2", web_shift, 1, 0}, {"ShiftRight", 0, 3, 0}},
       "F01 S55:00 F00"},
      {"F10", {{"F10", 0, 1, 0}}, "S44:00"},
      {"F12 stands in for Alt", {{"F12", 0, 1, 0}, {"F12", 0, 3, 0}}, "F08 F00"},
      {"F11 stands in for Ctrl until the next key", {{"F11", 0, 1, 0}, {"KeyX", 0, 1, U'x'}}, "F04 F00"},
      {"Enter, Esc, Tab, Backspace, Space",
       {{"Enter", 0, 1, 0}, {"Escape", 0, 1, 0}, {"Tab", 0, 1, 0}, {"Backspace", 0, 1, 0}, {"Space", 0, 1, U' '}},
       "S1C:0D S01:1B S0F:09 S0E:08 S39:20"},
      {"the cursor and editing keys",
       {{"ArrowUp", 0, 1, 0}, {"ArrowDown", 0, 1, 0}, {"ArrowLeft", 0, 1, 0}, {"ArrowRight", 0, 1, 0},
        {"Home", 0, 1, 0}, {"End", 0, 1, 0}, {"PageUp", 0, 1, 0}, {"PageDown", 0, 1, 0}, {"Insert", 0, 1, 0},
        {"Delete", 0, 1, 0}},
       "S48:00 S50:00 S4B:00 S4D:00 S47:00 S4F:00 S49:00 S51:00 S52:00 S53:00"},
      {"the keypad with NumLock",
       {{"Numpad7", web_num, 1, U'7'}, {"Numpad0", web_num, 1, U'0'}, {"NumpadDecimal", web_num, 1, U'.'}},
       "S47:37 S52:30 S53:2E"},
      {"the keypad without NumLock", {{"Numpad8", 0, 1, 0}, {"Numpad3", 0, 1, 0}}, "S48:00 S51:00"},
      {"the keypad's operators and Enter",
       {{"NumpadAdd", 0, 1, U'+'}, {"NumpadSubtract", 0, 1, U'-'}, {"NumpadEnter", 0, 1, 0}}, "S4E:2B S4A:2D S1C:0D"},
      {"digits and punctuation by their place",
       {{"Digit7", 0, 1, U'7'}, {"Period", 0, 1, U'.'}, {"Minus", 0, 1, U'-'}, {"Slash", web_shift, 1, U'?'}},
       "S08:37 S34:2E S0C:2D F02 S35:3F"},
      {"a letter above 0x7F typed on a key of its own", {{"BracketLeft", 0, 1, U'é'}}, "S1A:82"},
      {"keys the PC had not", {{"MetaLeft", 0, 1, 0}, {"F13", 0, 1, 0}, {"AudioVolumeMute", 0, 1, 0}, {"F", 0, 1, 0}},
       ""},
  };
  // Every case gets a fresh decoder from bios(), so no held modifier leaks into the next one. The
  // last case includes the bare code "F", which must not pass for a function key.
  for (const Case& c : cases) EXPECT_EQ(bios(c.evs), c.want) << c.name;
}

}  // namespace
}  // namespace marlo
