// Keystrokes as the BIOS delivers them and what the program makes of them.
#include <string>
#include <vector>

#include "console/fixture.h"
#include "platform/keys/keymap.h"

namespace marlo {
namespace {

// Feeds scripted keyboard events to get_key, wait_key and key_ready and checks what they leave in
// the shared variables key_code, key_char and key_letter. A test starts its reader with h.run,
// sends events, and asks h.finished() whether the reader still waits or has returned. Single
// keystrokes come from a table; the KeySequence tests list the codes of several get_key calls in a
// row, where presses and releases of Shift, Ctrl and Alt matter. key_mods_on decides whether
// get_key reports modifiers tapped alone, so it is set before the reader starts.
struct MapCase {
  const char* what;
  // The pair decides, not the scan code alone: 0x53 with character 0 is KEY_DEL, but with '.' it
  // is KEY_POINT.
  uint8_t scan, ch;
  // Shifted function keys run from -11 (Shift+F1) to -20 (Shift+F10) and those with Ctrl from -21
  // to -30. Shift+F2 stands apart with a positive 12, and F2 gives the same code as Space.
  int16_t code;
  // Letters are expected in upper case whichever case was typed: 'y' gives 'Y'.
  uint16_t key_ch;
  // 1 only when the keystroke carried a letter as its character. Alt+Y has character 0, so it
  // gives KEY_Y with letter 0.
  uint8_t letter;
};

// A keystroke as the BIOS delivers it, and what the program makes of it.
const MapCase map_cases[] = {
    {"Esc", 0x01, 0x1B, KEY_ESC, 0x1B, 0},
    {"F1", 0x3B, 0, KEY_F1, 0, 0},
    {"F2", 0x3C, 0, KEY_SPACE, 0, 0},
    {"Space", 0x39, ' ', KEY_SPACE, ' ', 0},
    {"F3", 0x3D, 0, KEY_F3, 0, 0},
    {"F10", 0x44, 0, KEY_F10, 0, 0},
    {"Shift+F1", 0x54, 0, -11, 0, 0},
    {"Shift+F2", 0x55, 0, 12, 0, 0},
    {"Shift+F3", 0x56, 0, -13, 0, 0},
    {"Shift+F10", 0x5D, 0, -20, 0, 0},
    {"Ctrl+F1", 0x5E, 0, -21, 0, 0},
    {"Ctrl+F10", 0x67, 0, -30, 0, 0},
    {"Enter", 0x1C, 0x0D, KEY_ENTER, 0x0D, 0},
    {"Up", 0x48, 0, KEY_UP, 0, 0},
    {"Down", 0x50, 0, KEY_DOWN, 0, 0},
    {"Left", 0x4B, 0, KEY_LEFT, 0, 0},
    {"Right", 0x4D, 0, KEY_RIGHT, 0, 0},
    {"PgUp", 0x49, 0, KEY_PGUP, 0, 0},
    {"PgDn", 0x51, 0, KEY_PGDN, 0, 0},
    {"Home", 0x47, 0, KEY_HOME, 0, 0},
    {"End", 0x4F, 0, KEY_END, 0, 0},
    {"Ins", 0x52, 0, KEY_INS, 0, 0},
    {"Del", 0x53, 0, KEY_DEL, 0, 0},
    {"keypad Del with NumLock", 0x53, '.', KEY_POINT, '.', 0},
    {"full stop", 0x34, '.', KEY_POINT, '.', 0},
    {"greater than", 0x34, '>', KEY_OTHER, '>', 0},
    {"less than", 0x33, '<', KEY_OTHER, '<', 0},
    {"keypad 7 with NumLock", 0x47, '7', KEY_DIGIT, '7', 0},
    {"keypad 8 with NumLock", 0x48, '8', KEY_DIGIT, '8', 0},
    {"digit 0", 0x0B, '0', KEY_DIGIT, '0', 0},
    {"y", 0x15, 'y', KEY_Y, 'Y', 1},
    {"Y", 0x15, 'Y', KEY_Y, 'Y', 1},
    {"n", 0x31, 'n', KEY_N, 'N', 1},
    {"h", 0x23, 'h', KEY_H, 'H', 1},
    {"l", 0x26, 'l', KEY_L, 'L', 1},
    {"a", 0x1E, 'a', KEY_A, 'A', 1},
    {"b", 0x30, 'B', KEY_B, 'B', 1},
    {"c", 0x2E, 'c', KEY_C, 'C', 1},
    {"d", 0x20, 'd', KEY_D, 'D', 1},
    {"f", 0x21, 'f', KEY_LETTER, 'F', 1},
    {"Z", 0x2C, 'Z', KEY_LETTER, 'Z', 1},
    {"Alt+Y", 0x15, 0, KEY_Y, 0, 0},
    {"Alt+F", 0x21, 0, KEY_OTHER, 0, 0},
    {"Alt+1", 0x78, 0, KEY_OTHER, 0, 0},
    {"Backspace", 0x0E, 0x08, KEY_OTHER, 0x08, 0},
    {"Tab", 0x0F, 0x09, KEY_OTHER, 0x09, 0},
    {"double quote", 0x28, '"', KEY_OTHER, '"', 0},
    {"semicolon", 0x27, ';', KEY_OTHER, ';', 0},
    {"question mark", 0x35, '?', KEY_OTHER, '?', 0},
    {"vertical bar", 0x2B, '|', KEY_OTHER, '|', 0},
    {"hash", 0x04, '#', KEY_SIGN, '#', 0},
    {"apostrophe", 0x28, '\'', KEY_SIGN, '\'', 0},
    {"minus", 0x0C, '-', KEY_SIGN, '-', 0},
    {"underscore", 0x0C, '_', KEY_OPER, '_', 0},
    {"slash", 0x35, '/', KEY_OPER, '/', 0},
    {"open paren", 0x0A, '(', KEY_OPER, '(', 0},
    {"equals", 0x0D, '=', KEY_OPER, '=', 0},
    {"at sign", 0x03, '@', KEY_SYMBOL, '@', 0},
    {"tilde", 0x29, '~', KEY_SYMBOL, '~', 0},
    {"dollar", 0x05, '$', KEY_SYMBOL, '$', 0},
    {"colon", 0x27, ':', KEY_PATHSEP, ':', 0},
    {"backslash", 0x2B, '\\', KEY_PATHSEP, '\\', 0},
    {"character 130", 0x00, 0x82, KEY_OTHER, 0x82, 0},
    {"F11", 0x85, 0, KEY_OTHER, 0, 0},
};

using KeyMapTest = ConsoleTest;

// Runs the whole table with the modifier switch off and on, since the switch must not change what
// an ordinary keystroke gives.
TEST_F(KeyMapTest, EveryKeystrokeGivesItsCode) {
  for (int mods : {0, 1}) {
    for (const MapCase& c : map_cases) {
      SCOPED_TRACE(std::string(c.what) + (mods ? " (modifiers on)" : ""));
      key_mods_on = static_cast<uint8_t>(mods);
      h.run([] { get_key(); });
      // The reader starts before the key is sent, which proves that get_key blocks; had it
      // returned already, the values below would not belong to this key.
      ASSERT_FALSE(h.finished()) << "get_key returned before a key";
      h.key(c.scan, c.ch);
      ASSERT_TRUE(h.finished());
      EXPECT_EQ(key_code, c.code);
      EXPECT_EQ(key_char, c.key_ch);
      EXPECT_EQ(key_letter, c.letter);
    }
  }
}

// Reads keys on the program thread until it has n codes.
class KeySequence : public ConsoleTest {
 protected:
  // Filled on the program thread. start() only appends to it, so a test that starts a second
  // reader clears it first.
  std::vector<int16_t> codes;
  // The reader ends after exactly n codes. A missing code leaves h.finished() false, and an
  // unwanted one takes the place of an expected code in the list.
  void start(int n, bool mods = true) {
    key_mods_on = mods ? 1 : 0;
    // n is captured by value because the reader goes on running after start() has returned.
    h.run([this, n] {
      for (int i = 0; i < n; ++i) {
        get_key();
        codes.push_back(key_code);
      }
    });
  }
};

TEST_F(KeySequence, AltTappedAloneGivesAltWithoutACharacter) {
  start(2);
  // The x leaves a letter in key_char and sets key_letter, so the zeros checked at the end show
  // that the Alt tap clears both.
  h.type("x");
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_LETTER, KEY_ALT}));
  // The letter typed before must not look like a hot letter now.
  EXPECT_EQ(key_char, 0);
  EXPECT_EQ(key_letter, 0);
}

