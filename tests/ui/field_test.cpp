// The field input editor: edits by field type and what the screen shows.
#include "ui/field.h"

#include <vector>

#include "ui_fixture.h"

namespace marlo::test {
namespace {

// Runs edit_field on a headless screen, feeds it key scripts and checks what it leaves behind.
// Editor and tests share the globals input_buf, input_pos and key_code: a test fills the buffer,
// starts the editor with h.run, which comes back while the editor waits for a key, then sends keys
// and reads the results once h.finished() is true. The table covers the outcome of whole scripts
// by field type. The FieldScreen tests stop between keys to look at cells, colours and the cursor,
// and the last one uses texts longer than the field.
struct FieldCase {
  // Also becomes the test's name, so two rows must still differ once their punctuation has turned
  // into underscores.
  const char* name;
  // Passed on as edit_field's last argument. The rows use 0 for whole numbers, 1 for decimals, 3
  // for names, 5 for paths, 6 for tones, 7 for file names and 8 for the message.
  int type;
  int width;
  const char* start;  // input_buf before the call
  // Only < opens a key token, so a bare > is typed as it stands.
  const char* script; // keys, as UiTest::keys reads them
  int16_t code;       // key_code after
  // A point typed inside a decimal number cuts off the rest: after 450125 three Lefts put the
  // cursor on the 1, and the point then leaves "450." and position 4.
  const char* text;   // input_buf after
  // It is -1 when the first key ends the call without any editing. After Enter it is the text's
  // length wherever the cursor stood, while F9 in a file name leaves the cursor's own place, 1 in
  // AB.
  int pos;            // input_pos after
  // Counted over the whole script. In a field of 4 holding 123, insert mode turns 9 into 9123,
  // which is full, so the next key 8 overwrites the 1 and gives 9823 with one beep in all.
  int beeps;
};

// GoogleTest finds this through the argument's namespace and prints a failing case by name instead
// of as raw bytes, so it has to stay beside FieldCase.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const FieldCase field_cases[] = {
  // The first key decides whether editing starts.
  {"enter first keeps the value",       1,  9, "450.00000", "\r",            KEY_ENTER, "450.00000", -1, 0},
  {"digit first replaces the value",    1,  9, "450.00000", "4\r",           KEY_ENTER, "4",          1, 0},
  {"arrow first is the caller's",       0,  3, "12",        "<U>",           KEY_UP,    "12",        -1, 0},
  {"letter first in a number field",    0,  3, "12",        "x",             KEY_LETTER,"12",        -1, 0},
  {"point first in a whole number",     0,  3, "12",        ".",             KEY_POINT, "12",        -1, 0},
  {"greater than is not a full stop",   1,  9, "450.1",     ">",             KEY_OTHER, "450.1",     -1, 0},
  {"F2 is not the space bar",           0,  3, "12",        "<F2>",          KEY_SPACE, "12",        -1, 0},
  {"Ins on an empty field",             0,  3, "",          "<Ins>",         KEY_INS,   "",          -1, 0},
  {"Del on an empty field",             3, 12, "",          "<Del>",         KEY_DEL,   "",          -1, 0},
  {"Right does not start a name",       3, 12, "AB",        "<R>",           KEY_RIGHT, "AB",        -1, 0},
  {"Del first keeps the old text",      0,  3, "123",       "<Del>\r",       KEY_ENTER, "23",         2, 0},
  {"Ins first edits the old text",      0,  3, "123",       "<Ins>9\r",      KEY_ENTER, "923",        3, 0},
  {"Ctrl release first returns it",     1,  9, "450.1",     "<CF1>",         KEY_CTRL,  "450.1",     -1, 0},
  // Decimal numbers.
  {"frequency typed",                   1,  9, "",          "450.125\r",     KEY_ENTER, "450.125",    7, 0},
  {"second point ignored",              1,  9, "",          "450.1.25\r",    KEY_ENTER, "450.125",    7, 0},
  {"point at the first position",       1,  9, "",          "450125<L><L><L><L><L><L>.\r", KEY_ENTER, "450125", 6, 0},
  {"point clears what follows",         1,  9, "",          "450125<L><L><L>.\r", KEY_ENTER, "450.",     4, 0},
  {"width limits typing",               0,  3, "",          "12345\r",       KEY_ENTER, "123",        3, 0},
  {"space in a number",                 0,  3, "",          "1 2\r",         KEY_ENTER, "1 2",        3, 0},
  {"letters ignored in a number",       1,  9, "",          "4a5\r",         KEY_ENTER, "45",         2, 0},
  {"backspace",                         1,  9, "",          "12\b3\r",       KEY_ENTER, "13",         2, 0},
  {"backspace at the start",            0,  3, "",          "1<L>\b\r",      KEY_ENTER, "1",          1, 0},
  {"Del in the middle",                 0,  5, "",          "1234<L><L><Del>\r", KEY_ENTER, "124",    3, 0},
  // Leaving.
  {"Esc keeps the typed text",          1,  9, "450.00000", "12\x1b",        KEY_ESC,   "12",         2, 0},
  {"Alt keeps the typed text",          0,  3, "5",         "7<Alt>",        KEY_ALT,   "7",          1, 0},
  {"Ctrl+F10 restores",                 1,  9, "450.00000", "12<CF10>",      KEY_C_F10, "450.00000",  9, 0},
  {"Ctrl+F10 restores a path",          5, 30, "A:\\DATA",  "C:\\X<CF10>",   KEY_C_F10, "A:\\DATA",   7, 0},
  // Insert mode.
  {"insert before a character",         3, 12, "ABC",       "<Ins><Ins>X\r", KEY_ENTER, "XABC",       4, 0},
  {"insert at the end beeps",           3, 12, "ABC",       "<Ins><R><R><R><Ins>D\r", KEY_ENTER, "ABCD", 4, 1},
  {"insert in a full field beeps",      0,  3, "123",       "<Ins><Ins>9\r", KEY_ENTER, "923",        3, 1},
  {"insert filling the field beeps",    0,  4, "123",       "<Ins><Ins>98\r", KEY_ENTER, "9823",      4, 1},
  {"insert a point",                    1,  9, "12345",     "<Ins><R><R><Ins>.\r", KEY_ENTER, "12.",  3, 0},
  {"refused key in insert mode",        0,  5, "123",       "<Ins><Ins>x9\r", KEY_ENTER, "9123",      4, 0},
  // SX and NSX tones.
  {"NSX code",                          6,  5, "",          "d023n\r",       KEY_ENTER, "D023N",      5, 0},
  {"NSX inverted",                      6,  5, "",          "D023I\r",       KEY_ENTER, "D023I",      5, 0},
  {"NSX digit 8 ignored",               6,  5, "",          "D8023N\r",      KEY_ENTER, "D023N",      5, 0},
  {"NSX point ignored",                 6,  5, "",          "D.023N\r",      KEY_ENTER, "D023N",      5, 0},
  {"NSX fifth must be N or I",          6,  5, "",          "D0237X\r",      KEY_ENTER, "D023",       4, 0},
  {"N only in the fifth place",         6,  5, "",          "DN023N\r",      KEY_ENTER, "D023N",      5, 0},
  {"SX tone",                           6,  5, "",          "67.0\r",        KEY_ENTER, "67.0",       4, 0},
  {"SX letters ignored",                6,  5, "",          "6N7.0\r",       KEY_ENTER, "67.0",       4, 0},
  // Names, files, paths, the message.
  {"name in upper case",                3, 12, "",          "ab-c(1)|d e\r", KEY_ENTER, "AB-C(1)|D E", 11, 0},
  {"name refuses symbols",              3, 12, "",          "a!b:c\r",       KEY_ENTER, "ABC",        3, 0},
  {"path typed over",                   5, 30, "A:\\DATA",  "C\r",           KEY_ENTER, "C:\\DATA",   7, 0},
  {"path Right then typing",            5, 30, "A:\\DATA",  "<R><R><R>X\r",  KEY_ENTER, "A:\\XATA",   7, 0},
  {"path takes colon space backslash",  5, 30, "",          "c:\\a b!\r",    KEY_ENTER, "C:\\A B!",   7, 0},
  {"file name refuses space and point", 7,  8, "",          "ab cd.e\r",     KEY_ENTER, "ABCDE",      5, 0},
  {"file name refuses path signs",      7,  8, "",          "a:b\\c(\r",     KEY_ENTER, "ABC",        3, 0},
  {"F9 ends a file name",               7,  8, "",          "ab<L><F9>",     KEY_F9,    "AB",         1, 0},
  {"F9 in a path does nothing",         5, 30, "A:",        "<R><F9>\r",     KEY_ENTER, "A:",         2, 0},
  {"message takes anything printable",  8, 40, "HELLO",     "j\"?;<R>x\r",   KEY_ENTER, "J\"?;OX",    6, 0},
};
// clang-format on

class FieldCases : public UiTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldCases, EditsAsTheTypeSays) {
  const FieldCase& c = GetParam();
  // Must come before the run, since the editor takes its starting text from input_buf. The whole
  // buffer is cleared, so no longer text survives behind a shorter one.
  set_input(c.start);
  h.run([&] { edit_field(10, 5, attr_back, c.width, c.type); });
  keys(c.script);
  // Stops the test here, because the globals hold final values only after edit_field has returned;
  // TearDown then ends the waiting editor.
  ASSERT_TRUE(h.finished()) << "the editor is still waiting for keys";
  EXPECT_EQ(key_code, c.code);
  EXPECT_EQ(input(), c.text);
  EXPECT_EQ(input_pos, c.pos);
  EXPECT_EQ(h.beeps(), c.beeps);
  EXPECT_FALSE(h.cursor_visible());
}

