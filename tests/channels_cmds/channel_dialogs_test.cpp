// The embedded message, IF frequency and channel set dialogs.
#include "settings/channel_dialogs.h"

#include <string>

#include "cmds_fixture.h"

namespace marlo::test {
namespace {

// The width includes both corners, so 48 leaves 46 characters between them. It must be at least 2;
// anything less becomes a huge count and std::string throws.
std::string edge(char l, char mid, char r, int width) { return l + std::string(static_cast<size_t>(width - 2), mid) + r; }
std::string inside(int width, std::string_view text = {}) {
  std::string s(static_cast<size_t>(width - 2), ' ');
  // The text takes the place of as many blanks as it is long, which keeps the width. A text longer
  // than width - 2 would make the line too long and the comparison fail.
  s.replace(0, text.size(), text);
  return "\xBA" + s + "\xBA";
}

class Dialogs : public CmdsTest {
 protected:
  template <class F>
  void start(F f) {
    start_over(22, f);
  }
  int result = -9;
};

// ---- embedded message ----------------------------------------------------

TEST_F(Dialogs, MessageWindowAndFortyCharacters) {
  set_field(edit.embedded_message, "OLD");
  start([this] { result = embedded_message_editor(); });
  EXPECT_EQ(h.text(6, 18, 48), edge('\xC9', '\xCD', '\xBB', 48));
  EXPECT_EQ(h.text(7, 18, 48), inside(48, std::string(15, ' ') + "Embedded Message"));
  EXPECT_EQ(h.text(8, 18, 48), edge('\xC7', '\xC4', '\xB6', 48));
  EXPECT_EQ(h.text(9, 18, 48), inside(48));
  EXPECT_EQ(h.text(10, 18, 48), "\xBA [ OLD" + std::string(38, ' ') + "] \xBA");
  EXPECT_EQ(h.text(11, 18, 48), edge('\xC8', '\xCD', '\xBC', 48));
  EXPECT_EQ(h.attr_at(66, 7), attr_shadow);
  EXPECT_EQ(h.attr_at(66, 11), attr_shadow);
  EXPECT_EQ(h.attr_at(19, 12), attr_shadow);
  EXPECT_EQ(h.text(24), "  Enter:Input  Alt:Abort  ESC:Main Screen" + std::string(39, ' '));
  EXPECT_EQ(h.cursor_col(), 22);
  EXPECT_EQ(h.cursor_row(), 10);

  const std::string forty = "the quick brown fox: 0123456789 {~}@!? x";
  ASSERT_EQ(forty.size(), 40u);
  // Y and Z would be characters 41 and 42. They neither replace the last one nor end the input.
  // The text is stored in capitals, and bytes 40 to 49 of the array are zero.
  press(forty + "YZ\r");  // what goes beyond the field is not taken
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  std::string upper = forty;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(field_text(edit.embedded_message), upper);
  for (size_t i = 40; i < 50; ++i) EXPECT_EQ(edit.embedded_message[i], 0) << i;
  EXPECT_EQ(h.text(10, 22, 40), upper) << "the new text is shown";
}

TEST_F(Dialogs, MessageStoreClearsTheWholeField) {
  edit.embedded_message.fill('X');
  // The text ends at the zero in byte 5. Typing over its first two characters gives ABXXX, and the
  // X's after byte 5 must be wiped too, not merely hidden behind the terminator.
  edit.embedded_message[49] = 0;
  edit.embedded_message[5] = 0;  // shows "XXXXX", garbage after it
  start([this] { result = embedded_message_editor(); });
  press("AB\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(field_text(edit.embedded_message), "ABXXX");
  for (size_t i = 5; i < 50; ++i) EXPECT_EQ(edit.embedded_message[i], 0) << i;
}

TEST_F(Dialogs, MessageLeftOrRestarted) {
  set_field(edit.embedded_message, "KEEP");
  for (bool esc : {true, false}) {
    start([this] { result = embedded_message_editor(); });
    press("NEW TEXT");
    esc ? h.esc() : h.alt_tap();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(key_code, esc ? KEY_ESC : KEY_ALT);
    EXPECT_EQ(field_text(edit.embedded_message), "KEEP");
  }
  // F1 shows the Edit topic, then the stored message is edited afresh; so
  // does any other key that ends the field.
  start([this] { result = embedded_message_editor(); });
  press("<F1>");
  EXPECT_EQ(help_topic_seen, 5);
  press("<U>");
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(h.text(10, 22, 6), "KEEP  ");
  // The input starts on the first character and typing overwrites, so the P replaces the K and
  // KEEP becomes PEEP.
  press("P\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(field_text(edit.embedded_message), "PEEP");
}

// ---- IF frequency ----------------------------------------------------------

class IfDialog : public Dialogs {
 protected:
  void open() {
    start([] { if_frequency_dialog(); });
  }
  // A radio takes two rows, its name and then its value, so the values are on rows 9 and 11. Seven
  // columns hold a text such as "69.3750" or " 0.0000".
  std::string shown(int r) { return h.text(9 + 2 * r, 60, 7); }
};

TEST_F(IfDialog, SingleBandWindow) {
  open();
  EXPECT_EQ(h.text(5, 38, 35), edge('\xC9', '\xCD', '\xBB', 35));
  EXPECT_EQ(h.text(6, 38, 35), inside(35, std::string(10, ' ') + "IF Frequency"));
  EXPECT_EQ(h.text(7, 38, 35), edge('\xC7', '\xC4', '\xB6', 35));
  EXPECT_EQ(h.text(8, 38, 35), inside(35, " Radio"));
  EXPECT_EQ(h.text(9, 38, 35), "\xBA  IF Frequency   : [ 69.3750]MHz \xBA");
  EXPECT_EQ(h.text(10, 38, 35), edge('\xC8', '\xCD', '\xBC', 35));
  // Name and label light up together for the radio being edited. Column 45 stays plain here
  // because the name has no digit; with two radios "Radio1" reaches it.
  for (int c = 40; c < 45; ++c) EXPECT_EQ(h.attr_at(c, 8), attr_select) << c;
  EXPECT_EQ(h.attr_at(45, 8), attr_window);
  for (int c = 41; c < 53; ++c) EXPECT_EQ(h.attr_at(c, 9), attr_select) << c;
  EXPECT_EQ(h.attr_at(73, 6), attr_shadow);
  EXPECT_EQ(h.attr_at(39, 11), attr_shadow);
  EXPECT_EQ(h.text(24), "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen" + std::string(20, ' '));
  EXPECT_EQ(h.cursor_col(), 60);
  EXPECT_EQ(h.cursor_row(), 9);
  press("<D><U>");  // one radio: the cursor stays
  EXPECT_EQ(h.cursor_row(), 9);
  press("<F1>");
  EXPECT_EQ(help_topic_seen, 2);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(22), std::string(80, '.'));
}

// The word is the value times steps_per_mhz, cut to a whole number. At 80 steps 45.056 gives
// 3604.48, so the word is 3604 and the text goes back to 3604 / 80 = 45.0500. At 100 steps the
// text stays as typed and only the word is cut, from 4505.6 to 4505.
struct IfCase {
  const char* keys;
  int steps_per_mhz;
  double start_mhz;
  const char* text;  // shown afterwards
  uint16_t word;
  int beeps;
};

const IfCase if_cases[] = {
    {"123.4\r", 80, 69.375, "99.0000", 7920, 2},  // above 99 MHz
    {"45.05\r", 80, 69.375, "45.0500", 3604, 0},  // already whole steps
    {"45.056\r", 80, 69.375, "45.0500", 3604, 0},  // cut down to whole steps
    {"45.0624\r", 80, 69.375, "45.0500", 3604, 0},
    {"99.00001\r", 80, 69.375, "99.0000", 7920, 0},
    {"<F2>", 80, 99.0, " 0.0000", 0, 0},  // wraps at the top
    {"<SF2>", 80, 0.0, "99.0000", 7920, 0},  // and at the bottom
    {"<R>", 80, 69.375, "69.3875", 5551, 0},  // Right acts as F2
    {"<L>", 80, 69.375, "69.3625", 5549, 0},  // Left as Shift+F2
    {"98.9875\r<F2>", 80, 69.375, "99.0000", 7920, 0},  // the top itself is no wrap
    {"34.4017\r", 200, 34.4, "34.4000", 6880, 0},
    {"<F2>", 200, 34.4, "34.4050", 6881, 0},
    {"<SF2><SF2>", 200, 10.7, "10.6900", 2138, 0},
    {"45.056\r", 100, 69.375, "45.0560", 4505, 0},  // another step: neither cut
    {"<F2>", 100, 69.375, "69.3750", 6937, 0},      // nor stepped
};

class IfValues : public IfDialog, public ::testing::WithParamInterface<IfCase> {};

TEST_P(IfValues, TypedAndStepped) {
  const IfCase& c = GetParam();
  edit.steps_per_mhz[0] = static_cast<uint8_t>(c.steps_per_mhz);
  edit.if_mhz[0] = c.start_mhz;
  // The word has to match the start value, because a word that differs on leaving is what brings
  // up the warning.
  edit.if_word[0] = static_cast<uint16_t>(c.start_mhz * c.steps_per_mhz);
  open();
  press(c.keys);
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(shown(0), c.text);
  EXPECT_EQ(edit.if_word[0], c.word);
  EXPECT_EQ(h.beeps(), c.beeps);
  h.alt_tap();
  // Cases that end on their starting word, such as 34.4017 cut back to 6880, have closed by now.
  // The others wait for the o of Ok.
  if (!h.finished()) h.type("o");  // a changed IF warns first
  ASSERT_TRUE(h.finished());
}

// The index serves as the name because googletest accepts only letters, digits and underscores
// there, and the key strings contain signs such as < and a point.
INSTANTIATE_TEST_SUITE_P(Cases, IfValues, ::testing::ValuesIn(if_cases),
                         [](const ::testing::TestParamInfo<IfCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(IfDialog, DualBandMovesBetweenTheRadios) {
  // The second radio gets its band and that band's defaults before the window is drawn. It then
  // runs at 200 steps to the MHz, so 21.4 becomes word 4280, while 45.0125 on the first radio at
  // 80 steps becomes 3601.
  edit.band_config = 1;
  edit.radio_band[1] = BAND_VHF_HI;
  apply_band_defaults(BAND_VHF_HI, 1);
  open();
  EXPECT_EQ(h.text(8, 38, 35), inside(35, " Radio1"));
  EXPECT_EQ(h.text(10, 38, 35), inside(35, " Radio2"));
  EXPECT_EQ(h.text(11, 38, 35), "\xBA  IF Frequency   : [ 34.4000]MHz \xBA");
  EXPECT_EQ(h.text(12, 38, 35), edge('\xC8', '\xCD', '\xBC', 35));
  EXPECT_EQ(h.attr_at(45, 8), attr_select);  // "Radio1"
  EXPECT_EQ(h.attr_at(45, 10), attr_window);
  press("<D>");
  EXPECT_EQ(h.cursor_row(), 11);
  EXPECT_EQ(h.attr_at(45, 10), attr_select);
  EXPECT_EQ(h.attr_at(45, 8), attr_window);
  press("<D>");
  EXPECT_EQ(h.cursor_row(), 9);
  press("45.0125\r");  // Enter goes on to the other radio
  EXPECT_EQ(h.cursor_row(), 11);
  press("21.4\r");
  EXPECT_EQ(h.cursor_row(), 9);
  EXPECT_EQ(edit.if_word[0], 3601);
  EXPECT_EQ(edit.if_word[1], 4280);
  EXPECT_EQ(shown(1), "21.4000");
  h.esc();
  h.type("o");
  ASSERT_TRUE(h.finished());
}

TEST_F(IfDialog, NoWarningWhileTheWordsStay) {
  program(0);
  open();
  // 69.38 * 80 = 5550.4 is cut to 5550, the word it had before, and F2 followed by Shift+F2 ends
  // there too. The words are what counts on leaving, not whether keys were used.
  press("69.38\r");  // retyped, cut back to the same word
  EXPECT_DOUBLE_EQ(edit.if_mhz[0], 69.375);
  press("<F2><SF2>");
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.beeps(), 0);
  EXPECT_TRUE(edit.channel[0].programmed());
}

// Each test begins with the dialog open and the word changed from 5550 to 3604 but not yet
// confirmed. The channel, timer, message and home channel hold values other than the defaults, so
// a clearing shows in all of them.
class IfWarning : public IfDialog {
 protected:
  void SetUp() override {
    IfDialog::SetUp();
    program(0);
    edit.time_out_timer = 3;
    set_field(edit.embedded_message, "HELLO");
    edit.home_channel = 0;
    open();
    press("45.05\r");
  }
  void expect_restored() {
    EXPECT_EQ(edit.if_word[0], 5550);
    EXPECT_DOUBLE_EQ(edit.if_mhz[0], 69.375);
    EXPECT_EQ(edit.steps_per_mhz[0], 80);
    EXPECT_EQ(edit.step_code[0], 4);
    EXPECT_TRUE(edit.channel[0].programmed());
    EXPECT_EQ(edit.time_out_timer, 3);
  }
};

TEST_F(IfWarning, BoxAndOkClearsTheData) {
  h.esc();
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.text(6, 23, 36), edge('\xC9', '\xCD', '\xBB', 36));
  EXPECT_EQ(h.text(8, 36, 9), "WARNING !");
  EXPECT_EQ(h.text(10, 28, 25), "All data will be cleared.");
  EXPECT_EQ(h.text(12, 31, 20), "[ Ok ]    [ Cancel ]");
  EXPECT_EQ(h.text(14, 23, 36), edge('\xC8', '\xCD', '\xBC', 36));
  EXPECT_EQ(h.attr_at(23, 6), attr_msg_yel);
  EXPECT_EQ(h.attr_at(42, 12), attr_select) << "Cancel first";
  EXPECT_EQ(h.attr_at(32, 12), attr_msg_yel);
  press("<F1>");
  EXPECT_EQ(help_topic_seen, 2);
  // An Enter without the arrow would have cancelled. Ok puts the channels and settings back to
  // their defaults but keeps the new IF, 45.05 MHz with word 3604.
  press("<R>\r");  // Ok
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.beeps(), 3);
  EXPECT_EQ(edit.if_word[0], 3604);
  EXPECT_DOUBLE_EQ(edit.if_mhz[0], 45.05);
  EXPECT_FALSE(edit.channel[0].programmed());
  EXPECT_EQ(edit.home_channel, ref_none);
  EXPECT_EQ(edit.time_out_timer, 11);
  EXPECT_EQ(field_text(edit.embedded_message), "");
  EXPECT_EQ(h.text(22), std::string(80, '.'));
}

TEST_F(IfWarning, OkByItsLetter) {
  h.alt_tap();
  h.type("o");
  ASSERT_TRUE(h.finished());
  EXPECT_FALSE(edit.channel[0].programmed());
}

TEST_F(IfWarning, CancelRestoresAndEditingGoesOn) {
  // Every round ends by typing the change again. The cancel has restored the old word, and without
  // a new change the next ESC would close the dialog with no warning.
  for (const char* cancel : {"\r", "c", "<Alt>"}) {
    SCOPED_TRACE(cancel);
    h.esc();
    press(cancel);
    ASSERT_FALSE(h.finished());
    expect_restored();
    EXPECT_EQ(shown(0), "69.3750");
    EXPECT_FALSE(screen_has("All data")) << "the warning is gone";
    EXPECT_EQ(h.text(22), std::string(80, '.'));
    press("45.05\r");
  }
  h.alt_tap();
  // Alt on the warning went back to editing in the loop above; ESC restores the values as well but
  // does not return to the input.
  h.esc();  // Esc on the warning: restored, and the dialog closes
  ASSERT_TRUE(h.finished());
  expect_restored();
  EXPECT_EQ(h.text(22), std::string(80, '.'));
}

// ---- channel set -------------------------------------------------------------

class ChannelSet : public Dialogs {
 protected:
  void offer(bool home, uint8_t p1_mode, uint8_t p2_mode) {
    // The home lines depend on a key having that function, the priority lines on the mode. In
    // these tests modes 1 and 3 bring a priority's two lines, 0 and 2 bring none.
    edit.key_func[0] = home ? KF_HOME_CHANNEL : KF_MONITOR;
    edit.priority_mode = {p1_mode, p2_mode};
  }
  void open(int ch = 5) {
    edit.current_channel = static_cast<uint8_t>(ch);
    program(ch);
    start([this] { result = channel_set_dialog(); });
  }
  // The row whose line is highlighted.
  int lit_row() {
    for (int r = 13; r < 19; ++r)
      if (h.attr_at(52, r) == attr_select) return r;
    return -1;
  }
};

TEST_F(ChannelSet, AllLinesDrawn) {
  offer(true, 1, 3);
  open();
  const char* lines[] = {"   Channel Set    ", nullptr,          " Home Channel     ", " Home Channel OFF ",
                         " Priority 1       ", " Priority 1 OFF   ", " Priority 2       ", " Priority 2 OFF   "};
  EXPECT_EQ(h.text(10, 50, 20), edge('\xC9', '\xCD', '\xBB', 20));
  for (int i = 0; i < 8; ++i) {
    // This must come before the string is built, since making a std::string from a null pointer is
    // undefined.
    if (!lines[i]) continue;  // the separator, checked below
    EXPECT_EQ(h.text(11 + i, 50, 20), std::string("\xBA") + lines[i] + "\xBA") << i;
  }
  EXPECT_EQ(h.text(12, 50, 20), edge('\xC7', '\xC4', '\xB6', 20));
  EXPECT_EQ(h.text(19, 50, 20), edge('\xC8', '\xCD', '\xBC', 20));
  EXPECT_EQ(h.attr_at(70, 11), attr_shadow);
  EXPECT_EQ(h.attr_at(70, 19), attr_shadow);
  EXPECT_EQ(h.attr_at(51, 20), attr_shadow);
  EXPECT_EQ(lit_row(), 13);
  for (int c = 51; c < 69; ++c) EXPECT_EQ(h.attr_at(c, 13), attr_select) << c;
  // The hot letters stand out (but on the highlighted line): C, 1, O, 2, F.
  const struct {
    int col, row;
  } hot[] = {{57, 14}, {61, 15}, {63, 16}, {61, 17}, {64, 18}};
  // Only the low four bits, the text colour of a VGA attribute, are compared. The letters differ
  // from line to line, which is why Priority 1 OFF answers to O and Priority 2 OFF to F.
  for (const auto& p : hot) EXPECT_EQ(h.attr_at(p.col, p.row) & 0x0F, attr_hot & 0x0F) << p.col << "," << p.row;
  EXPECT_EQ(h.text(24), "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen" + std::string(25, ' '));
  press("<F1>");
  EXPECT_EQ(help_topic_seen, 2);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(h.text(22), std::string(80, '.'));
}

TEST_F(ChannelSet, HighlightStartsWhereTheChannelIs) {
  // The current channel is 5. Priority 2 is considered before Priority 1, and either only when its
  // lines are offered: the last case has 5 in both and still lights Home. Lines not offered leave
  // no gap, so Priority 2 is on row 17 below the others but on row 13 when alone.
  struct Case {
    bool home;
    uint8_t m1, m2;
    uint8_t p1, p2;
    int row;  // lit
  } cases[] = {
      {true, 1, 1, 5, 5, 17},        // already Priority 2: there, first
      {true, 1, 1, 5, ref_none, 15},  // already Priority 1
      {true, 1, 1, 3, 4, 13},         // else Home Channel
      {false, 3, 1, 3, 4, 13},        // else the first priority offered
      {false, 0, 1, 3, 4, 13},        // only Priority 2
      {false, 2, 3, 5, 5, 13},        // Selected CH offers nothing: Priority 2 lines only
      {true, 0, 0, 5, 5, 13},         // nothing but Home
  };
  for (const Case& c : cases) {
    // Modes and references are uint8_t and would be printed as characters without the int().
    SCOPED_TRACE(testing::Message() << c.home << " " << int(c.m1) << " " << int(c.m2) << " " << int(c.p1) << " " << int(c.p2));
    offer(c.home, c.m1, c.m2);
    edit.priority_channel = {c.p1, c.p2};
    open();
    EXPECT_EQ(lit_row(), c.row);
    h.esc();
    ASSERT_TRUE(h.finished());
  }
}

TEST_F(ChannelSet, ChoicesSetAndClear) {
  struct Case {
    const char* keys;
    uint8_t home, p1, p2;
  } cases[] = {
      {"h", 5, 9, 9},  {"c", ref_none, 9, 9}, {"1", 9, 5, 9},   {"o", 9, ref_none, 9},
      {"2", 9, 9, 5},  {"f", 9, 9, ref_none}, {"\r", 5, 9, 9},  {"<D><D>\r", 9, 5, 9},
      {"<U>\r", 9, 9, ref_none},  // Up from the first line goes round to the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    offer(true, 1, 3);
    // All three references start at 9, so a choice that touched a second one would show. OFF
    // clears its reference even though that named channel 9 and not the current 5.
    edit.home_channel = 9;
    edit.priority_channel = {9, 9};
    open();
    press(c.keys);
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(edit.home_channel, c.home);
    EXPECT_EQ(edit.priority_channel[0], c.p1);
    EXPECT_EQ(edit.priority_channel[1], c.p2);
  }
}

TEST_F(ChannelSet, OnlyPriorityOne) {
  offer(false, 1, 2);
  open();
  EXPECT_EQ(h.text(13, 50, 20), "\xBA Priority 1       \xBA");
  EXPECT_EQ(h.text(14, 50, 20), "\xBA Priority 1 OFF   \xBA");
  EXPECT_EQ(h.text(15, 50, 20), edge('\xC8', '\xCD', '\xBC', 20));
  EXPECT_EQ(lit_row(), 13);
  press("<D>");
  EXPECT_EQ(lit_row(), 14);
  press("<D>");
  EXPECT_EQ(lit_row(), 13);
  press("<U>");
  EXPECT_EQ(lit_row(), 14);
  press("h2f");  // letters of lines not shown do nothing
  EXPECT_FALSE(h.finished());
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(key_code, KEY_ALT);
  EXPECT_EQ(edit.priority_channel[0], ref_none);
}

TEST_F(ChannelSet, NothingOfferedOpensNothing) {
  // The case with key index 5 has to stay last: the check after the loop changes only the model
  // and relies on the home function this case left on that key.
  struct Case {
    int type, home_key;
  } cases[] = {{MODEL_BASIC_32, -1}, {MODEL_BASIC_32, 4}, {MODEL_BASIC_99_AN, 5}};  // KEY3, KEY4 only on Full
  for (const Case& c : cases) {
    load_radio_defaults();
    edit.model_type = static_cast<uint8_t>(c.type);
    if (c.home_key >= 0) edit.key_func[static_cast<size_t>(c.home_key)] = KF_HOME_CHANNEL;
    edit.priority_mode = {2, 0};
    open();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(edit.home_channel, ref_none);
    EXPECT_NE(h.text(10, 50, 1), "\xC9") << "no window";
  }
  edit.model_type = MODEL_FULL_32;  // there KEY4 counts
  open();
  EXPECT_FALSE(h.finished());
  h.type("h");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.home_channel, 5);
}

}  // namespace
}  // namespace marlo::test