TEST_F(KeySequence, AltWithALetterIsOnlyThatKey) {
  start(3);
  h.alt_letter('c');
  // Exactly one code may be here after Alt has gone down and up again; a release counted as a tap
  // would add KEY_ALT.
  ASSERT_EQ(codes, (std::vector<int16_t>{KEY_C}));
  EXPECT_FALSE(h.finished()) << "the release of Alt after Alt+C is not a tap";
  h.alt_letter('d');
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_C, KEY_D, KEY_ALT}));
}

// Alt goes down once, two letters are struck, and Alt comes up. Enter fills the third place, so a
// release wrongly taken for a tap would show as KEY_ALT instead of KEY_ENTER.
TEST_F(KeySequence, AltHeldOverSeveralKeys) {
  start(3);
  h.send({KeyEvent::Kind::shift, 0, 0, shift_alt});
  h.send({KeyEvent::Kind::stroke, scan_of_letter('y'), 0, 0});
  h.send({KeyEvent::Kind::stroke, scan_of_letter('n'), 0, 0});
  h.send({KeyEvent::Kind::shift, 0, 0, 0});
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_Y, KEY_N, KEY_ENTER}));
}

// Ctrl gives its code on release, not on the press. A key struck meanwhile is read after KEY_CTRL,
// although it was struck before the release.
TEST_F(KeySequence, CtrlHeldShowsTheWindowAndKeepsTypedKeys) {
  fill_screen('.', 0x07);
  start(2);
  h.ctrl_down();
  EXPECT_TRUE(codes.empty());
  // The window: an empty frame in the window colour, with its shadow.
  EXPECT_EQ(h.ch_at(18, 10), 0xC9);
  // 0xC9 and 0xBC are the double-line top left and bottom right corners of code page 437, so the
  // frame spans columns 18 to 60 and rows 10 to 18.
  EXPECT_EQ(h.ch_at(60, 18), 0xBC);
  EXPECT_EQ(h.attr_at(18, 10), attr_window);
  // The shadow lies one cell outside the frame: column 61 is right of column 60, and row 19 is
  // below row 18.
  EXPECT_EQ(h.attr_at(61, 11), attr_shadow);
  EXPECT_EQ(h.attr_at(19, 19), attr_shadow);
  EXPECT_TRUE(slot_open(70));
  h.key(scan::ctrl_f1);
  EXPECT_TRUE(codes.empty()) << "keys typed while Ctrl is held stay waiting";
  EXPECT_EQ(h.ch_at(18, 10), 0xC9);
  h.ctrl_up();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_CTRL, KEY_C_F1}));
  // The dots and attribute 0x07 from fill_screen are back, so the release restored the picture
  // under both the frame and the shadow.
  EXPECT_EQ(h.ch_at(18, 10), '.');
  EXPECT_EQ(h.attr_at(61, 11), 0x07);
  EXPECT_FALSE(slot_open(70));
  EXPECT_FALSE(slot_open(71));
  EXPECT_EQ(h.beeps(), 0);
}

