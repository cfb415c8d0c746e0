// The Setup menu's dialogs: communication port, display colours, help path.
#include "files/setup_dialogs.h"

#include <cstring>

#include "files/fixture.h"
#include "platform/process/config.h"

namespace marlo {
namespace {

using test::put_file;

// Each test starts a dialog with h.run, feeds it keys, then reads the screen and the globals the
// dialog sets; h.finished() tells whether the dialog has returned. h.text takes the row first,
// while lit and h.attr_at take the column first.
class SetupDialogsTest : public FilesTest {
 protected:
  // The counter is static, so it keeps its value from one test to the next and has to be zeroed
  // here; being static also lets the hook reach it without a capture.
  void SetUp() override {
    FilesTest::SetUp();
    saved_com2 = config().com2;
    config().com2 = "/dev/null";  // a character device: the machine has COM2
    redraws = 0;
    screen_redraw_hook = [] { ++redraws; };
  }
  // The base goes first because its h.stop() ends the program thread, which could otherwise still
  // be using the port setting and the hook that are put back after it.
  void TearDown() override {
    FilesTest::TearDown();
    config().com2 = saved_com2;
    screen_redraw_hook = nullptr;
  }
  // Looks at one cell only, so callers pick a cell inside the item: in the port box, columns 38
  // and 50 are the blanks just after the two opening brackets.
  bool lit(int col, int row) { return h.attr_at(col, row) == attr_select; }