// GoogleTest takes only letters, digits and underscores in a parameter name and rejects
// duplicates, so "Ctrl+F10 restores" becomes Ctrl_F10_restores.
INSTANTIATE_TEST_SUITE_P(Field, FieldCases, ::testing::ValuesIn(field_cases), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

using FieldScreen = UiTest;

TEST_F(FieldScreen, SelectedFieldThenTypedTextInTheInputColour) {
  set_input("450.00000");
  h.run([] { edit_field(10, 5, attr_back, 10, field_decimal); });
  // Selected: the text in the field's background, written in the highlight's
  // background colour; a block cursor on the first cell.
  EXPECT_EQ(h.text(5, 10, 10), "450.00000 ");
  // 0x12 is the back colour 1 as background and the select colour 2 as foreground, both from
  // use_test_colors. attr_at takes the column first, h.text the row.
  EXPECT_EQ(h.attr_at(10, 5), 0x12);
  EXPECT_EQ(h.attr_at(19, 5), attr_back);
  EXPECT_TRUE(h.cursor_visible());
  EXPECT_EQ(h.cursor_shape().start, 0);
  EXPECT_EQ(h.cursor_shape().end, 7);
  EXPECT_EQ(h.cursor_col(), 10);
  EXPECT_EQ(h.cursor_row(), 5);

  // The first digit empties the field.
  h.type("4");
  EXPECT_EQ(h.text(5, 10, 10), "4         ");
  EXPECT_EQ(h.attr_at(10, 5), attr_input);
  EXPECT_EQ(h.attr_at(11, 5), attr_back);
  EXPECT_EQ(h.cursor_col(), 11);

  // Enter: the typed text stays, in the field's colour.
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(5, 10, 10), "4         ");
  for (int c = 10; c < 20; ++c) EXPECT_EQ(h.attr_at(c, 5), attr_back) << c;
}

