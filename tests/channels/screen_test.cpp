// The channel table as a user sees it: header, headings and rows of each
// layout, the markers, the key-help lines and the cursor's colours.
#include <map>
#include <vector>

#include "channels/channel_fixture.h"
#include "screen/screen.h"

namespace marlo::test {
namespace {

// One piece of expected text, converted to CP437 so that one character fills one screen column. An
// empty text draws nothing but still lists its row, which must then be blank between the borders.
struct Text {
  int row, col;
  const char* text;
};

// set picks the radio, data fills the channels and want lists the expected pieces. A row named in
// want is compared in full, so text that no piece mentions fails the test.
struct Layout {
  const char* name;
  Set set;
  std::function<void(EditData&)> data;
  std::vector<Text> want;
};

// UHF 460 MHz with the default IF: receive 31250, transmit 36800; VHF Hi
// 150 MHz: 23120 and 30000; UHF 480 MHz receive: 32850.
std::vector<Layout> layouts() {
  // The sets differ in what adds or removes columns: a plain one, one with W/N, scrambler codes
  // and short labels, and a dual-band Full model whose selectable code takes the code column away.
  return {
      {"Basic 32ch, standard layout, markers",
       Set{},
       [](EditData& d) {
         // Both words show 460.00000. The transmit word counts 12.5 kHz steps, 36800 x 0.0125 =
         // 460, while the receive word is offset by the IF.
         d.channel[0].rx_word = 31250, d.channel[0].tx_word = 36800;
         // After the leading C, 0x29E is 670 tenths of a hertz, shown as 67.0. The word starting
         // with E shows as D023N.
         d.channel[0].tone_decode = 0xC29E, d.channel[0].tone_encode = 0xEC81;
         d.channel[0].scan_del = 0, d.channel[0].opt_sig = 1;
         // Receive alone is set, so the transmit and tone cells of row 10 must stay blank, and Del
         // and No are the defaults.
         d.channel[2].rx_word = 31250;
         d.key_func[3] = KF_HOME_CHANNEL;
         // Counted from 0, so this is channel 1; together with the key it puts the star in row 8.
         d.home_channel = 0;
         d.priority_mode = {1, 2};  // Fixed on channel 3; Selected CH shows nothing
         d.priority_channel = {2, 0};
       },
       {{1, 0, "\xC9"}, {1, 56, "\xCB"}, {1, 79, "\xBB"},
        {2, 2, "Basic 32ch    "}, {2, 27, " Radio "}, {2, 34, "UHF    :450 - 470    "}, {2, 56, "║"},
        {2, 58, "Model : "}, {2, 66, "452SS32B  "},
        {3, 2, "Single Head"}, {3, 16, "Single Band"}, {3, 56, "║"}, {3, 58, "File  : "}, {3, 66, "MARLO.B34"},
        {4, 0, "\xCC"}, {4, 56, "\xCA"}, {4, 79, "\xB9"},
        {5, 0, ""},
        {6, 1, "P"}, {6, 4, "CH       Frequency          SX/NSX      SCN  OPT"},
        {7, 4, "No  Receive    Transmit  Decode Encode  D/A  SIG"},
        {8, 4, " 1"}, {8, 6, "*"}, {8, 8, "460.00000"}, {8, 19, "460.00000"}, {8, 30, " 67.0"}, {8, 37, "D023N"},
        {8, 44, "Add"}, {8, 49, "Yes"},
        {9, 4, " 2"},
        {10, 1, "1"}, {10, 4, " 3"}, {10, 8, "460.00000"}, {10, 44, "Del"}, {10, 49, "No "},
        {23, 4, "16"},
        {24, 0, "  F3:Ch Cpy  F10:Ch Set  Alt:Goto Menu"}}},
      {"Basic 32ch AN, W/N layout with scrambler and labels",
       Set{MODEL_BASIC_32_AN, 0, {BAND_UHF, BAND_UHF}, {5, 0}, {1, 0}},
       [](EditData& d) {
         d.channel[0].rx_word = 31250, d.channel[0].tx_word = 36800;
         // On 460 MHz 0x0A is the narrow bit 0x08 plus 2, so the row shows Nar and code 3.
         d.channel[0].wide_scramble = 0x0A, d.channel[0].scrambler_on = 1;
         // Channels without a label of their own show their number there, as rows 9 and 10 do.
         set_field(d.channel[0].channel_label, "AB");
         // The same 0x0A on 480 MHz, outside the W/N range, is a code in all four bits: 10 + 1 =
         // 11.
         d.channel[2].rx_word = 32850, d.channel[2].wide_scramble = 0x0A;
         d.home_channel = 0;  // no Home Channel key: no marker
       },
       {{2, 2, "Basic 32ch AN "}, {2, 27, " Radio "}, {2, 56, "║"}, {2, 58, "Model : "}, {2, 34, "UHF    :450 - 470 W/N"}, {2, 66, "452SS32B/A"},
        {6, 1, "P"}, {6, 4, "CH       Frequency             SX/NSX     SCN OPT"}, {6, 53, " Scrambler"}, {6, 63, "  CH  "},
        {7, 4, "No  Receive   Transmit  W/N Decode Encode D/A SIG"}, {7, 53, " V/SC Code"}, {7, 63, "  Name"},
        {8, 4, " 1"}, {8, 8, "460.00000"}, {8, 18, "460.00000"}, {8, 28, "Nar"}, {8, 46, "Del"}, {8, 50, "No "},
        {8, 54, "Yes"}, {8, 60, " 3"}, {8, 65, "AB"},
        {9, 4, " 2"}, {9, 65, " 2"},
        {10, 4, " 3"}, {10, 8, "480.00000"}, {10, 28, "---"}, {10, 46, "Del"}, {10, 50, "No "}, {10, 54, "No "},
        {10, 60, "11"}, {10, 65, " 3"},
        {24, 0, "  Arrows:Move  Enter:Input  F4:Freq Cpy  Alt:Goto Menu"}}},
      {"Full 160ch dual band, scrambler on radio 2, code selectable",
       Set{MODEL_FULL_160, 1, {BAND_UHF, BAND_VHF_HI}, {0, 3}, {0, 1}},
       [](EditData& d) {
         // Takes Code out of the heading and the code out of the rows, while the V/SC cell stays.
         d.scramble_code_selectable = 1;
         Channel& c = d.channel[0];
         // Band and radio must agree: index 1 is the VHF Hi radio. It is also the one with W/N, so
         // the row shows Wid.
         c.rx_word = 23120, c.tx_word = 30000, c.radio_select = 1, c.channel_band = BAND_VHF_HI;
         // Index 17 is 16 + 1, the second channel of group 2. It is not on the first page, so row
         // 9 must still show an empty channel 2.
         d.channel[17].rx_word = 31250;
       },
       {{2, 2, "Full 160ch    "}, {2, 27, "Radio1 "}, {2, 34, "UHF    :450 - 470    "}, {2, 56, "║"},
        {2, 58, "Model : "}, {2, 66, "452SD160F "},
        {3, 2, "Single Head"}, {3, 16, "Dual Band  "}, {3, 27, "Radio2 "}, {3, 34, "VHF Hi :150 - 174 W/N"}, {3, 56, "║"},
        {3, 58, "File  : "}, {3, 66, "MARLO.F14"},
        {5, 2, " GR:  "}, {5, 6, " 1"}, {5, 10, "Group Del/Add:[Add]"},
        {6, 1, "P"}, {6, 4, "CH       Frequency             SX/NSX     SCN OPT"}, {6, 53, " Scrambler"}, {6, 63, "  CH  "},
        {7, 4, "No  Receive   Transmit  W/N Decode Encode D/A SIG"}, {7, 53, " V/SC     "}, {7, 63, "  Name"},
        {8, 4, " 1"}, {8, 8, "150.00000"}, {8, 18, "150.00000"}, {8, 28, "Wid"}, {8, 46, "Del"}, {8, 50, "No "},
        {8, 54, "No "}, {8, 65, " GR 1  CH 1 "},
        {9, 4, " 2"}, {9, 65, " GR 1  CH 2 "},
        {23, 4, "16"}, {23, 65, " GR 1  CH16 "},
        {24, 0, "  F3:Ch Cpy  F4:Freq Cpy  F7:Next  Alt:Goto Menu"}}},
  };
}

// Whole rows: the pieces given over a blank row between the borders (the
// key-help line over 80 spaces).
std::map<int, std::string> rows_of(const std::vector<Text>& pieces) {
  // The first pass lays the text pieces over blank rows, the second draws the corners and
  // junctions of rows 1 and 4. Pieces of one row need not stand together, as the map finds the row
  // again.
  std::map<int, std::string> rows;
  for (const Text& t : pieces) {
    auto it = rows.find(t.row);
    if (it == rows.end())
      it = rows.emplace(t.row, t.row == 24 ? std::string(80, ' ') : cp437("║") + std::string(78, ' ') + cp437("║")).first;
    // This resets the line for each piece, so just the last one survives the first pass; the
    // second loop is what puts all of them in place.
    if (t.row == 1 || t.row == 4) it->second = cp437("║") + std::string(78, '\xCD') + cp437("║");
    std::string s = cp437(t.text);
    // Takes out as many characters as it puts in, so the row stays 80 long provided the piece ends
    // by column 79.
    it->second.replace(static_cast<size_t>(t.col), s.size(), s);
  }
  // Rows 1 and 4 are lines: every piece drawn over the double line.
  for (const Text& t : pieces)
    if (t.row == 1 || t.row == 4) rows[t.row].replace(static_cast<size_t>(t.col), 1, cp437(t.text));
  return rows;
}

TEST_F(ChannelTest, EachLayoutShowsItsHeaderHeadingsAndRows) {
  for (const Layout& l : layouts()) {
    SCOPED_TRACE(l.name);
    open_with(l.set, l.data);
    for (const auto& [row, text] : rows_of(l.want)) EXPECT_EQ(h.text(row), text) << "row " << row;
    // Back colour everywhere but the cursor's channel number; the key-help
    // line in the border colour.
    for (int row = 1; row < 24; ++row)
      for (int col = 0; col < 80; ++col)
        if (!(row == 8 && (col == 4 || col == 5)) && !(row == 8 && col >= 8 && col < 17)) {
          // Columns 8 to 16 of row 8 are channel 1's Receive cell, nine characters wide, where the
          // cursor starts. They are left out as well as the channel number.
          EXPECT_EQ(h.attr_at(col, row), attr_back) << row << "," << col;
        }
    expect_attr(8, 4, 2, attr_select);
    expect_attr(24, 0, 80, attr_border);
    h.stop();
  }
}

// The one programmed channel is the second of group 2, so group 1 reads Del and group 2 Add. With
// two groups, the first offers F7 and the last F8.
TEST_F(ChannelTest, FullGroupsPageWithTheirGroupLineAndKeyHelp) {
  open_with(Set{MODEL_FULL_32}, [](EditData& d) { d.channel[17].rx_word = 31250; });
  expect_text(5, 0, "║  GR: 1  Group Del/Add:[Del]");
  expect_text(24, 0, "  F3:Ch Cpy  F4:Freq Cpy  F7:Next  Alt:Goto Menu ");
  h.fkey(7);
  expect_text(5, 0, "║  GR: 2  Group Del/Add:[Add]");
  // Channel numbers start again at 1 in each group, so index 17 appears as channel 2.
  expect_text(8, 0, "║    1      ");
  expect_text(9, 0, "║    2  460.00000");
  expect_text(24, 0, "  F3:Ch Cpy  F4:Freq Cpy  F8:Prev  Alt:Goto Menu ");
  h.fkey(7);  // no group after the last
  expect_text(5, 6, " 2");
  // current_group counts from 0, so 1 is the group shown as 2.
  EXPECT_EQ(edit.current_group, 1);

  // Up from row 0: the group field, its highlight and its key-help line.
  h.up();
  // Columns 10 to 22 are the 13 characters of Group Del/Add; the value in brackets lies outside
  // this check.
  expect_attr(5, 10, 13, attr_select);
  // The table cursor gives up its highlight while the group field has it.
  expect_attr(8, 4, 2, attr_back);
  expect_text(24, 0, "  Arrows:Move  Space,F2:Sel  F8:Prev  Alt:Goto Menu ");
  h.down();
  expect_attr(5, 10, 13, attr_back);
  expect_attr(8, 4, 2, attr_select);
}

// From Receive, Right leads to Transmit, Decode, Encode, D/A and OPT SIG, so 2 presses mean Decode
// and 5 mean OPT SIG. A Home Channel key adds F10 and changes the other hints: Receive then shows
// F3 in place of Arrows, Enter and F4.
TEST_F(ChannelTest, KeyHelpLineFollowsTheColumn) {
  struct Case {
    bool channel_set;  // a Home Channel key
    int rights;        // Right presses from Receive
    const char* line;
  } cases[] = {
      {false, 0, "  Arrows:Move  Enter:Input  F4:Freq Cpy  Alt:Goto Menu"},
      {false, 1, "  Arrows:Move  Enter:Input  F4:Freq Cpy  Alt:Goto Menu"},
      {false, 2, "  F2:SX/NSX List  F3:Ch Cpy  Alt:Goto Menu"},
      {false, 4, "  Space,F2:Sel  F3:Ch Cpy  Alt:Goto Menu"},
      {true, 0, "  F3:Ch Cpy  F10:Ch Set  Alt:Goto Menu"},
      {true, 3, "  F2:SX/NSX List  F3:Ch Cpy  F10:Ch Set  Alt:Goto Menu"},
      {true, 5, "  Space,F2:Sel  F10:Ch Set  Alt:Goto Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    open_with(Set{}, [&](EditData& d) {
      // The index of the key does not matter for the F10 hint: it is 1 here and 3 in the first
      // layout.
      if (c.channel_set) d.key_func[1] = KF_HOME_CHANNEL;
    });
    for (int i = 0; i < c.rights; ++i) h.right();
    std::string want = c.line;
    // Padding to the full width makes the comparison catch the tail of a longer line left on the
    // row.
    want.resize(80, ' ');
    EXPECT_EQ(h.text(24), want);
    h.stop();
  }
}

}  // namespace
}  // namespace marlo::test