TEST_F(KeySequence, CtrlWithAFunctionKeyAtOnce) {
  start(2);
  h.ctrl_fkey(1);
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_CTRL, KEY_C_F1}));
}

// With the switch off, the one get_key call must outlast an Alt tap and a whole Ctrl press, and
// return only for the q.
TEST_F(KeySequence, ModifiersAloneMeanNothingBeforeTheTitleIsAcknowledged) {
  fill_screen('.', 0x07);
  start(1, false);
  h.alt_tap();
  h.ctrl_down();
  EXPECT_EQ(h.ch_at(18, 10), '.') << "no information window yet";
  h.ctrl_up();
  EXPECT_FALSE(h.finished());
  h.type("q");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_LETTER}));
}

// A Shift tap gives get_key nothing, unlike wait_key, which takes it as a key. The two codes
// therefore come from Shift+F2 and the digit alone.
TEST_F(KeySequence, ShiftDoesNotTurnIntoAlt) {
  start(2);
  h.shift_tap();
  h.shift_fkey(2);
  h.type("1");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_S_F2, KEY_DIGIT}));
}

TEST_F(KeySequence, AltTappedWhileShiftIsHeldAfterAShiftedKey) {
  using K = KeyEvent::Kind;
  start(2);
  h.send({K::shift, 0, 0, shift_left});
  h.send({K::stroke, scan_of_letter('f'), 'F', 0});
  // A shift event carries the whole state, not one key. Going from left Shift with Alt back to
  // left Shift alone is thus a release of Alt, and it counts as a tap because no key was struck
  // while Alt was down.
  h.send({K::shift, 0, 0, shift_left | shift_alt});
  h.send({K::shift, 0, 0, shift_left});
  h.settle();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_LETTER, KEY_ALT}));
}

