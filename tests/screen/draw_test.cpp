// Drawing into screen slots: texts, attributes, shadows, scrolling.
#include <string>

#include "console/fixture.h"

namespace marlo {
namespace {

// Draws into an open slot over a known screen: character '.', attribute 07h.
class DrawTest : public ConsoleTest {
 protected:
  // The fill comes first because save_scr copies the screen as it stands, and the slot has to
  // start as dots in 07h.
  void SetUp() override {
    ConsoleTest::SetUp();
    fill_screen('.', 0x07);
    save_scr(s);
  }
  // A row takes 160 bytes, two for each cell with the character first. Column 5 of row 2 is at 160
  // * 2 + 2 * 5 = 330 and its attribute at 331. The slot must be open, as a closed one has no
  // buffer.
  static uint8_t ch(int col, int row) { return slot_buf(s)[160 * row + 2 * col]; }
  static uint8_t at(int col, int row) { return slot_buf(s)[160 * row + 2 * col + 1]; }
  static std::string row_text(int row, int col, int n) {
    std::string t;
    for (int c = col; c < col + n; ++c) t.push_back(static_cast<char>(ch(c, row)));
    return t;
  }
  // Puts a distinct character in every cell of the slot.
  static void number_cells() {
    // The letter depends on the row alone, 'A' on row 0 to 'Y' on row 24, so a letter read back
    // tells which row it came from. Attributes are left as they were.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) slot_buf(s)[160 * r + 2 * c] = static_cast<uint8_t>('A' + r);
  }
  static constexpr int s = 31;
};

// char_dsp derives the letter's attribute from its field's: the high digit, the background, stays
// and the low digit changes. The same 0x70 gives 0x7E in colour and 0x7F in monochrome, so each
// case sets the mode before it draws.
TEST_F(DrawTest, HotLetterStandsOutFromItsField) {
  const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
  struct Case {
    bool colour;
    uint8_t attr, want;
  };
  const Case cases[] = {
      {true, 0x2E, 0x21},   // yellow on green: blue
      {true, 0x1E, 0x12},   // yellow on blue: green
      {true, 0x1F, 0x1E},   // white on blue: yellow
      {true, 0x70, 0x7E},
      {false, 0x70, 0x7F},  // monochrome: bright
      {false, 0x0F, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    if (c.colour)
      set_setup_colors(colours);
    else
      set_mono_colors();
    char_dsp(s, 5, 2, c.attr, 'F');
    EXPECT_EQ(ch(5, 2), 'F');
    EXPECT_EQ(at(5, 2), c.want);
  }
}

TEST_F(DrawTest, ColorLineDrawsEndsAndMiddle) {
  // The three characters are left end, middle and right end, and the width counts both ends. Width
  // 2 therefore has no middle, and width 5 below repeats it 5 - 2 = 3 times.
  color_line(s, 10, 3, 0x1F, "\xDA\xC4\xBF", 2);
  EXPECT_EQ(row_text(3, 9, 4), ".\xDA\xBF.");
  EXPECT_EQ(at(10, 3), 0x1F);
  EXPECT_EQ(at(12, 3), 0x07);

  color_line(s, 10, 4, 0x1F, "\xB3 \xB3", 5);
  EXPECT_EQ(row_text(4, 9, 7), ".\xB3   \xB3.");

  color_line(s, 0, 6, 0x4F, "<=>", 80);
  EXPECT_EQ(row_text(6, 0, 80), "<" + std::string(78, '=') + ">");
  EXPECT_EQ(at(79, 6), 0x4F);
  EXPECT_EQ(ch(0, 7), '.') << "the next row is untouched";

  string_line(s, 20, 8, "[-]", 4);
  EXPECT_EQ(row_text(8, 20, 4), "[--]");
  EXPECT_EQ(at(21, 8), 0x07) << "string_line keeps attributes";
}

TEST_F(DrawTest, TextsAndAttributes) {
  string_dsp(s, 3, 1, "Save");
  EXPECT_EQ(row_text(1, 2, 6), ".Save.");
  EXPECT_EQ(at(3, 1), 0x07);
  // The length 7 is spelled out because a view made from the bare literal would itself stop at the
  // zero byte, and color_dsp's own stop would go untested.
  color_dsp(s, 3, 2, 0x70, std::string_view("Ok\0junk", 7));
  EXPECT_EQ(row_text(2, 2, 4), ".Ok.") << "a text ends at its zero byte";
  EXPECT_EQ(at(4, 2), 0x70);
  EXPECT_EQ(at(5, 2), 0x07);
  color(s, 10, 1, 0x30, 3);
  EXPECT_EQ(ch(10, 1), '.');
  EXPECT_EQ(at(12, 1), 0x30);
  EXPECT_EQ(at(13, 1), 0x07);
}

// shadow_dsp runs along a row and shadow_row down a column, each from a first cell for a count of
// cells: 3 from column 5 covers 5 to 7, 4 from row 2 covers 2 to 5.
TEST_F(DrawTest, ShadowsRightAndDown) {
  const uint8_t colours[7] = {1, 1, 1, 1, 1, 1, 1};
  set_setup_colors(colours);
  shadow_dsp(s, 5, 10, 3);
  EXPECT_EQ(at(4, 10), 0x07);
  EXPECT_EQ(at(5, 10), 0x01);
  EXPECT_EQ(at(7, 10), 0x01);
  EXPECT_EQ(at(8, 10), 0x07);
  shadow_row(s, 30, 2, 4);
  EXPECT_EQ(at(30, 1), 0x07);
  EXPECT_EQ(at(30, 2), 0x01);
  EXPECT_EQ(at(30, 5), 0x01);
  EXPECT_EQ(at(30, 6), 0x07);
  EXPECT_EQ(ch(30, 3), '.');
  set_mono_colors();
  shadow_dsp(s, 0, 0, 1);
  EXPECT_EQ(at(0, 0), 0x00);
}

TEST_F(DrawTest, ScrollMovesCharactersOnly) {
  number_cells();
  // Row 5 alone gets 0x4E. If attributes moved with the characters, row 5 would take 07h from row
  // 6 and the check below would fail.
  color(s, 0, 5, 0x4E, 80);
  scroll_up(s, 10, 3, 20, 6);  // rows 3..5 take the row below; row 6 stays
  EXPECT_EQ(ch(10, 3), 'E');
  EXPECT_EQ(ch(19, 5), 'G');
  EXPECT_EQ(ch(10, 6), 'G') << "the bottom row keeps its characters";
  EXPECT_EQ(ch(20, 3), 'D') << "the right column is outside";
  EXPECT_EQ(ch(9, 3), 'D');
  EXPECT_EQ(at(10, 5), 0x4E) << "attributes stay";

  number_cells();
  // Row 12 has to be filled before row 11 is overwritten. Copied from the top down, row 11 would
  // already hold 'K' and row 12 would end as 'K' instead of 'L'.
  scroll_dn(s, 0, 10, 80, 12);  // rows 12 and 11 take the row above
  EXPECT_EQ(ch(0, 12), 'L');
  EXPECT_EQ(ch(79, 11), 'K');
  EXPECT_EQ(ch(0, 10), 'K');
  EXPECT_EQ(ch(0, 13), 'N');

  number_cells();
  // With top and bottom both 7 the box has no second row to copy from, so the row keeps its 'H'
  // either way.
  scroll_up(s, 0, 7, 80, 7);
  scroll_dn(s, 0, 7, 80, 7);
  for (int c = 0; c < 80; ++c) ASSERT_EQ(ch(c, 7), 'H');
}

TEST_F(DrawTest, ScrollColorClearsTheWholeBufferAndScrollColor2OnlyRows1To23) {
  // The 5 cells after the screen hold something before.
  for (int i = 4000; i < video_bytes; ++i) slot_buf(s)[i] = 'X';
  const uint8_t colours[7] = {3, 0, 0, 0, 0, 0, 0};
  set_setup_colors(colours);
  scroll_color(s);
  for (int i = 0; i < video_bytes; i += 2) {
    ASSERT_EQ(slot_buf(s)[i], 0) << i;
    ASSERT_EQ(slot_buf(s)[i + 1], 0x3F) << i;
  }
  number_cells();
  // 2000 cells are 80 * 25, so the run crosses the row ends and covers the screen. It clears the
  // 0x3F left by scroll_color, which would hide what scroll_color2 changes.
  color(s, 0, 0, 0x07, 2000);
  scroll_color2(s);
  EXPECT_EQ(at(79, 0), 0x07);
  EXPECT_EQ(at(0, 1), 0x3F);
  EXPECT_EQ(at(79, 23), 0x3F);
  EXPECT_EQ(at(0, 24), 0x07);
  EXPECT_EQ(ch(0, 1), 'B');
}

TEST_F(DrawTest, FrameAroundTheScreen) {
  color(s, 0, 0, 0x1F, 2000);
  // The frame writes characters and no attributes: the dots inside become blanks, while the 0x1F
  // set beforehand stays.
  frame(s);
  EXPECT_EQ(row_text(0, 0, 80), "\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int r = 1; r <= 23; ++r) ASSERT_EQ(row_text(r, 0, 80), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(row_text(24, 0, 80), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(at(40, 12), 0x1F);
}

// The seven colours differ, so an expected value shows which entry a role takes: attr_input has
// the second as background, 2 with F giving 0x2F. The two message roles share the sixth and differ
// in foreground.
TEST_F(DrawTest, ColourRoles) {
  const uint8_t c[7] = {1, 2, 3, 4, 5, 6, 7};
  set_setup_colors(c);
  EXPECT_EQ(attr_back, 0x1F);
  EXPECT_EQ(attr_hot, 14);
  EXPECT_EQ(attr_input, 0x2F);
  EXPECT_EQ(attr_select, 0x3F);
  EXPECT_EQ(attr_border, 0x4F);
  EXPECT_EQ(attr_menu, 0x5F);
  EXPECT_EQ(attr_msg_red, 0x6C);
  EXPECT_EQ(attr_msg_yel, 0x6E);
  EXPECT_EQ(attr_window, 0x7F);
  EXPECT_EQ(attr_back2, 0x1F);
  EXPECT_EQ(attr_shadow, 0x01);
  set_mono_colors();
  EXPECT_EQ(attr_back, 0x0F);
  EXPECT_EQ(attr_hot, 15);
  EXPECT_EQ(attr_input, 0x70);
  EXPECT_EQ(attr_select, 0x70);
  EXPECT_EQ(attr_border, 0x70);
  EXPECT_EQ(attr_menu, 0x0F);
  EXPECT_EQ(attr_msg_red, 0x0F);
  EXPECT_EQ(attr_msg_yel, 0x0F);
  EXPECT_EQ(attr_window, 0x0F);
  EXPECT_EQ(attr_back2, 0x0F);
  EXPECT_EQ(attr_shadow, 0x00);
}

// The text starts at byte 160 * 24 + 2 * 78 = 3996. A and B fill the last two screen cells, C to G
// the five cells behind them, and H to P find no room. No error report is made, hence no beeps.
TEST_F(DrawTest, DrawingPastTheBufferIsDropped) {
  color_dsp(s, 78, 24, 0x1F, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(ch(78, 24), 'A');
  EXPECT_EQ(slot_buf(s)[4000], 'C');  // into the 5 cells after the screen
  EXPECT_EQ(slot_buf(s)[4008], 'G');
  EXPECT_EQ(h.beeps(), 0);
}

}  // namespace
}  // namespace marlo