// Screen and buffer part ways on Esc: the cells go back to the starting text while input_buf keeps
// the typed 12, so a caller that wants the old value must keep it itself.
TEST_F(FieldScreen, EscShowsTheStartingTextAgain) {
  set_input("450.00000");
  h.run([] { edit_field(10, 5, attr_back, 10, field_decimal); });
  h.type("12");
  EXPECT_EQ(h.text(5, 10, 10), "12        ");
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(5, 10, 10), "450.00000 ");
  EXPECT_EQ(h.attr_at(10, 5), attr_back);
  EXPECT_EQ(input(), "12");
}

TEST_F(FieldScreen, DeletedCellsAreBlanked) {
  set_input("");
  h.run([] { edit_field(10, 5, attr_back, 10, field_decimal); });
  h.type("1234");
  h.type("\b\b");
  EXPECT_EQ(h.text(5, 10, 10), "12        ");
  EXPECT_EQ(h.attr_at(12, 5), attr_back);
  EXPECT_EQ(h.cursor_col(), 12);
  // Two Lefts bring the cursor from column 12 to 10, and Del then pulls the 2 into the first cell
  // and blanks the one it left.
  keys("<L><L><Del>");
  EXPECT_EQ(h.text(5, 10, 10), "2         ");
  EXPECT_EQ(h.cursor_col(), 10);
}

