// The menu bar: the six pull-downs, moving, hot letters, leaving.
#include <string>
#include <vector>

#include "app_fixture.h"
#include "app/menu.h"
#include "radio/radio.h"

namespace marlo::test {
namespace {

// Monochrome roles (no setup file): menus 0Fh, highlight 70h, hot letters
// green (the hot colour would not stand out on 0Fh), shadow 00h.
constexpr uint8_t menu_attr = 0x0F, select_attr = 0x70, hot_attr = 0x02, shadow_attr = 0x00;

struct PullDown {
  const char* name;
  int title_col;
  const char* title;
  int left;
  std::vector<const char*> lines;  // from row 1
  std::vector<int> item_rows;
  std::vector<int> hot_cols;
  int hl_from, hl_to;
};

const std::vector<PullDown>& pulldowns() {
  static const std::vector<PullDown> p = {
      {"File", 0, "│ File │", 0,
       {"├──────┴──┐", "│ New     │", "│ Load    │", "│ Save    │", "│ save As │", "│ Delete  │", "├─────────┤",
        "│ Print   │", "├─────────┤", "│ dOs     │", "│ Exit    │", "└─────────┘"},
       {2, 3, 4, 5, 6, 8, 10, 11}, {2, 2, 2, 7, 2, 2, 3, 2}, 2, 8},
      {"Model", 6, "│ Model │", 6,
       {"├───────┴───────┐", "│ Basic 32ch    │", "│ bAsic 99ch    │", "│ baSic 32ch AN │", "│ basIc 99ch AN │",
        "│ Full  32ch    │", "│ fUll  160ch   │", "└───────────────┘"},
       {2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 8, 9}, 8, 20},
      {"Edit", 13, "│ Edit │", 13,
       {"├──────┴───────────┐", "│ Key Selection    │", "│ Scan Information │", "│ Feature Option   │",
        "│ Embedded Message │", "└──────────────────┘"},
       {2, 3, 4, 5}, {15, 15, 15, 15}, 15, 30},
      {"Program", 19, "│ Program │", 19,
       {"├─────────┴────────┐", "│ Read from radio. │", "│ Write to radio.  │", "└──────────────────┘"},
       {2, 3}, {21, 21}, 21, 36},
      {"Setup", 28, "│ Setup │", 28,
       {"├───────┴────────────┐", "│ Communication port │", "│ Display color      │", "│ Help path          │",
        "└────────────────────┘"},
       {2, 3, 4}, {30, 30, 30}, 30, 47},
      {"Help", 69, "│ F1=Help │", 63,
       {"┌─────┴─────────┤", "│ General help  │", "│ Keyboard help │", "└───────────────┘"},
       {2, 3}, {65, 65}, 65, 77},
  };
  return p;
}

class MenuTest : public AppTest {
 protected:
  // The pull-down p is drawn with item k highlighted, over the base screen.
  void expect_pulldown(const PullDown& p, int k) {
    SCOPED_TRACE(p.name);
    expect_text(0, p.title_col, p.title);
    expect_attr(0, p.title_col, static_cast<int>(cp437(p.title).size()), menu_attr);
    int width = static_cast<int>(cp437(p.lines[0]).size());
    int last = static_cast<int>(p.lines.size());
    for (int i = 0; i < last; ++i) expect_text(i + 1, p.left, p.lines[i]);
    for (size_t i = 0; i < p.item_rows.size(); ++i) {
      int row = p.item_rows[i];
      if (static_cast<int>(i) == k) {
        expect_attr(row, p.hl_from, p.hl_to - p.hl_from + 1, select_attr);
        expect_attr(row, p.hl_from - 1, 1, menu_attr);
        expect_attr(row, p.hl_to + 1, 1, menu_attr);
      } else {
        expect_attr(row, p.hot_cols[i], 1, hot_attr);
        EXPECT_NE(h.text(row, p.hot_cols[i], 1), " ");
        expect_attr(row, p.hl_to, 1, menu_attr);
      }
    }
    // Shadow: a column right of the box from row 2, a row below it.
    int right = p.left + width - 1;
    if (right < 79) {
      expect_attr(2, right + 1, 1, shadow_attr);
      expect_attr(last, right + 1, 1, shadow_attr);
    }
    int count = right < 79 ? width : width - 1;
    expect_attr(last + 1, p.left + 1, count, shadow_attr);
    expect_attr(last + 1, p.left, 1, 0x0F);
  }
};

TEST_F(MenuTest, EveryPullDownWithItsFirstItemHighlighted) {
  start_to_menu();
  for (size_t m = 0; m < pulldowns().size(); ++m) {
    expect_pulldown(pulldowns()[m], 0);
    // The rest of the menu bar line stays.
    if (m == 0) expect_text(0, 8, "Model  Edit  Program  Setup");
    h.right();
    if (m == 0) {
      // File's pull-down is gone: its rows below the Model box show the frame.
      expect_text(11, 0, "║    4     ");
      expect_attr(11, 0, 12, 0x0F);
    }
  }
  expect_pulldown(pulldowns()[0], 0);  // Right on Help opens File
  h.left();
  expect_pulldown(pulldowns()[5], 0);  // Left on File opens Help
}

TEST_F(MenuTest, UpAndDownWrapAroundAndSkipSeparators) {
  start_to_menu();
  const auto& file = pulldowns()[0];
  h.up();
  expect_pulldown(file, 7);  // Up on New: Exit
  h.down();
  expect_pulldown(file, 0);  // Down on Exit: New
  for (int k = 1; k < 8; ++k) {
    h.down();
    expect_pulldown(file, k);
  }
  h.right();  // Model: the current model type, Basic 32ch
  const auto& model = pulldowns()[1];
  expect_pulldown(model, 0);
  h.up();
  expect_pulldown(model, 5);
  h.down();
  expect_pulldown(model, 0);
  h.right();
  h.right();  // Program: two items without the access code
  const auto& program = pulldowns()[3];
  h.down();
  expect_pulldown(program, 1);
  h.down();
  expect_pulldown(program, 0);
  h.up();
  expect_pulldown(program, 1);
  h.type("m");  // Memory map is not offered: nothing happens
  expect_pulldown(program, 1);
  EXPECT_FALSE(h.finished());
}

TEST_F(MenuTest, WithTheAccessCodeProgramHasThreeItems) {
  start_to_menu({"7QVZKDRT"});
  h.left();
  h.left();
  h.left();
  expect_text(4, 19, "│ Memory map       │");
  expect_text(5, 19, "└──────────────────┘");
  expect_attr(4, 21, 1, hot_attr);
  expect_attr(3, 39, 1, shadow_attr);
  expect_attr(5, 39, 1, shadow_attr);
  expect_attr(6, 20, 20, shadow_attr);
  h.up();
  expect_attr(4, 21, 16, select_attr);  // Up on Read: Memory map
  h.down();
  expect_attr(2, 21, 16, select_attr);
  h.type("m");  // the memory map opens; Alt there comes back to the menu
  expect_text(2, 20, "Memory Map  [EEPROM]");
  h.alt_tap();
  expect_attr(4, 21, 16, select_attr);
  expect_text(0, 19, "│ Program │");
}

TEST_F(MenuTest, AKeyThatIsNoHotLetterLeavesTheMenuAsItWas) {
  start_to_menu();
  struct Case {
    int menu;
    const char* keys;
    int item;
  } cases[] = {
      {0, "z", 0}, {5, "z", 0},
  };
  int open = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(pulldowns()[c.menu].name) + " " + c.keys);
    while (open != c.menu) {
      h.right();
      open = (open + 1) % 6;
    }
    h.type(c.keys);
    expect_pulldown(pulldowns()[c.menu], c.item);
    EXPECT_FALSE(h.finished());
  }
}