// Keys that come while the picture cannot be seen do nothing: a keystroke is
// gone, and a shift key pressed or released then makes no tap. The first key
// seen afterwards is the first one read.
TEST_F(KeySequence, KeysThatComeUnseenDoNothing) {
  using K = KeyEvent::Kind;
  struct Case {
    const char* what;
    // A true fifth value marks an event as unseen. The mixed cases show that one unseen half,
    // press or release, is enough to spoil a tap.
    std::vector<KeyEvent> events;
  } cases[] = {
      {"Enter", {{K::stroke, 0x1C, 0x0D, 0, true}}},
      {"Alt tapped", {{K::shift, 0, 0, shift_alt, true}, {K::shift, 0, 0, 0, true}}},
      {"Alt released unseen", {{K::shift, 0, 0, shift_alt}, {K::shift, 0, 0, 0, true}}},
      {"Alt pressed unseen", {{K::shift, 0, 0, shift_alt, true}, {K::shift, 0, 0, 0}}},
      {"Alt with a letter", {{K::shift, 0, 0, shift_alt, true}, {K::stroke, 0x12, 0, 0, true}, {K::shift, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    codes.clear();
    start(1);
    for (const KeyEvent& e : c.events) h.send(e);
    h.settle();
    // The reader must still be waiting here; otherwise an unseen event was taken as a key.
    ASSERT_FALSE(h.finished());
    h.type("q");
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(codes, (std::vector<int16_t>{KEY_LETTER}));
  }
  // wait_key, as on the title screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (wait_key)");
    h.run([] { wait_key(); });
    for (const KeyEvent& e : c.events) h.send(e);
    h.settle();
    ASSERT_FALSE(h.finished());
    // Esc ends this wait because it alone gives KEY_ESC: an unseen key let through would have
    // given KEY_ALT.
    h.esc();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
  }
  // No reader is running now, so key_ready itself must pass over the unseen keystroke.
  h.send({K::stroke, 0x21, 'f', 0, true});
  EXPECT_FALSE(key_ready());
}

struct WaitCase {
  const char* what;
  std::vector<KeyEvent> events;
  int16_t code;
};

// Everything but Esc gives KEY_ALT, even a tap of Shift or Ctrl, and the modifier switch makes no
// difference, as it does for get_key.
TEST_F(ConsoleTest, WaitKeyGivesEscOrAnyKey) {
  using K = KeyEvent::Kind;
  const WaitCase cases[] = {
      {"Esc", {{K::stroke, 0x01, 0x1B, 0}}, KEY_ESC},
      {"Enter", {{K::stroke, 0x1C, 0x0D, 0}}, KEY_ALT},
      {"letter", {{K::stroke, 0x21, 'f', 0}}, KEY_ALT},
      {"F1", {{K::stroke, 0x3B, 0, 0}}, KEY_ALT},
      {"Shift tap", {{K::shift, 0, 0, shift_left}, {K::shift, 0, 0, 0}}, KEY_ALT},
      {"right Shift tap", {{K::shift, 0, 0, shift_right}, {K::shift, 0, 0, 0}}, KEY_ALT},
      {"Ctrl tap", {{K::shift, 0, 0, shift_ctrl}, {K::shift, 0, 0, 0}}, KEY_ALT},
      {"Alt tap", {{K::shift, 0, 0, shift_alt}, {K::shift, 0, 0, 0}}, KEY_ALT},
  };
  for (int mods : {0, 1}) {
    for (const WaitCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mods ? " (modifiers on)" : ""));
      key_mods_on = static_cast<uint8_t>(mods);
      // A marker that none of the events would produce, so a write to key_char by wait_key would
      // show.
      key_char = 'Q';
      h.run([] { wait_key(); });
      ASSERT_FALSE(h.finished());
      for (const KeyEvent& e : c.events) h.send(e);
      h.settle();
      ASSERT_TRUE(h.finished());
      EXPECT_EQ(key_code, c.code);
      EXPECT_EQ(key_char, 'Q') << "wait_key sets key_code only";
    }
  }
}

TEST_F(ConsoleTest, WaitKeyDoesNotReturnForTheReleaseAfterAShiftedKey) {
  std::vector<int16_t> codes;
  h.run([&] {
    wait_key();
    codes.push_back(key_code);
    wait_key();
    codes.push_back(key_code);
  });
  h.shift_fkey(3);
  // Shift+F3 satisfies the first wait only. A second code here would mean that letting go of Shift
  // had ended the second wait.
  ASSERT_EQ(codes.size(), 1u);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(codes, (std::vector<int16_t>{KEY_ALT, KEY_ESC}));
}

TEST_F(ConsoleTest, KeyReadyLeavesTheKeyWaiting) {
  // Called on the test's own thread: nothing here blocks.
  EXPECT_FALSE(key_ready());
  h.send({KeyEvent::Kind::shift, 0, 0, shift_left});
  EXPECT_FALSE(key_ready()) << "a shift key is not a keystroke";
  h.send({KeyEvent::Kind::stroke, 0x21, 'f', 0});
  EXPECT_TRUE(key_ready());
  EXPECT_TRUE(key_ready());
  // Returns at once because the f is still waiting; with nothing waiting it would block the test's
  // own thread.
  get_key();
  EXPECT_EQ(key_code, KEY_LETTER);
  EXPECT_FALSE(key_ready());
}

}  // namespace
}  // namespace marlo
