// Scan Information: the lines on a Basic and a Full model, each value by its
// keys and lists, the ties between the priority modes and the revert lists,
// and the Scan key check before the dialog opens.
#include <string>

#include "settings_fixture.h"

namespace marlo::test {
namespace {

constexpr const char* help_no_space = "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr const char* help_space = "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";

class ScanTest : public SettingsTest {
 protected:
  void open_scan(int type) { open_editor('S', type); }
  // The label of the line on row is the highlighted one.
  bool on_row(int row) { return lit(row, 11, 17) && !lit(row, 10); }
  int cursor_row() { return lit_row(7, 15, 11, 17); }
  std::string value(int row, int col, int count) { return h.text(row, col, count); }
};

TEST_F(ScanTest, BasicDialogHasNoGroupScanLine) {
  open_scan(MODEL_BASIC_32);
  expect_text(4, 9, "╔");
  expect_text(5, 28, "Scan Information");
  const char* rows[] = {
      "║ Resume Time A     : [  0.8 ]sec  (0.0 - 5.0 sec)   ║",
      "║ OFF Hook Scan     : [ No  ]                        ║",
      "║  Resume Time B    : [  0.8 ]sec  (0.0 - 5.0 sec)   ║",
      "║ Priority 1        : [ None                ]        ║",
      "║ Priority 2        : [ None                ]        ║",
      "║  Look Back Time A : [  350 ]msec (350 - 2900 msec) ║",
      "║  Look Back Time B : [ 2050 ]msec (350 - 5450 msec) ║",
      "║ Revert Channel    : [ Selected Channel      ]      ║",
  };
  for (int i = 0; i < 8; ++i) expect_text(7 + i, 9, rows[i]);
  expect_text(15, 9, "╚");
  EXPECT_TRUE(on_row(7));
  EXPECT_EQ(h.text(24, 0, 60), help_no_space);
  h.down();
  EXPECT_EQ(cursor_row(), 8);
  EXPECT_EQ(h.text(24, 0, 66), help_space);
  // OFF Hook Scan No: Resume Time B is passed over; Priority 1 None: so is
  // Priority 2; then Look Back Time A.
  h.down();
  EXPECT_EQ(cursor_row(), 10);
  h.down();
  EXPECT_EQ(cursor_row(), 12);
  EXPECT_EQ(h.text(24, 0, 60), help_no_space);
  h.down();
  h.down();
  EXPECT_EQ(cursor_row(), 14);
  h.down();
  EXPECT_EQ(cursor_row(), 7);  // wraps
  h.up();
  EXPECT_EQ(cursor_row(), 14);
  h.up();
  h.up();
  h.up();
  EXPECT_EQ(cursor_row(), 10);
  h.up();
  EXPECT_EQ(cursor_row(), 8);
}

TEST_F(ScanTest, FullDialogHasGroupScanAndItsChoices) {
  open_scan(MODEL_FULL_160);
  expect_text(12, 9, "║ Group Scan        : [ Single ]                     ║");
  expect_text(13, 9, "║  Look Back Time A : [  350 ]msec (350 - 2900 msec) ║");
  expect_text(15, 9, "║ Revert Channel    : [ Selected Channel      ]      ║");
  expect_text(16, 9, "╚");
  for (int i = 0; i < 3; ++i) h.down();
  EXPECT_EQ(cursor_row(), 12);
  h.fkey(2);
  EXPECT_EQ(edit.group_scan, 1);
  EXPECT_EQ(value(12, 33, 6), "Multi ");
  h.left();
  EXPECT_EQ(edit.group_scan, 0);
  h.enter();
  expect_text(5, 58 + 1, "    Group Scan     ");
  EXPECT_EQ(h.text(7, 60, 17), "Single Group Scan");
  EXPECT_EQ(h.text(8, 60, 16), "Multi Group Scan");
  EXPECT_TRUE(lit(7, 59, 19));
  h.type("M");
  EXPECT_EQ(edit.group_scan, 1);
  EXPECT_EQ(cursor_row(), 13);  // Enter moves down
}

TEST_F(ScanTest, ResumeTimesStepWrapAndClamp) {
  open_scan(MODEL_BASIC_32);
  struct Case {
    const char* typed;  // "" : the value shown is kept
    int key;            // 0 Enter, 1 F2, -1 Shift+F2
    int start;
    int stored;
    int beeps;
  } cases[] = {
      {"", 1, 250, 0, 0},   {"", -1, 0, 250, 0},  {"", 1, 40, 45, 0},  {"2.3", 0, 40, 115, 0},
      {"7", 0, 40, 250, 2}, {"0.3", 0, 40, 15, 0}, {"", 0, 251, 40, 0},  // not valid: shows and keeps 0.8
  };
  for (const Case& c : cases) {
    edit.resume_time_a = static_cast<uint8_t>(c.start);
    h.fkey(10);  // redraws with the new start value, changes nothing
    h.clear_beeps();
    if (give_value(c.typed, c.key)) h.up();
    EXPECT_EQ(edit.resume_time_a, c.stored) << c.typed << " " << c.key << " from " << c.start;
    EXPECT_EQ(h.beeps(), c.beeps) << c.typed;
    EXPECT_EQ(cursor_row(), 7);
  }
  EXPECT_EQ(value(7, 34, 3), "0.8");
  // Resume Time B takes the cursor while OFF Hook Scan is Yes; typing 7
  // there gives 5.0.
  h.down();
  h.type("Y");
  EXPECT_EQ(edit.off_hook_scan, 1);
  EXPECT_EQ(value(8, 33, 3), "Yes");
  EXPECT_EQ(cursor_row(), 9);
  h.clear_beeps();
  give_value("7", 0);
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(edit.resume_time_b, 250);
  EXPECT_EQ(value(9, 34, 3), "5.0");
  EXPECT_EQ(cursor_row(), 10);
}

TEST_F(ScanTest, LookBackTimesStepClampAndRound) {
  open_scan(MODEL_BASIC_99);
  for (int i = 0; i < 3; ++i) h.down();
  ASSERT_EQ(cursor_row(), 12);  // Look Back Time A
  struct Case {
    int row;
    const char* typed;
    int key;  // 0 Enter, 1 F2, -1 Shift+F2
    int start, stored, beeps;
    const char* shown;
  } cases[] = {
      {12, "", 1, 255, 0, 0, " 350"},    {12, "", -1, 0, 255, 0, "2900"},  {12, "1234", 0, 0, 90, 0, "1250"},
      {12, "1224", 0, 0, 85, 0, "1200"}, {12, "100", 0, 9, 0, 2, " 350"},   {12, "3000", 0, 0, 255, 2, "2900"},
      {13, "", 1, 255, 0, 0, " 350"},    {13, "", -1, 0, 255, 0, "5450"},   {13, "100", 0, 85, 0, 2, " 350"},
      {13, "2000", 0, 0, 85, 0, "2050"}, {13, "9999", 0, 0, 255, 2, "5450"}, {13, "", 1, 85, 90, 0, "2150"},
  };
  for (const Case& c : cases) {
    if (cursor_row() != c.row) h.down();
    uint8_t& field = c.row == 12 ? edit.look_back_a : edit.look_back_b;
    field = static_cast<uint8_t>(c.start);
    h.fkey(10);
    h.clear_beeps();
    if (give_value(c.typed, c.key)) h.up();
    EXPECT_EQ(field, c.stored) << c.row << " " << c.typed << " from " << c.start;
    EXPECT_EQ(h.beeps(), c.beeps) << c.row << " " << c.typed;
    EXPECT_EQ(value(c.row, 33, 4), c.shown) << c.row << " " << c.typed;
  }
}

TEST_F(ScanTest, PriorityModesKeepTheirTiesAndPickTheRevertList) {
  open_scan(MODEL_BASIC_32);
  h.down();
  h.down();
  ASSERT_EQ(cursor_row(), 10);
  EXPECT_EQ(h.text(24, 0, 66), help_space);
  h.fkey(2);
  EXPECT_EQ(edit.priority_mode[0], 1);
  EXPECT_EQ(value(10, 33, 19), "Fixed              ");
  EXPECT_EQ(edit.revert_kind, 1);
  EXPECT_EQ(value(14, 33, 21), "Priority 1           ");
  h.down();
  EXPECT_EQ(cursor_row(), 11);  // Priority 2 takes the cursor now

  // Priority 1 Selected CH: Priority 2 steps over Selected CH.
  edit.priority_mode = {2, 1};
  h.right();
  EXPECT_EQ(edit.priority_mode[1], 3);
  EXPECT_EQ(edit.revert_kind, 7);
  h.left();
  EXPECT_EQ(edit.priority_mode[1], 1);
  // Its list leaves Selected CH out.
  h.enter();
  expect_text(2, 54 + (23 - 10) / 2, "Priority 2");
  EXPECT_EQ(h.text(4, 56, 4), "None");
  EXPECT_EQ(h.text(5, 56, 5), "Fixed");
  EXPECT_EQ(h.text(6, 56, 19), "Operator Selectable");
  EXPECT_TRUE(lit(5, 55, 21));
  h.type("S");  // not offered: nothing
  EXPECT_TRUE(lit(5, 55, 21));
  h.type("O");
  EXPECT_EQ(edit.priority_mode[1], 3);
  EXPECT_EQ(cursor_row(), 12);

  // Priority 1 to Selected CH while Priority 2 is Selected CH: Priority 2 None.
  edit.priority_mode = {1, 2};
  h.up();
  h.up();
  ASSERT_EQ(cursor_row(), 10);
  h.enter();
  expect_text(2, 54 + (23 - 10) / 2, "Priority 1");
  EXPECT_EQ(h.text(6, 56, 11), "Selected CH");
  h.type("S");
  EXPECT_EQ(edit.priority_mode[0], 2);
  EXPECT_EQ(edit.priority_mode[1], 0);
  EXPECT_EQ(edit.revert_kind, 5);

  // Priority 1 None: Priority 2 None, list 0, the cursor passes Priority 2.
  edit.priority_mode = {3, 3};
  h.up();
  h.shift_fkey(2);  // Operator Selectable -> Selected CH
  h.shift_fkey(2);  // -> Fixed
  EXPECT_EQ(edit.priority_mode[1], 3);
  h.shift_fkey(2);
  EXPECT_EQ(edit.priority_mode[0], 0);
  EXPECT_EQ(edit.priority_mode[1], 0);
  EXPECT_EQ(edit.revert_kind, 0);
  h.down();
  EXPECT_EQ(cursor_row(), 12);
}

TEST_F(ScanTest, EachRevertListKeepsItsOwnChoice) {
  open_scan(MODEL_FULL_32);
  edit.priority_mode = {1, 0};  // list 1
  const int revert_row = 15;
  h.up();
  ASSERT_EQ(cursor_row(), revert_row);
  h.fkey(2);
  h.fkey(2);
  EXPECT_EQ(edit.revert_choice[1], 2);
  EXPECT_EQ(value(revert_row, 33, 21), "Last Used Channel    ");
  h.shift_fkey(2);
  h.shift_fkey(2);
  h.shift_fkey(2);
  EXPECT_EQ(edit.revert_choice[1], 3);  // cyclic
  // The list box: numbered, a digit chooses.
  h.enter();
  expect_text(13, 6 + 1, "    Revert Channel     ");
  EXPECT_EQ(h.text(15, 8, 12), "1:Priority 1");
  EXPECT_EQ(h.text(18, 8, 21), "4:Last Called Channel");
  expect_text(19, 6, "╚");
  EXPECT_TRUE(lit(18, 7, 23));
  h.type("2");
  EXPECT_EQ(edit.revert_choice[1], 1);
  EXPECT_EQ(cursor_row(), 7);  // Enter moves down, wrapping

  // Priority 1 to Operator Selectable and back: list 1 keeps its choice.
  for (int i = 0; i < 2; ++i) h.down();
  ASSERT_EQ(cursor_row(), 10);
  h.fkey(2);
  h.fkey(2);
  EXPECT_EQ(edit.revert_kind, 8);
  EXPECT_EQ(value(revert_row, 33, 21), "P1>Selected CH       ");
  h.shift_fkey(2);
  h.shift_fkey(2);
  EXPECT_EQ(edit.revert_kind, 1);
  EXPECT_EQ(value(revert_row, 33, 21), "Selected Channel     ");

  // A field text that differs from its list text.
  edit.priority_mode = {3, 2};
  edit.revert_choice[10] = 5;
  h.fkey(10);
  EXPECT_EQ(value(revert_row, 33, 21), "Last Called Channe   ");
}

TEST_F(ScanTest, OffHookScanByLetterToggleAndPopup) {
  open_scan(MODEL_BASIC_32);
  h.down();
  h.fkey(2);
  EXPECT_EQ(edit.off_hook_scan, 1);
  EXPECT_EQ(cursor_row(), 8);
  h.enter();
  expect_text(11, 55, "    OFF Hook Scan     ");
  EXPECT_EQ(h.text(13, 55, 3), "Yes");
  EXPECT_EQ(h.text(14, 55, 2), "No");
  EXPECT_TRUE(lit(13, 54, 24));
  h.down();
  EXPECT_TRUE(lit(14, 54, 24));
  h.enter();
  EXPECT_EQ(edit.off_hook_scan, 0);
  EXPECT_EQ(cursor_row(), 10);  // past Resume Time B, now hidden from the cursor
  h.up();
  h.type("n");
  EXPECT_EQ(edit.off_hook_scan, 0);
  EXPECT_EQ(cursor_row(), 10);
  // Alt in the pop-up closes only the pop-up; Esc there ends the editor.
  h.up();
  h.enter();
  h.alt_tap();
  EXPECT_EQ(cursor_row(), 8);
  EXPECT_NE(h.text(13, 55, 3), "Yes");  // the pop-up is gone
  h.enter();
  h.esc();
  EXPECT_TRUE(menu_closed());
}

TEST_F(ScanTest, WithoutAScanKeyTheWarningComesFirst) {
  start_program();
  edit.key_func = {1, 0, 2, 0, 0, 0};
  open_edit('S');
  EXPECT_EQ(h.text(5, 28, 16), "Scan Information");  // slot 2 is OPT on a Basic model: it counts

  h.esc();
  edit.key_func = {1, 0, 0, 0, 2, 2};  // slots 4 and 5 do not exist on a Basic model
  h.clear_beeps();
  open_edit('S');
  EXPECT_EQ(h.beeps(), 2);
  expect_text(10, 35, "WARNING !");
  expect_text(12, 30, "There is no SCAN KEY");
  expect_text(13, 30, "on the Control Head.");
  expect_text(17, 30, "[ Ok ]    [ Cancel ]");
  EXPECT_TRUE(lit(17, 41, 8));  // Cancel first
  h.type("c");
  EXPECT_FALSE(menu_closed());  // back in the menu, no dialog
  EXPECT_NE(h.text(5, 28, 16), "Scan Information");
  h.type("s");
  h.type("o");
  EXPECT_EQ(h.text(5, 28, 16), "Scan Information");
  h.alt_tap();
  h.type("s");
  h.esc();
  EXPECT_TRUE(menu_closed());
}

TEST_F(ScanTest, HelpAndLeaving) {
  open_scan(MODEL_BASIC_32);
  record_help(false);
  h.down();
  h.fkey(1);
  EXPECT_EQ(help_topic_shown, 5);
  EXPECT_EQ(cursor_row(), 8);
  h.up();
  h.fkey(1);  // from inside the field editor's row
  EXPECT_EQ(cursor_row(), 7);
  h.alt_tap();
  EXPECT_FALSE(menu_closed());
  h.type("s");
  h.type("4");  // typed, then Esc: dropped
  h.esc();
  EXPECT_TRUE(menu_closed());
  EXPECT_EQ(edit.resume_time_a, 40);
}

}  // namespace
}  // namespace marlo::test