TEST_F(MenuTest, CommandsStartAtOnceAndEscClosesTheMenuBar) {
  start_to_menu();
  struct Case {
    int menu;
    char letter;
    int item;  // highlighted when the menu bar opens again
  } cases[] = {
      {0, 'n', 0}, {0, 'l', 1}, {0, 's', 2}, {0, 'a', 3}, {0, 'd', 4},
      // The Model menu opens on the model type, which Esc left as it was.
      {1, 'b', 0}, {1, 'a', 0}, {1, 's', 0}, {1, 'i', 0}, {1, 'f', 0}, {1, 'u', 0},
      {2, 'k', 0}, {2, 's', 1}, {2, 'f', 2}, {2, 'e', 3},
      {4, 'c', 0}, {4, 'd', 1}, {4, 'h', 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(pulldowns()[c.menu].name) + " " + c.letter);
    h.esc();
    menu_index = static_cast<uint8_t>(c.menu);  // the program waits for a key meanwhile
    h.alt_tap();
    std::vector<std::string> before;
    for (int row = 0; row < 25; ++row) before.push_back(h.text(row));
    h.type(std::string(1, c.letter));
    bool changed = false;
    for (int row = 0; row < 25; ++row) changed = changed || h.text(row) != before[row];
    EXPECT_TRUE(changed) << "the command showed something";
    // Esc in the command is the main screen: the menu bar closes too.
    for (int i = 0; i < 4 && h.text(24, 0, static_cast<int>(channel_help.size())) != channel_help; ++i) h.esc();
    expect_text(0, 0, "  File  Model");
    expect_text(24, 0, channel_help);
    h.alt_tap();
    expect_pulldown(pulldowns()[c.menu], c.item);
  }
  h.esc();
  menu_index = 0;
  h.alt_tap();
  // A command left with Alt comes back to the open menu as it was.
  h.type("n");
  h.alt_tap();
  expect_pulldown(pulldowns()[0], 0);
  expect_text(24, 0, "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
}

TEST_F(MenuTest, ModelMenuOpensOnTheModelType) {
  start_to_menu();
  h.right();
  const auto& model = pulldowns()[1];
  expect_pulldown(model, 0);
  h.down();
  h.down();
  expect_pulldown(model, 2);
  h.esc();
  h.alt_tap();
  expect_pulldown(model, 0);  // reopened on the model type
  // Another model type in force (the program waits for a key meanwhile).
  h.esc();
  edit.model_type = MODEL_FULL_32;
  h.alt_tap();
  expect_pulldown(model, 4);
  h.left();
  h.right();
  expect_pulldown(model, 4);
  h.right();
  expect_pulldown(pulldowns()[2], 0);  // other menus open on their first item
}

TEST_F(MenuTest, EscAndAltLeaveAndTheMenuIsRememberedForNextTime) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "Esc" : "Alt");
    start();
    h.enter();
    std::vector<std::string> screen;
    std::vector<uint8_t> attrs;
    for (int row = 1; row < 24; ++row) {
      screen.push_back(h.text(row));
      for (int col = 0; col < 80; ++col) attrs.push_back(h.attr_at(col, row));
    }
    h.alt_tap();
    h.right();
    h.right();
    h.down();
    h.down();  // Edit, Feature Option
    if (way == 0)
      h.esc();
    else
      h.alt_tap();
    // The channel screen again, exactly as before the menu was opened.
    expect_text(0, 0, "  File  Model  Edit  Program  Setup");
    expect_attr(0, 0, 80, 0x70);
    for (int row = 1; row < 24; ++row) {
      EXPECT_EQ(h.text(row), screen[row - 1]) << row;
      for (int col = 0; col < 80; ++col) EXPECT_EQ(h.attr_at(col, row), attrs[(row - 1) * 80 + col]) << row << "," << col;
    }
    expect_text(24, 0, channel_help);
    h.alt_tap();
    expect_pulldown(pulldowns()[2], 2);
    h.stop();
  }
}

