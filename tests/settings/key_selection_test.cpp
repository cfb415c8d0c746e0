// Key Selection: the front panels, moving between keys, cycling and the
// function list, the OPT/AUX dialog.
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace marlo::test {
namespace {

constexpr const char* keys_help = "  Arrows:Move  Space,F2:Select  F10:OPT AUX Sel  Alt:Abort  ESC:Main Screen";
constexpr const char* select_help = "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen";

struct Code {
  int col, row;
};
constexpr Code basic_codes[4] = {{14, 6}, {39, 6}, {14, 10}, {39, 10}};
constexpr Code full_codes[6] = {{69, 6}, {69, 10}, {42, 14}, {51, 14}, {60, 14}, {69, 14}};

class KeySelectionTest : public SettingsTest {
 protected:
  void open_keys(int type, int head = 0) { open_editor('K', type, head); }
  // The one key code highlighted, by slot; -1 when none or several are.
  int lit_slot(const Code* codes, int n) {
    int found = -1;
    for (int k = 0; k < n; ++k)
      if (lit(codes[k].row, codes[k].col, 3)) {
        if (found >= 0) return -1;
        found = k;
      }
    return found;
  }
  std::string code_at(const Code& c) { return h.text(c.row, c.col, 3); }
};

TEST_F(KeySelectionTest, BasicPanelShowsTheFourKeysAndCyclesTheFunctionInPlace) {
  open_keys(MODEL_BASIC_32);
  expect_text(3, 2, "┌");
  expect_text(3, 77, "┐");
  expect_text(4, 25, "BRISKEL");
  expect_text(6, 5, "POWER");
  expect_text(8, 14, "OPT");
  expect_text(8, 39, "D/A");
  const char* codes[4] = {"MON", "SCN", "OPT", "D/A"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(code_at(basic_codes[k]), codes[k]) << k;
  EXPECT_EQ(lit_slot(basic_codes, 4), 0);
  EXPECT_EQ(h.text(24, 0, 80), std::string(keys_help) + std::string(80 - std::string(keys_help).size(), ' '));

  // F2 and Shift+F2 change the key under the cursor; the cursor stays.
  h.fkey(2);
  EXPECT_EQ(edit.key_func[0], KF_SCAN);
  EXPECT_EQ(code_at(basic_codes[0]), "SCN");
  h.shift_fkey(2);
  h.shift_fkey(2);
  EXPECT_EQ(edit.key_func[0], KF_NOT_USED);
  EXPECT_EQ(code_at(basic_codes[0]), "   ");
  h.shift_fkey(2);
  EXPECT_EQ(edit.key_func[0], KF_AUX);  // wraps from 0 to 13
  h.type(" ");
  EXPECT_EQ(edit.key_func[0], KF_NOT_USED);
  EXPECT_EQ(lit_slot(basic_codes, 4), 0);

  // Single head, type 0: Talk Around and Speaker Switch are neighbours.
  edit.key_func[1] = KF_TALK_AROUND;
  h.right();
  h.fkey(2);
  EXPECT_EQ(edit.key_func[1], KF_SPEAKER_SWITCH);
  h.shift_fkey(2);
  EXPECT_EQ(edit.key_func[1], KF_TALK_AROUND);
}

TEST_F(KeySelectionTest, BasicArrowsSwapRowsAndColumns) {
  open_keys(MODEL_BASIC_99_AN);
  struct Step {
    void (Headless::*key)();
    int slot;
  } steps[] = {{&Headless::down, 2}, {&Headless::right, 3}, {&Headless::up, 1}, {&Headless::left, 0},
               {&Headless::up, 2},   {&Headless::left, 3},  {&Headless::down, 1}, {&Headless::right, 0}};
  for (const Step& s : steps) {
    (h.*s.key)();
    EXPECT_EQ(lit_slot(basic_codes, 4), s.slot);
  }
}

TEST_F(KeySelectionTest, FullPanelShowsSixKeysAndMovesAlongItsRing) {
  open_keys(MODEL_FULL_160, 1);
  expect_text(4, 6, "BRISKEL");
  expect_text(4, 69, "MON");
  expect_text(8, 69, "SCN");
  expect_text(8, 14, "GRP");
  expect_text(12, 42, "KEY1");
  expect_text(12, 69, "KEY4");
  edit.key_func = {1, 2, 3, 4, 5, 6};
  h.fkey(2);
  h.shift_fkey(2);  // redrawn
  const char* codes[6] = {"MON", "SCN", "HC ", "PA ", "HA ", "TA "};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(code_at(full_codes[k]), codes[k]) << k;

  enum { MON, SCN, KEY1, KEY2, KEY3, KEY4 };
  struct Step {
    void (Headless::*key)();
    int slot;
  } steps[] = {
      {&Headless::left, MON},  {&Headless::right, MON}, {&Headless::down, SCN},  {&Headless::down, KEY4},
      {&Headless::down, MON},  {&Headless::up, KEY4},   {&Headless::left, KEY3}, {&Headless::up, KEY3},
      {&Headless::down, KEY3}, {&Headless::left, KEY2}, {&Headless::left, KEY1}, {&Headless::left, KEY4},
      {&Headless::right, KEY1}, {&Headless::right, KEY2}, {&Headless::right, KEY3}, {&Headless::right, KEY4},
      {&Headless::up, SCN},    {&Headless::left, SCN},  {&Headless::up, MON},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    (h.*steps[i].key)();
    EXPECT_EQ(lit_slot(full_codes, 6), steps[i].slot) << "step " << i;
  }
}

TEST_F(KeySelectionTest, FunctionListOffersWhatTheModelHasAndMovesOnAfterAChoice) {
  open_keys(MODEL_BASIC_32);
  h.enter();
  expect_text(6, 42 + (36 - 13) / 2, "Key Selection");
  const std::vector<std::string> lines = {
      "spacE : Not Used",        "Mon   : Monitor",        "scN   : Scan",       "hC    : Home Channel",
      "Pa    : Public Address",  "Ha    : Horn Alert",     "Ta    : Talk Around", "Sp    : Speaker Switch",
      "D/a   : Delete/Add",      "sQl   : Squelch Control", "Opt   :Voice Scrambler         ",
      "auX   :Auxiliary               "};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(h.text(8 + static_cast<int>(i), 44, static_cast<int>(lines[i].size())), lines[i]) << i;
  expect_text(8 + 12, 42, "╚");  // 12 lines, no Intercom, no Alphanumeric
  EXPECT_TRUE(lit(9, 43, 32));   // Monitor, the key's function
  EXPECT_EQ(h.text(24, 0, 55), select_help);

  h.type("I");  // no Intercom on a single head
  h.type("A");  // no Alphanumeric on type 0
  EXPECT_TRUE(lit(9, 43, 32));
  h.down();
  h.down();
  EXPECT_TRUE(lit(11, 43, 32));
  h.enter();
  EXPECT_EQ(edit.key_func[0], KF_HOME_CHANNEL);
  EXPECT_EQ(code_at(basic_codes[0]), "HC ");
  EXPECT_EQ(lit_slot(basic_codes, 4), 1);  // the next key

  // A hot letter chooses at once; Space is Not Used; Alt keeps the function.
  h.enter();
  h.type("Q");
  EXPECT_EQ(edit.key_func[1], KF_SQUELCH_CONTROL);
  h.enter();
  h.type(" ");
  EXPECT_EQ(edit.key_func[2], KF_NOT_USED);
  EXPECT_EQ(lit_slot(basic_codes, 4), 3);
  h.enter();
  h.down();
  h.alt_tap();
  EXPECT_EQ(edit.key_func[3], KF_DELETE_ADD);
  EXPECT_EQ(lit_slot(basic_codes, 4), 3);
  EXPECT_EQ(code_at(basic_codes[3]), "D/A");
  EXPECT_EQ(h.text(8, 44, 5), "     ");  // the list is gone

  // Esc in the list ends the editor and the menu bar.
  h.enter();
  h.up();
  h.esc();
  EXPECT_EQ(edit.key_func[3], KF_DELETE_ADD);
  EXPECT_TRUE(menu_closed());
}

TEST_F(KeySelectionTest, FullListHasFourteenLinesAtTheLeft) {
  open_keys(MODEL_FULL_32, 1);
  edit.opt_kind = 1;
  h.right();  // nothing moves on MON; the panel is drawn from the new kinds
  h.enter();
  expect_text(6, 3 + (36 - 13) / 2, "Key Selection");
  EXPECT_EQ(h.text(15, 5, 16), "Ic    : Intercom");
  EXPECT_EQ(h.text(16, 5, 20), "An    : Alphanumeric");
  EXPECT_EQ(h.text(20, 5, 31), "Opt   :Operator Selectable Tone");
  EXPECT_EQ(h.text(21, 5, 31), "auX   :Auxiliary               ");
  h.type("X");
  EXPECT_EQ(edit.key_func[0], KF_AUX);
  EXPECT_EQ(code_at(full_codes[0]), "AUX");
  EXPECT_EQ(lit_slot(full_codes, 6), 1);
  h.enter();
  h.type("i");
  EXPECT_EQ(edit.key_func[1], KF_INTERCOM);
  EXPECT_EQ(code_at(full_codes[1]), "IC ");
}

TEST_F(KeySelectionTest, OptAuxDialogOffersTheKindsTheOtherKeyLeaves) {
  open_keys(MODEL_BASIC_32);
  edit.aux_kind = 1;  // OPT Voice Scrambler, AUX Operator Selectable Tone
  h.fkey(10);
  expect_text(16, 15, "OPT KEY");
  expect_text(16, 46, "AUX KEY");
  EXPECT_EQ(h.text(18, 5, 28), "[ Voice Scrambler          ]");
  EXPECT_EQ(h.text(18, 36, 28), "[ Operator Selectable Tone ]");
  EXPECT_EQ(h.text(20, 7, 24), "Voice Scrambler         ");
  EXPECT_EQ(h.text(21, 7, 24), "Auxiliary               ");
  EXPECT_EQ(h.text(20, 38, 24), "Operator Selectable Tone");
  EXPECT_EQ(h.text(21, 38, 24), "Auxiliary               ");
  expect_text(20, 34, "║");
  EXPECT_TRUE(lit(20, 7, 24));
  EXPECT_FALSE(lit(20, 38, 1));  // only the active column shows a highlight

  // Down skips the kind AUX holds; Right throws the change away.
  h.down();
  EXPECT_TRUE(lit(21, 7, 24));
  h.right();
  EXPECT_EQ(edit.opt_kind, 0);
  EXPECT_TRUE(lit(20, 38, 24));
  EXPECT_FALSE(lit(21, 7, 1));

  // AUX: Down to Auxiliary and commit; OPT is active and may now take
  // Operator Selectable Tone.
  h.down();
  EXPECT_TRUE(lit(21, 38, 24));
  h.enter();
  EXPECT_EQ(edit.aux_kind, 2);
  EXPECT_EQ(h.text(18, 38, 24), "Auxiliary               ");
  EXPECT_EQ(h.text(21, 7, 24), "Operator Selectable Tone");
  h.down();
  h.fkey(2);
  EXPECT_EQ(edit.opt_kind, 1);
  EXPECT_EQ(edit.aux_kind, 2);
  EXPECT_EQ(h.text(20, 38, 24), "Voice Scrambler         ");

  // Uncommitted changes go with Alt; the front panel is back.
  h.up();
  h.alt_tap();
  EXPECT_EQ(edit.aux_kind, 2);
  EXPECT_EQ(code_at(basic_codes[0]), "MON");
  EXPECT_NE(h.text(18, 5, 17), "[ Voice Scrambler");  // the dialog is gone
  h.fkey(10);
  h.esc();
  EXPECT_TRUE(menu_closed());
}

TEST_F(KeySelectionTest, HelpIsTopicFiveAndLeavingWithEscOrAlt) {
  open_keys(MODEL_FULL_32);
  record_help(false);
  h.fkey(1);
  EXPECT_EQ(help_topic_shown, 5);
  EXPECT_EQ(code_at(full_codes[0]), "MON");  // still in the editor
  h.alt_tap();
  EXPECT_FALSE(menu_closed());  // back in the Edit menu
  h.type("k");
  record_help(true);
  h.fkey(1);
  EXPECT_TRUE(menu_closed());
}

}  // namespace
}  // namespace marlo::test
