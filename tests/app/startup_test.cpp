// Start-up, the title and base screens, Exit and the setup file.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "platform/process/config.h"

namespace marlo::test {
namespace {

// Text attributes with the background in the high four bits and the foreground in the low four:
// 0x0F is bright white on black, 0x70 black on light grey. The tests expect this pair when colour
// is not chosen in the setup or the display has none.
constexpr uint8_t mono_back = 0x0F, mono_border = 0x70;

TEST_F(AppTest, TitleScreenInTheBackColour) {
  start();
  expect_text(0, 0, "╔══════════════════════════════════════════════════════════════════════════════╗");
  expect_text(5, 24, "MARLO RADIO PROGRAMMING SOFTWARE");
  expect_text(7, 24, " FOR MR-452/352/252 SERIES RADIO ");
  expect_text(20, 24, "       Hit any key to start.     ");
  // Only the word is looked for, so a new version number does not break the test.
  EXPECT_NE(h.text(11, 24).find("Version"), std::string::npos);
  expect_text(13, 0, "║");
  expect_text(24, 0, "╚══════════════════════════════════════════════════════════════════════════════╝");
  // All 80 columns of all 25 rows are checked, so one cell left in another attribute fails the
  // test.
  for (int row = 0; row < 25; ++row) expect_attr(row, 0, 80, mono_back);
  EXPECT_FALSE(h.cursor_visible());
  EXPECT_FALSE(h.finished());
}

// Each pass starts the program again, because a title screen can be left only once per run.
// Modifiers pressed and let go alone must count as keys here, although they type nothing.
TEST_F(AppTest, AnyKeyLeavesTheTitleEscAndModifierTapsToo) {
  for (int way = 0; way < 5; ++way) {
    SCOPED_TRACE(way);
    start();
    switch (way) {
      case 0: h.esc(); break;
      case 1: h.shift_tap(); break;
      case 2: h.alt_tap(); break;
      case 3: h.ctrl_down(); h.ctrl_up(); break;
      case 4: h.type("q"); break;
    }
    // The base screen: frame and menu bar line, the channel screen's key help.
    expect_text(0, 0, "  File  Model  Edit  Program  Setup");
    expect_text(0, 73, "F1=Help");
    expect_attr(0, 0, 80, mono_border);
    expect_text(1, 0, "╔");
    expect_text(1, 79, "╗");
    expect_text(24, 0, channel_help);
    expect_attr(24, 0, 80, mono_border);
    // The 32 columns from 24 on are just the width of the title line checked in the test above, so
    // a base screen drawn without clearing the title shows up here.
    EXPECT_EQ(h.text(5, 24, 32), std::string(32, ' ')) << "title text left over";
    // The program is still waiting on the channel screen at this point; the run is ended before
    // the next pass starts another.
    h.stop();
  }
}

TEST_F(AppTest, AltFromTheChannelScreenOpensTheMenuBarOnFile) {
  start();
  h.enter();
  h.alt_tap();
  expect_text(0, 0, "│ File │");
  expect_text(24, 0, "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
}

TEST_F(AppTest, ExitWithEnterEndsWithABlankScreenAndWritesTheSetup) {
  start_to_menu();
  h.type("e");
  // The confirmation: Ok highlighted at first.
  expect_text(8, 20, "╔══════════════════════════════════╗");
  expect_text(10, 30, "Return to DOS !");
  expect_text(12, 28, "[ Ok ]    [ Cancel ]");
  expect_text(14, 20, "╚══════════════════════════════════╝");
  // The button line starts at column 28, so its brackets stand at 28, 33, 38 and 47. The highlight
  // covers what is between them: " Ok " is columns 29 to 32. Cancel is checked in three pieces
  // because its hot letter at column 40 has its own attribute: the blank at 39, the C, then "ancel
  // " from 41 to 46.
  expect_attr(12, 29, 4, 0x70);
  expect_attr(12, 39, 1, mono_back);
  expect_attr(12, 40, 1, 0x02);  // hot letter C
  expect_attr(12, 41, 6, mono_back);
  // The box covers rows 8 to 14 and columns 20 to 55. Its shadow lies one row lower and one column
  // to the right, so it shows in row 15 from column 21 and in column 56 from row 9.
  expect_attr(15, 21, 36, 0x00);  // shadow row
  expect_attr(9, 56, 1, 0x00);    // shadow column
  expect_text(24, 0, "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
  // Opening the confirmation must not write anything yet; port.bk appears only after the Ok below.
  EXPECT_TRUE(read_setup().empty());
  h.enter();
  ASSERT_TRUE(h.finished());
  // There was no setup file before this run, so the record written at Exit is made up of defaults
  // alone.
  EXPECT_EQ(read_setup(), default_record());
  // Shutdown leaves a blank screen, the cursor at the top left in its shape.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(h.text(row), std::string(80, ' ')) << row;
  expect_attr(12, 0, 80, 0x07);
  EXPECT_EQ(h.cursor_col(), 0);
  EXPECT_EQ(h.cursor_row(), 0);
  EXPECT_TRUE(h.cursor_visible());
  EXPECT_EQ(h.beeps(), 0) << "no slot was left open";
}

TEST_F(AppTest, ExitConfirmationWaysOfStaying) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing; they are handed the
    // fixture's terminal as an argument instead.
    void (*answer)(Headless&);
    bool menu_open;
  } cases[] = {
      {"Esc: channel screen", [](Headless& h) { h.esc(); }, false},
      {"Right, Enter: File menu", [](Headless& h) { h.right(); h.enter(); }, true},
      {"C: File menu", [](Headless& h) { h.type("c"); }, true},
      {"Alt: File menu", [](Headless& h) { h.alt_tap(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_to_menu();
    h.type("x");
    expect_text(10, 30, "Return to DOS !");
    c.answer(h);
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(h.text(10, 30, 15), std::string(15, ' ')) << "the box went away";
    // Row 11 tells the two outcomes apart. With the File menu back it holds the Exit entry,
    // highlighted again; after Esc it holds the line of channel 4 that the menu had covered.
    if (c.menu_open) {
      expect_text(0, 0, "│ File │");
      expect_text(11, 0, "│ Exit    │");
      expect_attr(11, 2, 7, 0x70);
    } else {
      expect_text(0, 0, "  File  Model");
      expect_text(11, 0, "║    4     ");
      expect_text(24, 0, channel_help);
    }
    EXPECT_TRUE(read_setup().empty());
    h.stop();
  }
}

TEST_F(AppTest, OAnswersOkWhicheverButtonIsHighlighted) {
  start_to_menu();
  h.type("x");
  h.right();
  // The highlight is now on Cancel, columns 39 to 46. The letter below must still choose Ok,
  // unlike Enter, which takes the highlighted button.
  expect_attr(12, 39, 8, 0x70);
  h.type("o");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(read_setup(), default_record());
}

// The setup file is looked for in the current directory, so moving the whole process to another
// directory is enough to make the write at Exit fail. The failure must show the error box and
// leave the program usable, whichever key closes the box.
TEST_F(AppTest, WriteProtectedDirectoryKeepsTheProgramRunning) {
  // /sys refuses new files even to root: the write-protected disk of the PC.
  std::filesystem::current_path("/sys");
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "a key" : "Esc");
    start_to_menu();
    // Start-up and the menu may have sounded already; from here on the count belongs to the error
    // alone.
    h.clear_beeps();
    exit_from_menu();
    EXPECT_FALSE(h.finished());
    expect_text(10, 36, "ERROR !");
    expect_text(12, 26, "Write Protect. Hit any key.");
    EXPECT_EQ(h.beeps(), 2);
    if (way == 0) {
      h.enter();
      expect_text(0, 0, "│ File │");  // back in the File menu
      expect_attr(11, 2, 7, 0x70);
    } else {
      h.esc();
      expect_text(0, 0, "  File  Model");
      expect_text(24, 0, channel_help);
    }
    EXPECT_EQ(h.text(12, 26, 27), std::string(27, ' '));
    EXPECT_FALSE(h.finished());
    // A second try meets the same error, reported again.
    h.alt_tap();
    // Esc went all the way to the channel screen, so the Alt above opens the menu bar for a second
    // try. The beeps are not cleared in between: two for each error make four.
    if (way == 1) {
      exit_from_menu();
      expect_text(12, 26, "Write Protect. Hit any key.");
      EXPECT_EQ(h.beeps(), 4);
    }
    h.stop();
  }
  // The current directory belongs to the process, not to the test, so it is put back for the code
  // that runs afterwards.
  std::filesystem::current_path(dir);
}

TEST_F(AppTest, SetupFileIsReplacedByteForByte) {
  // A colour setup with other paths, on a machine with COM2.
  std::vector<uint8_t> rec(80, 0);
  // The first nine bytes of the 80-byte record. Byte 7 set to 1 asks for colour and byte 8 set to
  // 2 asks for COM2; the seven before them all differ, so two bytes swapped on the way through the
  // program would be noticed.
  const uint8_t head[] = {0, 1, 2, 3, 4, 5, 6, 1, 2};
  std::copy(std::begin(head), std::end(head), rec.begin());
  std::string data = "C:\\RADIOS\\FLEET-2024\\DATA\\X123";  // 30 characters
  std::string help = "C:\\HELP";
  ASSERT_EQ(data.size(), 30u);
  // The data path starts at byte 9 and the help path at byte 40. Thirty characters fill bytes 9 to
  // 38 and leave byte 39 as the closing zero, so this is the longest path that comes back whole.
  std::copy(data.begin(), data.end(), rec.begin() + 9);
  std::copy(help.begin(), help.end(), rec.begin() + 40);
  write_setup(rec);
  // Needed for an unchanged record: with one port only, the COM2 choice is replaced by the
  // default, as the table in the next test shows.
  set_com2(true);
  start_to_menu();
  exit_from_menu();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(read_setup(), rec);
  // Nothing but port.bk is left in the directory (no temporary file).
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    ++files;
    EXPECT_EQ(e.path().filename(), "port.bk");
  }
  EXPECT_EQ(files, 1);
}

// What start-up takes from port.bk, seen in the colours of the screen and in
// the record written back at Exit.
TEST_F(AppTest, SetupFileOfAnyContent) {
  auto colour_rec = [] {
    auto r = default_record();
    r[7] = 1;
    return r;
  };
  auto com2_rec = [] {
    auto r = default_record();
    r[8] = 2;
    return r;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;  // empty vector: no file
    // This flag, not the vector, decides whether port.bk is created: "missing" and "empty" both
    // have an empty vector and differ only here.
    bool exists;
    bool color_display;
    bool com2;
    uint8_t border;                 // attr_border seen on the menu bar line
    std::vector<uint8_t> written;   // port.bk after Exit
  } cases[] = {
      {"missing", {}, false, true, false, mono_border, default_record()},
      {"empty", {}, true, true, false, mono_border, default_record()},
      {"colour on a colour display", colour_rec(), true, true, false, 0x2F, colour_rec()},
      {"colour on a monochrome display", colour_rec(), true, false, false, mono_border, default_record()},
      {"COM2 on one port", com2_rec(), true, true, false, mono_border, default_record()},
      {"COM2 on two ports", com2_rec(), true, true, true, mono_border, com2_rec()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exit in the pass before wrote a port.bk, which would otherwise be read by the "missing"
    // case.
    std::filesystem::remove(dir / "port.bk");
    if (c.exists) write_setup(c.file);
    // The display and the ports are set before the start because start-up checks the record
    // against them. A colour record on a monochrome display gives the monochrome border, and Exit
    // then writes the default back, so the colour choice is lost from the file.
    h.set_color(c.color_display);
    set_com2(c.com2);
    start();
    h.enter();
    expect_attr(0, 0, 80, c.border);
    h.alt_tap();
    exit_from_menu();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(read_setup(), c.written);
  }
}

TEST_F(AppTest, ShortLongAndGarbageSetupFiles) {
  auto colour = default_record();
  colour[7] = 1;
  colour[0] = 4;
  // One byte short of a record. The colour byte at 7 is present and valid, yet the case expects
  // the monochrome border: a short file is refused as a whole.
  std::vector<uint8_t> short_rec(colour.begin(), colour.begin() + 79);
  std::vector<uint8_t> long_rec = colour;
  // Bytes 80 to 299 are 0xFF and must neither spoil the record before them nor be written back.
  long_rec.resize(300, 0xFF);
  std::vector<uint8_t> no_zero(80, 'A');  // valid head, paths without a zero byte
  const uint8_t head[] = {1, 6, 5, 2, 3, 4, 7, 1, 1};
  std::copy(std::begin(head), std::end(head), no_zero.begin());
  std::vector<uint8_t> garbage(80);
  // The values wrap at 256: byte 7 is 7 * 37 + 11 = 270, stored as 14, and byte 8 is 307, stored
  // as 51.
  for (int i = 0; i < 80; ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint8_t> bad_port = colour;
  // The colour byte stays valid, so the monochrome border expected for this case shows that one
  // bad byte rejects the whole record, not just the port.
  bad_port[8] = 0;

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint8_t border;
    std::vector<uint8_t> written;
  } cases[] = {
      {"79 bytes: ignored, colours and paths too", short_rec, mono_border, default_record()},
      {"longer than a record: the first 80 bytes", long_rec, 0x2F, colour},
      {"garbage: defaults", garbage, mono_border, default_record()},
      {"port byte 0: defaults", bad_port, mono_border, default_record()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_setup(c.file);
    start();
    h.enter();
    expect_attr(0, 0, 80, c.border);
    h.alt_tap();
    exit_from_menu();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(read_setup(), c.written);
  }

  // Paths without a zero byte: each is cut at 30 characters.
  write_setup(no_zero);
  start_to_menu();
  exit_from_menu();
  ASSERT_TRUE(h.finished());
  std::vector<uint8_t> want(80, 0);
  std::copy(std::begin(head), std::end(head), want.begin());
  // Bytes 9 to 38 take the 30 characters kept, and byte 39 stays zero. The help path is expected
  // as A:\MARLO, not as the run of A's that the file has at byte 40.
  std::fill(want.begin() + 9, want.begin() + 39, 'A');
  std::string_view help = "A:\\MARLO";
  std::copy(help.begin(), help.end(), want.begin() + 40);
  EXPECT_EQ(read_setup(), want) << "data path cut at 30, the help path that has no start kept";
}

TEST_F(AppTest, SetupFileThatIsADirectoryOrAPipeIsNotRead) {
  std::filesystem::create_directory(dir / "port.bk");
  start();
  h.enter();
  expect_attr(0, 0, 80, mono_border);
  // The run is stopped, not left through Exit, so nothing tries to write port.bk before the
  // directory is swapped for a pipe.
  h.stop();
  std::filesystem::remove(dir / "port.bk");
  ASSERT_EQ(mkfifo((dir / "port.bk").c_str(), 0600), 0);
  start();  // must not wait for a writer
  expect_text(5, 24, "MARLO RADIO PROGRAMMING SOFTWARE");
}

// Exit writes port.bk; one that is a pipe is not a file to replace, and
// opening it to write would wait for a reader that never comes: nothing is
// written and the program ends.
TEST_F(AppTest, SetupFileThatIsAPipeIsNotWrittenAtExit) {
  ASSERT_EQ(mkfifo((dir / "port.bk").c_str(), 0600), 0);
  start_to_menu();
  exit_from_menu();
  EXPECT_TRUE(h.finished());
  // Writing a temporary file and renaming it over port.bk would not wait for a reader, but would
  // leave a regular file here; this check catches that.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "port.bk"));
}

TEST_F(AppTest, AccessCodeMustMatchExactly) {
  struct Case {
    std::vector<std::string> args;
    // Entries expected in the Program menu. They start at row 2 below the top border, so row 4 is
    // either the third entry, Memory map, or the bottom border. The last case has the right code
    // as its second argument, which does not count.
    int items;
  } cases[] = {
      {{}, 2}, {{"7QVZKDRT"}, 3}, {{"7qvzkdrt"}, 2}, {{"7QVZKDRTX"}, 2}, {{"7QVZKDR"}, 2}, {{"x", "7QVZKDRT"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0]);
    start_to_menu(c.args);
    h.left();
    h.left();
    h.left();  // File, Help, Setup, Program
    expect_text(0, 19, "│ Program │");
    if (c.items == 3) {
      expect_text(4, 19, "│ Memory map       │");
      expect_text(5, 19, "└──────────────────┘");
    } else {
      expect_text(4, 19, "└──────────────────┘");
    }
    h.stop();
  }
}

TEST_F(AppTest, AccessCodeIsASetting) {
  // Set before the start, so the run sees it. The two runs that follow show that the setting
  // replaces the built-in code: the old one no longer brings up the third entry, the new one does.
  config().access_code = "OTHER123";
  start_to_menu({"7QVZKDRT"});
  h.left();
  h.left();
  h.left();
  expect_text(4, 19, "└──────────────────┘");
  h.stop();
  start_to_menu({"OTHER123"});
  h.left();
  h.left();
  h.left();
  expect_text(4, 19, "│ Memory map       │");
  h.stop();
  config().access_code = "";
  start_to_menu({""});
  h.left();
  h.left();
  h.left();
  expect_text(4, 19, "└──────────────────┘");
}

}  // namespace
}  // namespace marlo::test