TEST_F(FieldScreen, InsertModeShowsTheNormalCursor) {
  set_input("ABC");
  h.run([] { edit_field(10, 5, attr_back, 12, field_name); });
  keys("<Ins>");  // starts editing the old text in overwrite mode
  EXPECT_EQ(h.text(5, 10, 4), "ABC ");
  EXPECT_EQ(h.cursor_shape().start, 0);
  keys("<Ins>");
  EXPECT_EQ(h.cursor_shape().start, 6);  // the shape the terminal had
  h.type("X");
  EXPECT_EQ(h.text(5, 10, 5), "XABC ");
  EXPECT_EQ(h.cursor_col(), 11);
  // Insert mode outlasts a typed character, so the cursor keeps its normal shape.
  EXPECT_EQ(h.cursor_shape().start, 6);
  keys("<R>");  // moving ends insert mode
  EXPECT_EQ(h.cursor_shape().start, 0);
  h.enter();
}

// The typed path has nine characters and the old one four, so cells left unblanked by the restore
// would show in the ten compared.
TEST_F(FieldScreen, PathFieldShowsTheBufferAfterCtrlF10) {
  set_input("A:\\D");
  h.run([] { edit_field(10, 5, attr_window, 30, field_path); });
  h.type("C:\\LONGER");
  EXPECT_EQ(h.text(5, 10, 10), "C:\\LONGER ");
  keys("<CF10>");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(5, 10, 10), "A:\\D      ");
  EXPECT_EQ(h.attr_at(10, 5), attr_window);
}