TEST_F(MenuTest, F1InTheHelpMenuChangesNothingElsewhereTheMenuStays) {
  start_to_menu();
  h.left();
  std::vector<std::string> before;
  for (int row = 0; row < 25; ++row) before.push_back(h.text(row));
  int beeps = h.beeps();
  h.fkey(1);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(h.text(row), before[row]) << row;
  expect_pulldown(pulldowns()[5], 0);
  EXPECT_EQ(h.beeps(), beeps);
  h.right();
  h.fkey(1);  // File: the help viewer, here without a help file
  EXPECT_NE(h.text(12).find("Hit any key."), std::string::npos) << h.text(12);
  h.enter();  // back to the menu as it was
  expect_pulldown(pulldowns()[0], 0);
  h.down();
  expect_pulldown(pulldowns()[0], 1);
}

TEST_F(MenuTest, KeysWithoutAMeaningAreIgnored) {
  start_to_menu();
  h.pgdn();
  h.home();
  h.type("7");
  h.fkey(5);
  h.ctrl_fkey(3);
  expect_pulldown(pulldowns()[0], 0);
  EXPECT_FALSE(h.finished());
}

TEST_F(MenuTest, DosShellClosesTheMenuAndRestoresTheChannelScreen) {
  start();
  h.enter();
  std::vector<std::string> before;
  for (int row = 1; row < 12; ++row) before.push_back(h.text(row, 1, 20));
  h.alt_tap();
  h.type("o");
  EXPECT_FALSE(h.finished());
  EXPECT_FALSE(h.suspended());
  expect_text(0, 0, "  File  Model  Edit  Program  Setup");
  for (int row = 1; row < 12; ++row) EXPECT_EQ(h.text(row, 1, 20), before[row - 1]) << row;
  expect_text(24, 0, channel_help);
  h.alt_tap();
  expect_pulldown(pulldowns()[0], 6);  // the menu is remembered on dOs
  exit_from_menu();
  EXPECT_TRUE(h.finished());
}