  std::string saved_com2;
  static inline int redraws = 0;
};

// --- Communication port -----------------------------------------------------

TEST_F(SetupDialogsTest, WithoutCom2TheFirstPortIsTaken) {
  // A name under the fresh temporary root that nothing creates, so COM2 is missing. com_port
  // counts from 0, and starting at 1 makes the fall back to COM1 visible.
  config().com2 = t.root + "/no-such-device";
  com_port = 1;
  h.run([] { setup_com_port(); });
  EXPECT_EQ(h.text(10, 29, 22), "There is no COM2 port.");
  EXPECT_EQ(h.text(11, 30, 23), "COM1 port now selected.");
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(com_port, 0);
  h.type("x");
  EXPECT_TRUE(h.finished());
}

TEST_F(SetupDialogsTest, PortBoxTogglesAndTakesTheDigits) {
  h.run([] { setup_com_port(); });
  EXPECT_EQ(h.text(5, 35, 24), "Setup Communication Port");
  EXPECT_EQ(h.text(7, 37, 20), "[ com1 ]    [ com2 ]");
  EXPECT_TRUE(lit(38, 7));
  h.right();
  EXPECT_TRUE(lit(50, 7));
  EXPECT_FALSE(lit(38, 7));
  h.fkey(10);  // the default lit, not taken
  EXPECT_TRUE(lit(38, 7));
  EXPECT_FALSE(h.finished());
  // From com1, Left wraps round to com2, so Enter stores 1.
  h.left();
  h.enter();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(com_port, 1);

  h.run([] { setup_com_port(); });
  EXPECT_TRUE(lit(50, 7));
  h.type("1");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(com_port, 0);

  // Esc drops the choice: the highlight has moved to com2, but com_port stays 0.
  h.run([] { setup_com_port(); });
  h.right();
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(com_port, 0);
  EXPECT_EQ(key_code, KEY_ESC);
}

// --- Display color ----------------------------------------------------------

TEST_F(SetupDialogsTest, AMonochromeDisplayCannotBeColoured) {
  color_card = 0;
  color_mode = 1;
  h.run([] { setup_display_color(); });
  EXPECT_EQ(h.text(12, 30, 20), "Can not Setup Color.");
  EXPECT_EQ(h.text(13, 25, 31), "This Display is Monochrome CRT.");
  h.type("x");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(color_mode, 0);
}

TEST_F(SetupDialogsTest, BlackAndWhiteTakesTheMonochromeRoles) {
  color_mode = 1;
  // Puts the colour attributes in force first, so the 0x0F below can only come from the switch to
  // black and white.
  set_setup_colors(setup_colors);
  h.run([] { setup_display_color(); });
  EXPECT_EQ(h.text(5, 29, 18), "Display Color Mode");
  EXPECT_EQ(h.text(7, 24, 29), "[ Color ]   [ Black & White ]");
  EXPECT_TRUE(lit(25, 7));  // the current mode
  h.type("b");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(color_mode, 0);
  EXPECT_EQ(attr_back, 0x0F);
  EXPECT_GE(redraws, 1);
}

TEST_F(SetupDialogsTest, RoleBoxShowsEachColourInItselfAndF10RestoresTheDefaults) {
  // All seven roles start as colour 0, black, so every nonzero value after F10 was written by it.
  std::memset(setup_colors, 0, sizeof setup_colors);
  h.run([] { setup_display_color(); });
  h.type("C");
  EXPECT_EQ(color_mode, 1);
  EXPECT_EQ(h.text(5, 36, 19), "Setup Display Color");
  EXPECT_EQ(h.text(7, 27, 18), "Display Back Color");
  EXPECT_EQ(h.text(13, 27, 13), "Windows Color");
  EXPECT_EQ(h.text(7, 55, 5), "Black");
  EXPECT_TRUE(lit(27, 7));
  EXPECT_EQ(h.text(24, 0, 68), "  Arrows:Move  Enter:Select  F10:Default  Alt:Abort  ESC:Main Screen");

  // The background colour is the high four bits of an attribute and the text is 0x0F: colour 1
  // gives 0x1F, colour 6 gives 0x6F. Role n stands on row 7 + n, so the last, role 6, is on row
  // 13.
  h.fkey(10);
  EXPECT_EQ(std::vector<uint8_t>(setup_colors, setup_colors + 7), (std::vector<uint8_t>{1, 6, 5, 2, 3, 4, 7}));
  EXPECT_EQ(attr_back, 0x1F);
  EXPECT_EQ(h.text(7, 55, 4), "Blue");
  EXPECT_EQ(h.attr_at(55, 7), 0x1F);
  EXPECT_EQ(h.text(8, 55, 5), "Brown");
  EXPECT_EQ(h.attr_at(55, 8), 0x6F);
  EXPECT_EQ(h.attr_at(26, 8), 0x7F);  // the box in the Windows colour now

  h.up();  // cyclic: the last role
  EXPECT_TRUE(lit(27, 13));
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(std::vector<uint8_t>(setup_colors, setup_colors + 7), (std::vector<uint8_t>{1, 6, 5, 2, 3, 4, 7}));
  EXPECT_EQ(color_mode, 1);
}

// In the list, colour n is on row 7 + n. The border role opens on 2 (row 9), and two steps down
// try 4 (row 11). Leaving the list with Alt restores 2 and moves on to role 4, also on row 11 but
// in the role column.
TEST_F(SetupDialogsTest, ColourListTriesColoursLiveAndAltUndoesThem) {
  h.run([] { setup_display_color(); });
  h.type("C");
  h.type("S");  // Screen Border Info. Color: the list opens
  EXPECT_EQ(h.text(9, 55, 5), "Green");  // its colour, lit
  EXPECT_TRUE(lit(55, 9));
  EXPECT_EQ(h.text(7, 55, 5), "blAck");
  EXPECT_EQ(h.attr_at(55, 7), 0x0F);
  h.down();
  h.down();
  EXPECT_EQ(setup_colors[3], 4);
  EXPECT_EQ(attr_border, 0x4F);            // in force at once
  EXPECT_EQ(h.attr_at(0, 24), 0x4F);       // the key-help line shows it
  EXPECT_TRUE(lit(55, 11));
  h.alt_tap();
  EXPECT_EQ(setup_colors[3], 2);
  EXPECT_EQ(attr_border, 0x2F);
  EXPECT_TRUE(lit(27, 11));  // the next role, Windows Menu Color

  h.enter();  // its list
  h.type("r");  // Red, taken
  EXPECT_EQ(setup_colors[4], 4);
  EXPECT_TRUE(lit(27, 12));  // the next role
  // Role 5 opens its list on 4 and Up tries 3; Esc restores the 4, so only role 4 differs from the
  // defaults at the end.
  h.enter();
  h.up();
  h.esc();  // puts back what the list opened with, and ends
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(std::vector<uint8_t>(setup_colors, setup_colors + 7), (std::vector<uint8_t>{1, 6, 5, 2, 4, 4, 7}));
}

TEST_F(SetupDialogsTest, ColourListF10TakesTheRolesDefaultAndAltInTheRolesGoesBack) {
  setup_colors[0] = 7;
  h.run([] { setup_display_color(); });
  h.type("C");
  h.enter();  // Display Back Color
  h.fkey(10);
  EXPECT_EQ(setup_colors[0], 1);
  // F10 changes the colour but leaves the list open, so the Enter that follows closes it and the
  // Alt after that reaches the role box.
  EXPECT_TRUE(lit(55, 8));  // blUe
  h.enter();
  h.alt_tap();  // the role box goes back to the mode box
  EXPECT_EQ(h.text(5, 29, 18), "Display Color Mode");
  h.alt_tap();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(setup_colors[0], 1);
}

// --- Help path ----------------------------------------------------------------

TEST_F(SetupDialogsTest, HelpPathTakesADirectoryHoldingTheHelpFile) {
  // The directory and the file are in mixed and lower case on the host, while the dialog is given
  // A:\HELP: the lookup on the drive ignores case.
  std::string dir = t.mkdirs("A/Help");
  put_file(dir + "/marlo.hlp", "\ttopic\n");
  h.run([] { setup_help_path(); });
  EXPECT_EQ(h.text(7, 28, 32), "Setup Drive & Path for Help File");
  EXPECT_EQ(h.text(9, 29, 10), "[A:\\MARLO ");
  enter_path("A:\\HELP");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(std::string(help_path), "A:\\HELP");
}

// The three paths fail one check each: no drive letter, no such directory, and a directory that
// exists but lacks the help file. Each message waits for a key and then returns to the dialog;
// help_path keeps its old value throughout.
TEST_F(SetupDialogsTest, HelpPathRefusesPathsWithoutTheHelpFile) {
  h.run([] { setup_help_path(); });
  enter_path("HELP");
  EXPECT_EQ(h.text(12, 25, 30), "Input Drive Name. Hit any key.");
  h.type("x");
  enter_path("A:\\NONE");
  EXPECT_EQ(h.text(12, 28, 24), "Drive or Path not found.");
  h.type("x");
  enter_path("A:\\MARLO\\DATA");
  EXPECT_EQ(h.text(12, 24, 33), "Help file not found. Hit any key.");
  EXPECT_EQ(std::string(help_path), "A:\\MARLO");
  h.type("x");
  EXPECT_EQ(h.text(9, 30, 8), "A:\\MARLO");  // the dialog again
  h.alt_tap();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(std::string(help_path), "A:\\MARLO");
}

// The help viewer left with Esc asks for the main screen; in the colour
// list that also puts back the colours it opened with.
TEST_F(SetupDialogsTest, EscInTheHelpViewerLeavesTheDialog) {
  help_left_with_esc();
  struct Case {
    const char* where;
    void (*cmd)(int);
    const char* keys;  // typed before F1
  } cases[] = {
      {"port box", setup_com_port, ""},
      {"colour roles", setup_display_color, "C"},
      {"colour list", setup_display_color, "CD"},
      {"help path", setup_help_path, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    help_topic_shown = -1;
    // Not the role's default of 1, so a restore to 3 can be told from a reset. In the list case,
    // Down tries 4 before F1.
    setup_colors[0] = 3;
    h.run([cmd = c.cmd] { cmd(0); });
    h.type(c.keys);
    h.down();  // a colour tried in the list; elsewhere only the highlight moves
    h.fkey(1);
    EXPECT_EQ(help_topic_shown, help_topic_setup);
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
    EXPECT_EQ(setup_colors[0], 3);
    EXPECT_EQ(com_port, 0);
  }
}

TEST_F(SetupDialogsTest, SetupDialogsLeaveNoSlotOpen) {
  for (auto cmd : {setup_com_port, setup_display_color, setup_help_path}) {
    h.run([cmd] { cmd(0); });
    h.esc();
    // Stops here if the dialog is still running, since its windows would rightly be open. Checking
    // the slots after each dialog pins a leftover on the one that caused it.
    ASSERT_TRUE(h.finished());
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << s;
  }
}

}  // namespace
}  // namespace marlo