TEST_F(FieldScreen, MessageFieldIsLeftAsTyped) {
  set_input("");
  h.run([] { edit_field(5, 7, attr_back, 40, field_message); });
  h.type("HI THERE\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(7, 5, 8), "HI THERE");
  EXPECT_EQ(h.attr_at(5, 7), attr_input);  // the caller redraws it
}

// Ctrl+F1 arrives after the Ctrl release: a caller that calls the editor
// again on KEY_CTRL then edits the old text.
TEST_F(FieldScreen, CtrlF1EditsTheOldTextOnTheNextCall) {
  set_input("450.1");
  int calls = 0;
  h.run([&] {
    do {
      ++calls;
      edit_field(10, 5, attr_back, 9, field_decimal);
    } while (key_code == KEY_CTRL);
  });
  // The first call returns KEY_CTRL without editing. The second starts at the 4, Right moves to
  // the 5, and 6 overwrites it, which turns 450.1 into 460.1.
  keys("<CF1><R>6\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(input(), "460.1");
  EXPECT_EQ(input_pos, 5);
}

// Once editing has begun, a Ctrl press and release is not handed to the caller, unlike Ctrl as the
// first key, so the 5 follows the 4.
TEST_F(FieldScreen, CtrlInformationWindowDoesNotDisturbEditing) {
  set_input("");
  h.run([] { edit_field(10, 5, attr_back, 10, field_decimal); });
  h.type("4");
  h.ctrl_down();
  h.ctrl_up();
  h.type("5\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(input(), "45");
  EXPECT_EQ(key_code, KEY_ENTER);
}

// A starting text longer than its field (data from a radio) is shown cut at
// the field's last cell; the cell after the field is never written, the
// cursor never leaves the field, and the buffer keeps what it holds.
struct LongStep {
  // May be empty: that step checks the field as first drawn, before any key.
  const char* script;
  // Exactly nine characters, since it is compared with the whole width.
  const char* shown;  // the field's cells after the keys
};

struct LongCase {
  const char* name;
  int type;
  const char* start;
  std::vector<LongStep> steps;
  int16_t code;
  const char* text;
  int pos;
};

TEST_F(FieldScreen, LongStartingTextStaysInsideTheField) {
  // The field covers columns 10 to 18 and the mark stands in column 19.
  constexpr int col = 10, row = 5, width = 9;
  // clang-format off
  const LongCase cases[] = {
    {"left untouched",       1, "1234.56789",  {{"", "1234.5678"}, {"\r", "1234.5678"}},              KEY_ENTER, "1234.56789",  -1},
    {"Del, then Esc",        1, "1234.56789",  {{"<Del>", "234.56789"}, {"\x1b", "1234.5678"}},       KEY_ESC,   "234.56789",    9},
    {"Del, then Ctrl+F10",   1, "1234.56789",  {{"<Del>", "234.56789"}, {"<CF10>", "1234.5678"}},      KEY_C_F10, "1234.56789",  10},
    {"path walked to its end", 5, "C:\\ABCDEFGH",
                                               {{"<R><R><R><R><R><R><R><R><R><R><R>X", "C:\\ABCDEF"}, {"\r", "C:\\ABCDEF"}},
                                                                                                    KEY_ENTER, "C:\\ABCDEFGH", 11},
    {"message typed over",   8, "HELLO THERE", {{"J", "JELLO THE"}, {"\r", "JELLO THE"}},              KEY_ENTER, "JELLO THERE", 11},
  };
  // clang-format on
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_input(c.start);
    h.run([&] {
      // A mark in the next column, as the next field of a table would be.
      save_scr(1);
      // Drawn into slot 1 and brought to the screen by load_scr, which also closes the slot;
      // TearDown fails on one left open.
      color_dsp(1, col + width, row, attr_msg_red, "|");
      load_scr(1);
      edit_field(col, row, attr_back, width, c.type);
    });
    for (const LongStep& s : c.steps) {
      SCOPED_TRACE(s.script);
      keys(s.script);
      // For 1234.56789 the ninth cell shows the 8 and the final 9 stays hidden; Del shortens the
      // text to 234.56789, which just fits.
      EXPECT_EQ(h.text(row, col, width), s.shown);
      EXPECT_EQ(h.text(row, col + width, 1), "|");
      EXPECT_EQ(h.attr_at(col + width, row), attr_msg_red);
      // The editor hides the cursor when it returns, so its column is checked only while it waits.
      if (!h.finished()) {
        EXPECT_LE(h.cursor_col(), col + width);
      }
    }
    ASSERT_TRUE(h.finished());
    h.stop();
    EXPECT_EQ(key_code, c.code);
    EXPECT_EQ(input(), c.text);
    // Positions count characters in the buffer, not cells: the path gives 11 in a field of 9.
    EXPECT_EQ(input_pos, c.pos);
  }
}

}  // namespace
}  // namespace marlo::test
