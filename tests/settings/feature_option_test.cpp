// Feature Option: the lines by configuration, the time-out timer, the
// yes/no features with their pop-up and the Voice Scrambler key check, and
// the table of operator selectable tones.
#include <string>

#include "settings_fixture.h"

namespace marlo::test {
namespace {

constexpr const char* help_no_space = "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr const char* help_space = "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr const char* tone_help = "  Arrows:Move  Enter:Input  F2:SX/NSX List  Alt:Abort  ESC:Main Screen";

class FeatureTest : public SettingsTest {
 protected:
  void open_features(int type, int head = 0, int scrambler = 0) { open_editor('F', type, head, scrambler); }
  int cursor_row() { return lit_row(8, 18, 3, 26); }
  std::string value(int row) { return h.text(row, 34, 3); }
  std::string label(int row) { return h.text(row, 3, 26); }
};

TEST_F(FeatureTest, BasicSingleHeadWithoutScrambler) {
  open_features(MODEL_BASIC_32);
  expect_text(5, 1, "╔");
  expect_text(6, 23, "Feature Option");
  const char* rows[] = {
      "║ Time Out Timer             : [ 180 ] OFF, 15 - 225 sec ║",
      "║ Busy Channel Lockout       : [ No  ]                   ║",
      "║ OFF Hook Decode Enable     : [ No  ]                   ║",
      "║ Power ON Tone              : [ Yes ]                   ║",
      "║ Control Tone               : [ Yes ]                   ║",
      "║ Warning Tone               : [ Yes ]                   ║",
      "║ Roll Over                  : [ Yes ]                   ║",
      "║ Priority Temporary Delete  : [ No  ]                   ║",
      "║ Operator Selectable Tone   : Hit <Enter> to program    ║",
  };
  for (int i = 0; i < 9; ++i) expect_text(8 + i, 1, rows[i]);
  expect_text(17, 1, "╚");
  EXPECT_EQ(cursor_row(), 8);
  EXPECT_EQ(h.text(24, 0, 60), help_no_space);
  h.down();
  EXPECT_EQ(h.text(24, 0, 66), help_space);
  for (int i = 0; i < 6; ++i) h.down();
  EXPECT_EQ(cursor_row(), 15);
  h.down();
  EXPECT_EQ(cursor_row(), 16);  // straight to Operator Selectable Tone
  h.down();
  EXPECT_EQ(cursor_row(), 8);
  h.up();
  h.up();
  EXPECT_EQ(cursor_row(), 15);
}

TEST_F(FeatureTest, ConditionalLinesByScramblerAndHead) {
  struct Case {
    int head, scrambler;
    const char* row16;
    const char* row17;
  } cases[] = {
      {1, 1, "Scramble Code Selectable  ", "TX Audio Monitor          "},
      {1, 0, "TX Audio Monitor          ", "Operator Selectable Tone  "},
      {0, 1, "Scramble Code Selectable  ", "Operator Selectable Tone  "},
  };
  for (const Case& c : cases) {
    open_features(MODEL_FULL_160, c.head, c.scrambler);
    for (int i = 0; i < 8; ++i) h.down();
    EXPECT_EQ(cursor_row(), 16);
    EXPECT_EQ(label(16), c.row16);
    EXPECT_EQ(label(17), c.row17);
    h.down();
    EXPECT_EQ(cursor_row(), 17);
  }
}

TEST_F(FeatureTest, TimeOutTimerStepsWrapsAndCutsTypedValues) {
  open_features(MODEL_BASIC_32);
  struct Case {
    const char* typed;
    int key;  // 0 Enter, 1 F2, -1 Shift+F2
    int start, stored, beeps;
    const char* shown;
  } cases[] = {
      {"", 1, 14, 15, 0, "OFF"}, {"", 1, 15, 0, 0, " 15"},  {"", -1, 0, 15, 0, "OFF"},
      {"", -1, 15, 14, 0, "225"}, {"7", 0, 11, 15, 2, "OFF"}, {"300", 0, 11, 14, 2, "225"},
      {"100", 0, 11, 5, 0, " 90"}, {"", 0, 15, 15, 0, "OFF"}, {"", 1, 11, 12, 0, "195"},
  };
  for (const Case& c : cases) {
    edit.time_out_timer = static_cast<uint8_t>(c.start);
    h.fkey(10);  // redrawn from the new value
    h.clear_beeps();
    if (give_value(c.typed, c.key)) {
      if (*c.typed) {
        EXPECT_EQ(cursor_row(), 9);
      }
      h.up();
    }
    EXPECT_EQ(edit.time_out_timer, c.stored) << c.typed << " " << c.key << " from " << c.start;
    EXPECT_EQ(h.beeps(), c.beeps) << c.typed;
    EXPECT_EQ(value(8), c.shown) << c.typed;
  }
  // Y and N mean nothing here; the arrows step.
  h.type("Y");
  EXPECT_EQ(cursor_row(), 8);
  h.right();
  EXPECT_EQ(edit.time_out_timer, 13);
  h.left();
  EXPECT_EQ(edit.time_out_timer, 12);
}

TEST_F(FeatureTest, YesNoLinesToggleChooseAndMoveDown) {
  open_features(MODEL_BASIC_32);
  h.down();
  h.fkey(2);
  EXPECT_EQ(edit.busy_channel_lockout, 1);
  EXPECT_EQ(value(9), "Yes");
  EXPECT_EQ(cursor_row(), 9);
  h.type(" ");
  EXPECT_EQ(edit.busy_channel_lockout, 0);
  h.type("y");
  EXPECT_EQ(edit.busy_channel_lockout, 1);
  EXPECT_EQ(cursor_row(), 10);
  h.enter();
  expect_text(11, 55, "OFF Hook Decode Enable");
  EXPECT_EQ(h.text(13, 55, 3), "Yes");
  EXPECT_EQ(h.text(14, 55, 2), "No");
  EXPECT_TRUE(lit(14, 54, 24));  // the current value
  h.up();
  h.enter();
  EXPECT_EQ(edit.off_hook_decode, 1);
  EXPECT_EQ(cursor_row(), 11);
  h.down();
  h.down();
  h.down();
  h.down();
  ASSERT_EQ(cursor_row(), 15);
  h.enter();
  expect_text(11, 55, "   Pri_Temp_Delete    ");
  h.type("Y");
  EXPECT_EQ(edit.priority_temp_delete, 1);
  EXPECT_EQ(cursor_row(), 16);
  h.up();
  h.enter();
  h.alt_tap();  // closes only the pop-up
  EXPECT_EQ(edit.priority_temp_delete, 1);
  EXPECT_EQ(cursor_row(), 15);
  h.left();
  EXPECT_EQ(edit.priority_temp_delete, 0);
  h.enter();
  h.esc();
  EXPECT_TRUE(menu_closed());
}

TEST_F(FeatureTest, ScrambleCodeNeedsAVoiceScramblerKey) {
  open_features(MODEL_BASIC_32, 0, 1);
  edit.opt_kind = 1;  // OPT is an Operator Selectable Tone key: no scrambler key
  edit.aux_kind = 2;
  for (int i = 0; i < 8; ++i) h.down();
  ASSERT_EQ(label(16), "Scramble Code Selectable  ");
  h.clear_beeps();
  h.fkey(2);
  EXPECT_EQ(h.beeps(), 2);
  expect_text(10, 35, "WARNING !");
  expect_text(12, 24, "There is no VOICE SCRAMBLER KEY");
  h.type("c");
  EXPECT_EQ(edit.scramble_code_selectable, 0);
  EXPECT_NE(h.text(12, 64, 1), "\xBA");  // the box is gone
  h.fkey(2);
  h.alt_tap();  // closes only the box
  EXPECT_EQ(edit.scramble_code_selectable, 0);
  EXPECT_EQ(cursor_row(), 16);
  h.type("Y");
  h.type("o");  // Ok: the Y goes on
  EXPECT_EQ(edit.scramble_code_selectable, 1);
  EXPECT_EQ(cursor_row(), 17);

  // With AUX as the Voice Scrambler key on the panel, no warning.
  edit.key_func[3] = KF_AUX;
  edit.aux_kind = 0;
  h.up();
  h.clear_beeps();
  h.fkey(2);
  EXPECT_EQ(h.beeps(), 0);
  EXPECT_EQ(edit.scramble_code_selectable, 0);
}

class ToneTableTest : public FeatureTest {
 protected:
  // An Operator Selectable Tone key (AUX), the table opened.
  void open_table() {
    open_features(MODEL_FULL_32);
    edit.key_func[5] = KF_AUX;
    edit.aux_kind = 1;
    h.up();
    ASSERT_EQ(label(16), "Operator Selectable Tone  ");
    h.enter();
  }
  // The code numbers the table shows, top to bottom.
  std::string codes() {
    std::string s;
    for (int r = 13; r <= 20; ++r) s += h.text(r, 42, 2);
    return s;
  }
  bool code_lit(int row) { return lit(row, 41, 4); }
};

TEST_F(ToneTableTest, TableShowsEightCodesAndTakesTypedTones) {
  open_table();
  expect_text(10, 40, "╔══════════════════╗");
  EXPECT_EQ(h.text(11, 41, 18), "Code\xB3" "Decode\xB3" "Encode");
  EXPECT_EQ(codes(), " 1 2 3 4 5 6 7 8");
  EXPECT_TRUE(code_lit(13));
  EXPECT_EQ(h.text(24, 0, 70), tone_help);

  h.type("100.0");
  h.enter();
  EXPECT_EQ(edit.ost_decode[0], sx_word(1000));
  EXPECT_EQ(h.text(13, 46, 5), "100.0");
  h.type("D023I");  // now on Encode of code 1
  h.enter();
  EXPECT_EQ(edit.ost_encode[0], nsx_word(0, 2, 3, true));
  EXPECT_EQ(h.text(13, 53, 5), "D023I");
  EXPECT_TRUE(code_lit(14));  // Decode of code 2

  h.clear_beeps();
  h.type("12");  // below 67.0: clamped
  h.enter();
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(edit.ost_decode[1], sx_word(670));
  h.clear_beeps();
  h.type("D");  // not a code: unchanged, and the cursor stays
  h.enter();
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(edit.ost_encode[1], word_none);
  EXPECT_TRUE(code_lit(14));

  // Clearing: one beep for a set cell, none for a blank one.
  h.up();
  h.left();  // Decode of code 1
  h.clear_beeps();
  h.type("     ");
  h.enter();
  EXPECT_EQ(h.beeps(), 1);
  EXPECT_EQ(edit.ost_decode[0], word_none);
  h.left();  // back to Decode of code 1
  h.clear_beeps();
  h.type(" ");
  h.enter();
  EXPECT_EQ(h.beeps(), 0);

  // Alt back to the dialog: the values stay.
  h.alt_tap();
  EXPECT_EQ(cursor_row(), 16);
  EXPECT_EQ(edit.ost_encode[0], nsx_word(0, 2, 3, true));
}

TEST_F(ToneTableTest, MovingAndScrollingOverTheSixteenCodes) {
  open_table();
  for (int i = 0; i < 7; ++i) h.down();
  EXPECT_TRUE(code_lit(20));
  h.down();
  EXPECT_EQ(codes(), " 2 3 4 5 6 7 8 9");
  EXPECT_TRUE(code_lit(20));
  h.up();
  EXPECT_TRUE(code_lit(19));
  h.end();
  EXPECT_EQ(codes(), " 910111213141516");
  EXPECT_TRUE(code_lit(20));
  h.down();  // the last code stays on the bottom row
  EXPECT_EQ(codes(), " 910111213141516");
  h.right();
  h.enter();  // Encode of 16 -> Decode of 1
  EXPECT_EQ(codes(), " 1 2 3 4 5 6 7 8");
  EXPECT_TRUE(code_lit(13));
  h.up();  // stops at code 1
  EXPECT_EQ(codes(), " 1 2 3 4 5 6 7 8");
  h.pgdn();
  EXPECT_EQ(codes(), " 910111213141516");
  EXPECT_TRUE(code_lit(13));
  h.up();
  EXPECT_EQ(codes(), " 8 9101112131415");
  h.pgup();
  EXPECT_EQ(codes(), " 1 2 3 4 5 6 7 8");
  h.fkey(7);
  EXPECT_EQ(codes(), " 910111213141516");
  h.fkey(8);
  h.home();
  EXPECT_TRUE(code_lit(13));
  h.esc();
  EXPECT_TRUE(menu_closed());
}

TEST_F(ToneTableTest, F2TakesATonePickedFromTheSxNsxList) {
  open_table();
  h.fkey(2);
  EXPECT_EQ(h.text(3, 65, 6), "Decode");
  h.down();
  const std::string sx = h.text(8, 60, 5);
  h.enter();  // chosen with Enter: taken, and the cursor moves on
  EXPECT_EQ(tone_text(edit.ost_decode[0]), sx);
  EXPECT_EQ(h.text(13, 46, 5), sx);
  h.shift_fkey(2);
  EXPECT_EQ(h.text(3, 65, 6), "Encode");
  h.right();
  h.right();
  const std::string inverted = h.text(7, 72, 5);
  EXPECT_EQ(inverted.back(), 'I');
  h.enter();
  EXPECT_EQ(tone_text(edit.ost_encode[0]), inverted);
  EXPECT_TRUE(code_lit(14));

  // Alt in the list: nothing changes, the cursor stays; Esc ends the editor.
  h.fkey(2);
  h.down();
  h.alt_tap();
  EXPECT_EQ(edit.ost_decode[1], word_none);
  EXPECT_TRUE(code_lit(14));
  EXPECT_EQ(h.text(11, 41, 4), "Code");
  h.fkey(2);
  h.esc();
  EXPECT_EQ(edit.ost_decode[1], word_none);
  EXPECT_TRUE(menu_closed());
}

TEST_F(ToneTableTest, WithoutAnOperatorToneKeyTheWarningAsksFirst) {
  open_features(MODEL_BASIC_32);  // OPT Voice Scrambler, AUX Auxiliary
  h.up();
  h.clear_beeps();
  h.enter();
  EXPECT_EQ(h.beeps(), 2);
  expect_text(12, 18, "OPT(OPERATOR SELECTABLE TONE)key is not assigned.");
  expect_text(15, 21, "Cancel : Quit this setting.");
  h.type("c");
  EXPECT_EQ(cursor_row(), 16);
  EXPECT_NE(h.text(11, 41, 4), "Code");
  h.fkey(2);
  h.type("o");  // Ok: the table opens all the same
  EXPECT_EQ(h.text(11, 41, 4), "Code");
  h.alt_tap();
  h.enter();
  h.esc();  // Esc in the warning ends the editor
  EXPECT_TRUE(menu_closed());
}

}  // namespace
}  // namespace marlo::test
