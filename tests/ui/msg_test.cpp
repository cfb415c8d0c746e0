// The message boxes: every text inside its frame, colours and shadows.
#include "ui/msg.h"

#include <functional>

#include "ui/field.h"
#include "ui_fixture.h"

namespace marlo::test {
namespace {

// A row of a double-framed box as it shows: the edges and, inside, the texts
// at their screen columns.
std::string box_row(int left, int width, std::initializer_list<std::pair<int, std::string>> texts) {
  // width counts both frame characters, so the inside is two less; \xBA is the double vertical
  // line in code page 437.
  std::string row = "\xBA" + std::string(static_cast<size_t>(width - 2), ' ') + "\xBA";
  // Columns are screen columns: 36 in a box at 20 becomes index 16. As many characters are
  // replaced as put in, so a text that fits keeps the row at its width.
  for (const auto& [col, text] : texts) row.replace(static_cast<size_t>(col - left), text.size(), text);
  return row;
}
std::string box_edge(int width, bool top) {
  return std::string(top ? "\xC9" : "\xC8") + std::string(static_cast<size_t>(width - 2), '\xCD') + (top ? "\xBB" : "\xBC");
}

// A std::function holds both the plain builders and the lambdas that fix an argument, so one loop
// can build each box in the table.
struct Catalogue {
  const char* name;
  std::function<Box()> build;
};

// A builder that takes an argument has a row for each variant listed, since its texts depend on
// it. A new box has its geometry checked only once it has a row here.
const Catalogue catalogue[] = {
    {"file_not_found", msg_file_not_found_box},
    {"disk_full", msg_disk_full_box},
    {"input_drive", msg_input_drive_box},
    {"path_not_found", msg_path_not_found_box},
    {"disk_error_1", [] { return msg_disk_error_box(1); }},
    {"disk_error_2", [] { return msg_disk_error_box(2); }},
    {"printer_not_ready", msg_printer_not_ready_box},
    {"no_key_0", [] { return msg_no_key_box(0); }},
    {"no_key_1", [] { return msg_no_key_box(1); }},
    {"opt_key_unassigned", msg_opt_key_unassigned_box},
    {"no_com2", msg_no_com2_box},
    {"help_not_found", msg_help_not_found_box},
    {"no_memory_0", [] { return msg_no_memory_box(0); }},
    {"no_memory_1", [] { return msg_no_memory_box(1); }},
    {"loading_help", msg_loading_help_box},
    {"mono_display", msg_mono_display_box},
    {"no_home_channel", msg_no_home_channel_box},
    {"no_priority_channel_1", [] { return msg_no_priority_channel_box(1); }},
    {"no_priority_channel_2", [] { return msg_no_priority_channel_box(2); }},
    {"no_priority_channel_3", [] { return msg_no_priority_channel_box(3); }},
    {"now_printing", msg_now_printing_box},
    {"print_complete", msg_print_complete_box},
    {"write_warning_3", [] { return msg_write_warning_box(-3); }},
    {"write_warning_4", [] { return msg_write_warning_box(-4); }},
    {"link_error_3", [] { return msg_link_error_box(-3); }},
    {"link_error_1", [] { return msg_link_error_box(-1); }},
    {"transfer_done_0", [] { return msg_transfer_done_box(0); }},
    {"transfer_done_1", [] { return msg_transfer_done_box(1); }},
};

using MsgBoxes = UiTest;

// Every text and button of every box stands inside its frame, and the box
// with its shadow fits the screen: a wrong column in the catalogue shows here.
TEST_F(MsgBoxes, EveryTextStandsInsideItsFrame) {
  for (const Catalogue& c : catalogue) {
    SCOPED_TRACE(c.name);
    const Box b = c.build();
    // left + width is the shadow's column, one right of the frame, and 79 is the last on the
    // screen; the next check does the same for the shadow's row and 24.
    EXPECT_LE(b.left + b.width, 79);
    EXPECT_LE(b.top + b.height, 24);
    EXPECT_FALSE(b.texts.empty());
    for (const BoxText& t : b.texts) {
      SCOPED_TRACE(t.text);
      EXPECT_GT(t.row, b.top);
      EXPECT_LT(t.row, b.top + b.height - 1);
      EXPECT_GT(t.col, b.left);
      // col + size is the column after the last character, so it may equal the right frame's
      // column but not pass it.
      EXPECT_LE(t.col + static_cast<int>(t.text.size()), b.left + b.width - 1);
      if (t.text == "ERROR !" || t.text == "WARNING !") {
        // Headings stand two rows below the top edge: a box at 8 has its heading in row 10.
        EXPECT_EQ(t.row, b.top + 2);
      }
    }
    // A negative row marks a box without buttons.
    if (b.buttons.row >= 0) {
      const BoxButtons& k = b.buttons;
      // Each button takes four cells beyond its label, and gap separates the two; end is the first
      // column after the second button.
      const int end = k.col + static_cast<int>(k.first.size() + 4 + k.second.size() + 4) + k.gap;
      EXPECT_GT(k.row, b.top);
      EXPECT_LT(k.row, b.top + b.height - 1);
      EXPECT_GT(k.col, b.left);
      EXPECT_LE(end, b.left + b.width - 1);
    }
  }
}

TEST_F(MsgBoxes, FileNotFoundIsARedBoxWithItsShadow) {
  h.run([] { msg_file_not_found(); });
  // The box asks for a key but the call does not wait for one: it draws, beeps and returns.
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.text(8, 20, 40), box_edge(40, true));
  EXPECT_EQ(h.text(9, 20, 40), box_row(20, 40, {}));
  EXPECT_EQ(h.text(10, 20, 40), box_row(20, 40, {{36, "ERROR !"}}));
  EXPECT_EQ(h.text(11, 20, 40), box_row(20, 40, {}));
  EXPECT_EQ(h.text(12, 20, 40), box_row(20, 40, {{26, "File not found. Hit any key."}}));
  EXPECT_EQ(h.text(13, 20, 40), box_row(20, 40, {}));
  EXPECT_EQ(h.text(14, 20, 40), box_edge(40, false));
  for (int r = 8; r <= 14; ++r)
    for (int c = 20; c < 60; ++c) ASSERT_EQ(h.attr_at(c, r), attr_msg_red) << c << "," << r;
  // Shadow: the column right of the box from its second row, the row below
  // from its second column to the column right of it.
  EXPECT_EQ(h.attr_at(60, 8), 0);
  for (int r = 9; r <= 14; ++r) EXPECT_EQ(h.attr_at(60, r), attr_shadow) << r;
  // Attribute 0 means a cell nothing has drawn on: the corners left out of the shadow.
  EXPECT_EQ(h.attr_at(20, 15), 0);
  for (int c = 21; c <= 60; ++c) EXPECT_EQ(h.attr_at(c, 15), attr_shadow) << c;
  EXPECT_EQ(h.attr_at(61, 15), 0);
  EXPECT_EQ(h.attr_at(60, 16), 0);
}

TEST_F(MsgBoxes, DiskErrorSaysWhich) {
  h.run([] { msg_disk_error(1); });
  EXPECT_EQ(h.text(12, 26, 27), "Write Protect. Hit any key.");
  // Drawn over the first box with no reset between; this text is two characters longer and starts
  // one column further left, at 25.
  h.run([] { msg_disk_error(2); });
  EXPECT_EQ(h.text(12, 25, 29), "Disk not insert. Hit any key.");
  EXPECT_EQ(h.text(12, 54, 1), " ");  // nothing of the longer text left
  EXPECT_EQ(h.beeps(), 0);            // the callers beep
}

TEST_F(MsgBoxes, PathNotFoundShowsThePathTyped) {
  // The box takes the path from input_buf, so the buffer has to be filled before the call.
  set_input("A:\\NOWHERE");
  h.run([] { msg_path_not_found(); });
  EXPECT_EQ(h.text(14, 24, 32), "[ A:\\NOWHERE                   ]");
  EXPECT_EQ(h.text(13, 34, 12), "Hit any key.");
  EXPECT_EQ(h.text(16, 20, 40), box_edge(40, false));
  // A text longer than the field stops before the closing bracket.
  set_input(std::string(60, 'X'));
  h.run([] { msg_path_not_found(); });
  // Two cells for the opening bracket and space, 29 of the 60 characters and the closing bracket
  // make 32.
  EXPECT_EQ(h.text(14, 24, 32), "[ " + std::string(29, 'X') + "]");
  EXPECT_EQ(h.text(15, 20, 40), box_row(20, 40, {}));
}

TEST_F(MsgBoxes, BlinkingTextsCarryTheBlinkBit) {
  h.run([] { msg_loading_help(); });
  EXPECT_EQ(h.text(10, 22, 38), "Please wait for loading the HELP file.");
  // 0x80 is the blink bit of a text attribute; it is set where the text starts but not on the
  // blank at column 21 before it.
  EXPECT_EQ(h.attr_at(22, 10), attr_window | 0x80);
  EXPECT_EQ(h.attr_at(21, 10), attr_window);
  h.run([] {
    // msg_now_printing draws into the slot it is given, so the caller opens it first and load_scr
    // then shows it.
    save_scr(54);
    msg_now_printing(54);
    load_scr(54);
  });
  EXPECT_EQ(h.text(15, 38, 13), "Now Printing.");
  EXPECT_EQ(h.attr_at(38, 15), attr_window | 0x80);
  EXPECT_EQ(h.text(13, 27, 36), box_edge(36, true));
}

TEST_F(MsgBoxes, PriorityChannelVariants) {
  h.run([] { msg_no_priority_channel(3); });
  EXPECT_EQ(h.text(13, 20, 40), box_row(20, 40, {{23, "Priority1, 2 Ch is not programmed."}}));
  EXPECT_EQ(h.text(11, 36, 7), "ERROR !");
  EXPECT_EQ(h.text(18, 20, 40), box_edge(40, false));
}

TEST_F(MsgBoxes, TransferDoneBeepsOnce) {
  h.run([] {
    save_scr(96);
    msg_transfer_done(96, 1);
    load_scr(96);
  });
  EXPECT_EQ(h.beeps(), 1);
  EXPECT_EQ(h.text(11, 20, 41), box_row(20, 41, {{29, "Done Writing The PC Data."}}));
  EXPECT_EQ(h.text(13, 35, 12), "Hit any key.");
}

struct LineCase {
  std::function<void()> show;
  std::string line;
};

TEST_F(MsgBoxes, OneLineErrorsFillRow24AndWaitForAKey) {
  const LineCase cases[] = {
      {[] { line_error_freq(0); },
       std::string(14, ' ') + "ERROR ! First input RX Frequency data. Hit any key." + std::string(15, ' ')},
      {[] { line_error_freq(1); }, std::string(23, ' ') + "ERROR ! Invalid Data. Hit any key." + std::string(23, ' ')},
      {[] { line_error_tx_first(); },
       std::string(14, ' ') + "ERROR ! First input TX Frequency data. Hit any key." + std::string(15, ' ')},
      {[] { line_error_no_scrambler(); },
       std::string(13, ' ') + "ERROR ! There is no VOICE SCRAMBLER UNIT. Hit any key." + std::string(13, ' ')},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Checks the table's own padding, such as 14 + 51 + 15 = 80, before it is used against the
    // screen.
    ASSERT_EQ(c.line.size(), 80u);
    h.run([] {
      save_scr(0);
      // Fills the row with # first, so a cell the message leaves out would show up.
      color_dsp(0, 0, 24, attr_border, std::string(80, '#'));
      load_scr(0);
    });
    h.run(c.show);
    // Unlike the file-not-found box, these calls wait for the key themselves.
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(h.text(24), c.line);
    for (int col = 0; col < 80; ++col) ASSERT_EQ(h.attr_at(col, 24), attr_msg_red) << col;
    h.esc();
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
  }
}

TEST_F(MsgBoxes, UnknownFrequencyErrorDrawsNothingButWaits) {
  h.run([] { line_error_freq(7); });
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(h.attr_at(0, 24), 0);
  h.enter();
  EXPECT_TRUE(h.finished());
  // Enter ends the wait here yet key_code reads KEY_ALT, where Esc in the test above is passed on
  // as KEY_ESC.
  EXPECT_EQ(key_code, KEY_ALT);
}

TEST_F(MsgBoxes, ProgressWindowGrowsWithTheBlocks) {
  h.run([] {
    save_scr(96);
    progress_open(96, 0);
    load_scr(96);
  });
  EXPECT_EQ(h.text(8, 27, 36), box_edge(36, true));
  EXPECT_EQ(h.text(9, 27, 36), box_row(27, 36, {{38, "Now Data Reading."}}));
  EXPECT_EQ(h.attr_at(38, 9), attr_window | 0x80);
  EXPECT_EQ(h.text(10, 27, 36), "\xC7" + std::string(34, '\xC4') + "\xB6");
  EXPECT_EQ(h.text(11, 27, 36), box_row(27, 36, {{29, "Block"}, {60, "%"}}));
  EXPECT_EQ(h.text(12, 27, 36), box_row(27, 36, {{29, std::string(32, '\xB0')}}));
  EXPECT_EQ(h.text(13, 27, 36), box_edge(36, false));
  EXPECT_EQ(h.attr_at(63, 9), attr_shadow);
  EXPECT_EQ(h.attr_at(28, 14), attr_shadow);

  // The arguments are the total and the part done, with 128 to a block: 16 of 32 blocks are 50
  // percent and fill 16 of the bar's 32 cells.
  h.run([] { progress_update(32 * 128, 16 * 128); });
  EXPECT_EQ(h.text(11, 34, 3), " 16");
  EXPECT_EQ(h.text(11, 56, 3), " 50");
  EXPECT_EQ(h.text(12, 29, 32), std::string(16, '\xDB') + std::string(16, '\xB0'));
  h.run([] { progress_update(32 * 128, 32 * 128); });
  EXPECT_EQ(h.text(11, 34, 3), " 32");
  EXPECT_EQ(h.text(11, 56, 3), "100");
  EXPECT_EQ(h.text(12, 27, 36), box_row(27, 36, {{29, std::string(32, '\xDB')}}));
}

TEST_F(MsgBoxes, ProgressNeverRunsPastItsBar) {
  h.run([] {
    save_scr(96);
    progress_open(96, 1);
    load_scr(96);
    // A total of 0 must not be divided by; it shows block 0 and 0 percent.
    progress_update(0, 0);
  });
  EXPECT_EQ(h.text(9, 38, 17), "Now Data Writing.");
  EXPECT_EQ(h.text(11, 34, 3), "  0");
  EXPECT_EQ(h.text(11, 56, 3), "  0");
  // 9 blocks out of 4 would be 225 percent and 72 cells; they are held at 100 percent and 32
  // cells, so the right frame stays whole.
  h.run([] { progress_update(4 * 128, 9 * 128); });
  EXPECT_EQ(h.text(11, 56, 3), "100");
  EXPECT_EQ(h.text(12, 27, 36), box_row(27, 36, {{29, std::string(32, '\xDB')}}));
}

}  // namespace
}  // namespace marlo::test