TEST_F(MenuTest, ColoursOfTheSetupFile) {
  auto rec = default_record();
  rec[7] = 1;  // colour: c2 5 Magenta highlight, c3 2 Green border, c4 3 Cyan menus
  write_setup(rec);
  start_to_menu();
  expect_attr(0, 8, 72, 0x2F);
  expect_attr(0, 0, 8, 0x3F);
  expect_attr(2, 2, 7, 0x5F);
  expect_attr(3, 2, 1, 0x3E);  // hot letter: yellow on cyan
  expect_attr(3, 3, 1, 0x3F);
  expect_attr(2, 11, 1, 0x01);
  expect_attr(13, 1, 11, 0x01);
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

// The colours chosen in the Display color dialog reach the pictures the menu
// bar keeps: the channel screen and the open pull-down come back in them.
TEST_F(MenuTest, NewColoursReachThePicturesUnderTheMenu) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "Esc: channel screen" : "Alt: Setup menu");
    start_to_menu();
    h.left();
    h.left();  // Setup
    h.type("d");
    h.type("c");  // Color, with the default colours: back 1, border 2, menus 3
    if (way == 0) {
      h.esc();
      expect_text(24, 0, channel_help);
    } else {
      h.alt_tap();
      h.alt_tap();  // the roles, then the mode box
      expect_text(0, 28, "│ Setup │");
      expect_attr(0, 28, 9, 0x3F);
      expect_attr(3, 30, 18, 0x5F);  // Display color highlighted
      expect_attr(6, 29, 22, 0x01);  // shadow below the box
      h.esc();
    }
    expect_attr(0, 0, 80, 0x2F);
    // The cursor's channel number on row 8 is in the highlight colour.
    for (int row = 1; row < 24; ++row) {
      if (row == 8) {
        expect_attr(8, 0, 4, 0x1F);
        expect_attr(8, 4, 2, 0x5F);
        expect_attr(8, 6, 74, 0x1F);
      } else {
        expect_attr(row, 0, 80, 0x1F);
      }
    }
    expect_attr(24, 0, 80, 0x2F);
    // Exit keeps the colour mode in the setup file.
    h.alt_tap();
    h.right();
    h.right();  // Setup, Help, File
    exit_from_menu();
    ASSERT_TRUE(h.finished());
    auto want = default_record();
    want[7] = 1;
    EXPECT_EQ(read_setup(), want);
  }
}

}  // namespace
}  // namespace marlo::test
