// The cursor over the columns, the rows, the pages and the groups.
#include <vector>

#include "channels/channel_fixture.h"
#include "channels/channel_ops.h"
#include "screen/screen.h"

namespace marlo::test {
namespace {

TEST_F(ChannelTest, EveryModelTypeNumbersItsRowsPagesAndGroups) {
  struct Case {
    uint8_t type;
    const char* name;
    const char* last_top;     // channel number on row 8 after End
    const char* last_group;   // group number after End ("" on Basic models)
    bool names;
  } cases[] = {
      {MODEL_BASIC_32, "Basic 32ch    ", "17", "", false},  {MODEL_BASIC_99, "Basic 99ch    ", "84", "", false},
      {MODEL_BASIC_32_AN, "Basic 32ch AN ", "17", "", true}, {MODEL_BASIC_99_AN, "Basic 99ch AN ", "84", "", true},
      {MODEL_FULL_32, "Full 32ch     ", " 1", " 2", true},   {MODEL_FULL_160, "Full 160ch    ", " 1", "10", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_with(Set{c.type});
    expect_text(2, 2, c.name);
    expect_text(6, 52, c.names ? "  CH  " : "      ");
    expect_text(7, 52, c.names ? "  Name" : "      ");
    expect_text(8, 4, " 1");
    h.end();
    expect_text(8, 4, c.last_top);
    expect_text(23, 4, *c.last_group ? "16" : channel_count(c.type) == 32 ? "32" : "99");
    if (*c.last_group) expect_text(5, 6, c.last_group);
    expect_attr(23, 4, 2, attr_select);
    expect_attr(8, 4, 2, attr_back);
    h.home();
    expect_text(8, 4, " 1");
    expect_attr(8, 4, 2, attr_select);
    EXPECT_EQ(edit.current_channel, 0);
    h.stop();
  }
}

TEST_F(ChannelTest, RightAndLeftFollowTheColumnOrder) {
  struct Case {
    const char* name;
    Set set;
    uint8_t selectable;
    int start;          // column the moves start from (reached with Right from Receive)
    const char* keys;   // R or L
    std::vector<int> cols;
  } cases[] = {
      {"no names, no scrambler", Set{}, 0, 1, "RRRRRR", {2, 3, 4, 5, 6, 1}},
      {"no names, no scrambler, left", Set{}, 0, 1, "LL", {6, 5}},
      {"labels, W/N, scrambler", Set{MODEL_BASIC_32_AN, 0, {0, 0}, {5, 0}, {1, 0}}, 0, 1, "RRRRRRRRRR",
       {2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
      {"labels, W/N, scrambler, left", Set{MODEL_BASIC_32_AN, 0, {0, 0}, {5, 0}, {1, 0}}, 0, 1, "LLL", {0, 9, 8}},
      {"code selectable, names", Set{MODEL_FULL_32, 0, {0, 0}, {0, 0}, {1, 0}}, 1, 6, "RR", {7, 0}},
      {"code selectable, names, left", Set{MODEL_FULL_32, 0, {0, 0}, {0, 0}, {1, 0}}, 1, 1, "LL", {0, 7}},
      {"code selectable, no names", Set{MODEL_BASIC_32, 0, {0, 0}, {0, 0}, {1, 0}}, 1, 7, "R", {1}},
      {"no scrambler, names, left", Set{MODEL_FULL_160}, 0, 1, "LL", {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_with(c.set, [&](EditData& d) { d.scramble_code_selectable = c.selectable; });
    while (chan.cursor_col != c.start) h.right();
    for (size_t i = 0; i < c.cols.size(); ++i) {
      if (c.keys[i] == 'R') h.right();
      else h.left();
      EXPECT_EQ(chan.cursor_col, c.cols[i]) << "move " << i;
    }
    h.stop();
  }
}

TEST_F(ChannelTest, BasicPagesScrollByOneAndJumpBySixteen) {
  open_with(Set{MODEL_BASIC_99});
  for (int i = 0; i < 15; ++i) h.down();
  expect_attr(23, 4, 2, attr_select);
  h.down();  // past the last row: the table moves up one channel
  expect_text(8, 4, " 2");
  expect_text(23, 4, "17");
  expect_attr(23, 4, 2, attr_select);
  expect_attr(22, 4, 2, attr_back);
  EXPECT_EQ(edit.current_channel, 16);
  for (int i = 0; i < 16; ++i) h.up();
  expect_text(8, 4, " 1");
  expect_text(23, 4, "16");
  h.up();  // at the top it stays
  expect_text(8, 4, " 1");
  EXPECT_EQ(edit.current_channel, 0);

  h.pgdn();
  expect_text(8, 4, "17");
  for (int i = 0; i < 6; ++i) h.fkey(7);
  expect_text(8, 4, "84");  // the last page ends at channel 99
  expect_text(23, 4, "99");
  h.pgup();
  expect_text(8, 4, "68");
  h.end();
  h.down();  // the page already ends at the last channel
  expect_text(23, 4, "99");
  EXPECT_EQ(edit.current_channel, 98);

  // Enter through every cell of the last channel: channel 1, first page.
  for (int i = 0; i < 6; ++i) h.enter();
  EXPECT_EQ(edit.current_channel, 0);
  EXPECT_EQ(chan.cursor_col, 1);
  expect_text(8, 4, " 1");
  expect_attr(8, 4, 2, attr_select);
}

TEST_F(ChannelTest, FullGroupsKeepTheCursorInTheGroup) {
  open_with(Set{MODEL_FULL_160});
  h.fkey(7);
  h.end();  // last group, last row
  EXPECT_EQ(edit.current_channel, 159);
  expect_text(5, 6, "10");
  h.down();  // nothing below the last row
  EXPECT_EQ(edit.current_channel, 159);
  for (int i = 0; i < 6; ++i) h.enter();  // Receive .. OPT SIG, then Name
  EXPECT_EQ(chan.cursor_col, 0);
  h.enter();  // the Name cell ends the row: the first row of the same group
  EXPECT_EQ(edit.current_channel, 144);
  EXPECT_EQ(chan.cursor_col, 1);
  // On the group field Up and the paging keys keep it; Down leaves it.
  h.up();
  h.up();
  EXPECT_EQ(chan.group_field, 1);
  EXPECT_EQ(edit.cursor_row, 15);
  h.fkey(8);
  expect_text(5, 6, " 9");
  expect_attr(5, 10, 13, attr_select);
  h.down();
  EXPECT_EQ(chan.group_field, 0);
  EXPECT_EQ(edit.current_channel, 128);
}

TEST_F(ChannelTest, EntryKeepsThePositionClampedToTheModel) {
  open_with(Set{MODEL_BASIC_99}, [](EditData& d) { d.channel[5].rx_word = 31250; });
  h.end();
  EXPECT_EQ(edit.current_channel, 98);
  with_data([](EditData& d) { apply_set(d, Set{MODEL_BASIC_32}); });
  EXPECT_EQ(edit.current_channel, 31);
  EXPECT_EQ(edit.page_top, 16);
  expect_text(23, 4, "32");
  expect_attr(23, 4, 2, attr_select);
  EXPECT_EQ(chan.cursor_col, 1);

  // With no programmed channel the cursor starts on channel 1.
  with_data([](EditData& d) { d.channel[5].rx_word = word_none; });
  EXPECT_EQ(edit.current_channel, 0);
  expect_attr(8, 4, 2, attr_select);
}

}  // namespace
}  // namespace marlo::test
