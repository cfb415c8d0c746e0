// The option cells, the channel name, a group's Del/Add and the
// information window.
#include <string>

#include "channels/channel_fixture.h"
#include "screen/screen.h"

namespace marlo::test {
namespace {

// A Basic 32ch UHF set with W/N and a scrambler board: channel 1 on 460 MHz
// (W/N applies), channel 2 on 480 MHz (it does not), channel 3 empty.
const Set wn_set{MODEL_BASIC_32, 0, {BAND_UHF, BAND_UHF}, {5, 0}, {1, 0}};
// The receive words are 1600 apart for 20 MHz, so one count is 12.5 kHz. A scan_del of 0 reads
// Add; channel 3 keeps its default of 1, Del.
void two_channels(EditData& d) {
  d.channel[0].rx_word = 31250, d.channel[0].scan_del = 0;
  d.channel[1].rx_word = 32850, d.channel[1].scan_del = 0;
}
// W/N layout columns.
constexpr int col_wn = 3, col_scan = 6, col_scrambler = 8, col_code = 9;

// 80 characters, the text centred between 13 spaces on each side, because it is compared with the
// whole of row 24.
const char* no_scrambler = "             ERROR ! There is no VOICE SCRAMBLER UNIT. Hit any key.             ";

class OptionTest : public ChannelTest {
 protected:
  // Goes right until the cursor arrives, so a column further left is reached by wrapping round the
  // row. The column must exist in the open layout: col_code on a plain Set{}, whose columns end at
  // 6, would loop for ever.
  void to_col(int c) {
    while (chan.cursor_col != c) h.right();
  }
  // This cell is the popup's top left corner. Without a popup it holds the header's upright
  // divider, so one character tells the two apart.
  bool popup_shown() { return h.text(2, 56, 1) == cp437("╔"); }
};

// The ways to change the cell differ in what the cursor does: Space toggles and stays, while a
// popup choice or a letter stores the value and steps on to the next column.
TEST_F(OptionTest, ScanDelAddBySpaceByPopupAndByLetter) {
  open_with(wn_set, two_channels);
  to_col(col_scan);
  expect_attr(8, 46, 3, attr_select);
  h.type(" ");
  EXPECT_EQ(edit.channel[0].scan_del, 1);
  expect_text(8, 46, "Del");
  EXPECT_EQ(chan.cursor_col, col_scan);
  EXPECT_FALSE(popup_shown());

  h.enter();
  ASSERT_TRUE(popup_shown());
  expect_text(3, 56, "║    Scan Del/Add   ║");
  expect_text(4, 56, "╟───────────────────╢");
  expect_text(5, 56, "║        Del        ║");
  expect_text(6, 56, "║        Add        ║");
  expect_attr(5, 65, 3, attr_select);  // the current value
  expect_attr(6, 66, 2, attr_window);
  // The box covers columns 56 to 76 and rows 2 to 7, so this cell is the corner of its shadow, one
  // right and one down.
  expect_attr(8, 77, 1, attr_shadow);
  expect_text(24, 0, "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
  h.down();
  expect_attr(6, 66, 2, attr_select);
  // The highlight is already on Add, so this shows that moving it stores nothing until Enter.
  h.esc();  // nothing changes
  EXPECT_FALSE(popup_shown());
  EXPECT_EQ(edit.channel[0].scan_del, 1);
  EXPECT_EQ(chan.cursor_col, col_scan);

  h.enter();
  h.down();
  h.enter();  // Add, and on to OPT SIG
  EXPECT_FALSE(popup_shown());
  EXPECT_EQ(edit.channel[0].scan_del, 0);
  expect_text(8, 46, "Add");
  EXPECT_EQ(chan.cursor_col, col_scan + 1);

  h.left();
  h.type("d");
  EXPECT_EQ(edit.channel[0].scan_del, 1);
  EXPECT_EQ(chan.cursor_col, col_scan + 1);

  // An empty channel takes neither a letter nor a popup.
  h.down();
  h.down();
  // The column is still OPT SIG, where the letter d left it, so one Left is needed to reach the
  // scan cell of channel 3.
  h.left();
  h.type("a");
  h.enter();
  // Still the default; an accepted letter a would have made it 0.
  EXPECT_EQ(edit.channel[2].scan_del, 1);
  EXPECT_FALSE(popup_shown());
  expect_text(10, 46, "   ");
}

// Narrow is bit 0x08 of wide_scramble, which also holds the scramble code. The code here is 1,
// stored as 0, so Narrow gives 0x08 and Wide 0x00.
TEST_F(OptionTest, WideNarrowOnlyWhereItApplies) {
  open_with(wn_set, two_channels);
  to_col(col_wn);
  expect_text(8, 28, "Wid");
  h.type("n");
  EXPECT_EQ(edit.channel[0].wide_scramble, 0x08);
  expect_text(8, 28, "Nar");
  EXPECT_EQ(chan.cursor_col, col_wn + 1);
  h.left();
  h.enter();
  ASSERT_TRUE(popup_shown());
  expect_text(3, 56, "║    Wide/Narrow    ║");
  expect_text(5, 56, "║       Wide        ║");
  expect_text(6, 56, "║      Narrow       ║");
  expect_attr(6, 63, 6, attr_select);
  // A letter inside the popup chooses and closes it at once, without Enter.
  h.type("w");
  EXPECT_FALSE(popup_shown());
  EXPECT_EQ(edit.channel[0].wide_scramble, 0x00);

  // 480 MHz lies in no W/N range: "---", and nothing opens or changes.
  h.down();
  h.left();
  expect_text(9, 28, "---");
  h.enter();
  EXPECT_FALSE(popup_shown());
  h.left();
  h.type("n");
  EXPECT_EQ(edit.channel[1].wide_scramble, 0x00);
}

// The board in the first radio is enough for the scrambler column to exist. Channel 1 is on the
// second radio, which has none.
TEST_F(OptionTest, ScramblerOfARadioWithoutTheBoardIsRefusedButLettersSetIt) {
  open_with(Set{MODEL_BASIC_32, 1, {BAND_UHF, BAND_VHF_HI}, {5, 0}, {1, 0}}, [](EditData& d) {
    Channel& c = d.channel[0];
    // radio_select counts from 0, so 1 is the second radio, and channel_band has to name that
    // radio's band.
    c.rx_word = 23120, c.radio_select = 1, c.channel_band = BAND_VHF_HI;
  });
  to_col(col_scrambler);
  h.clear_beeps();
  h.type(" ");
  EXPECT_EQ(h.text(24), no_scrambler);
  EXPECT_EQ(h.beeps(), 2);
  h.esc();
  EXPECT_EQ(edit.channel[0].scrambler_on, 0);
  EXPECT_EQ(chan.cursor_col, col_scrambler);
  h.type("y");
  EXPECT_EQ(edit.channel[0].scrambler_on, 1);
  expect_text(8, 54, "Yes");
}

// Codes are stored less one. Where W/N applies the low three bits hold the code and 0x08 is the
// narrow bit; elsewhere all four bits hold the code. Numbers out of range are moved to the nearest
// valid code with two beeps.
TEST_F(OptionTest, ScrambleCodesWrapAndClamp) {
  open_with(wn_set, [](EditData& d) {
    two_channels(d);
    d.channel[0].wide_scramble = 0x0F;  // narrow, code 8
  });
  to_col(col_code);
  expect_text(8, 60, " 8");
  h.fkey(2);  // W/N applies: codes 1 to 8, the narrow bit stays
  // From 0x0F the low bits wrap from 7 to 0 and 0x08 stays.
  EXPECT_EQ(edit.channel[0].wide_scramble, 0x08);
  expect_text(8, 60, " 1");
  h.shift_fkey(2);
  EXPECT_EQ(edit.channel[0].wide_scramble, 0x0F);
  h.clear_beeps();
  h.type("20\r");
  EXPECT_EQ(edit.channel[0].wide_scramble, 0x0F);
  EXPECT_EQ(h.beeps(), 2);

  // Enter moved on to channel 2: no W/N there, codes 1 to 16 in the whole nibble.
  EXPECT_EQ(edit.current_channel, 1);
  to_col(col_code);
  h.clear_beeps();
  h.type("20\r");
  // 20 is cut to 16, stored as 15. Channel 1 holds the same byte as Narrow with code 8; the
  // frequency decides how it is read.
  EXPECT_EQ(edit.channel[1].wide_scramble, 0x0F);
  EXPECT_EQ(h.beeps(), 2);
  // Code is the last cell of a row here, so each Enter lands on the next channel. Up and to_col
  // return to channel 2 for the next entry.
  h.up();
  to_col(col_code);
  h.type("0\r");
  EXPECT_EQ(edit.channel[1].wide_scramble, 0x00);
  // Two beeps for the 20 and two for the 0, as the count was not cleared between them.
  EXPECT_EQ(h.beeps(), 4);
  h.up();
  to_col(col_code);
  h.type("5\r");
  EXPECT_EQ(edit.channel[1].wide_scramble, 0x04);
  expect_text(9, 60, " 5");
  h.up();
  to_col(col_code);
  h.clear_beeps();
  h.type(" \r");  // cleared: code 1 and Wide, one beep
  EXPECT_EQ(edit.channel[1].wide_scramble, 0x00);
  EXPECT_EQ(h.beeps(), 1);
}

TEST_F(OptionTest, NamesArePaddedAndNeedAProgrammedChannel) {
  open_with(Set{MODEL_FULL_32}, [](EditData& d) { d.channel[0].rx_word = 31250; });
  // Left from Receive wraps to the end of the row, where column 0 is the Name cell.
  h.left();
  EXPECT_EQ(chan.cursor_col, 0);
  h.type("ABC\r");
  EXPECT_EQ(field_text(edit.channel[0].channel_name), "ABC         ");
  expect_text(8, 54, "ABC         ");
  EXPECT_EQ(edit.current_channel, 1);  // the Name cell ends the row
  h.left();
  h.type("X\r");
  EXPECT_EQ(h.text(24, 14, 51), "ERROR ! First input RX Frequency data. Hit any key.");
  h.esc();
  EXPECT_EQ(field_text(edit.channel[1].channel_name), " GR 1  CH 2 ");
  expect_text(9, 54, " GR 1  CH 2 ");
}

// group_del uses 0 for Add and 1 for Del, like scan_del. Group 1 holds channel 4, so it can be
// switched both ways; group 2 has no programmed channel and keeps its 1.
TEST_F(OptionTest, GroupDelAddOnTheGroupField) {
  open_with(Set{MODEL_FULL_32}, [](EditData& d) { d.channel[3].rx_word = 31250; });
  expect_text(5, 25, "Add");  // a group that got its first channel
  h.up();
  h.type(" ");
  EXPECT_EQ(edit.group_del[0], 1);
  expect_text(5, 25, "Del");
  h.enter();
  ASSERT_TRUE(popup_shown());
  expect_text(3, 56, "║   Group Del/Add   ║");
  expect_attr(5, 65, 3, attr_select);
  expect_text(24, 0, "  Arrows:Move  Space,F2:Sel  F7:Next  Alt:Goto Menu");  // no key-help line of its own
  h.type("a");
  EXPECT_EQ(edit.group_del[0], 0);
  EXPECT_EQ(chan.group_field, 0);
  EXPECT_EQ(edit.current_channel, 0);

  // An empty group stays Del.
  h.fkey(7);
  h.up();
  h.type("a");
  h.type(" ");
  EXPECT_EQ(edit.group_del[1], 1);
  EXPECT_EQ(chan.group_field, 1);
}

TEST_F(ChannelTest, InformationWindowWhileCtrlIsHeld) {
  struct Case {
    const char* name;
    Set set;
    void (*data)(EditData&);
    const char* rows[5];
  } cases[] = {
      {"default set", Set{}, nullptr, {"CH **", "None", "None", "Voice Scrambler", "Auxiliary"}},
      {"Basic, home channel without a Home Channel key", Set{},
       [](EditData& d) {
         // Basic models store channels from 0, so 6 reads CH 7. The home channel reads ** for want
         // of the key, and 255 does not matter in mode 2, which shows Selected CH.
         d.home_channel = 4, d.priority_mode = {1, 2}, d.priority_channel = {6, 255}, d.opt_kind = 1, d.aux_kind = 7;
       },
       {"CH **", "CH  7", "Selected CH", "Operator Selectable Tone", ""}},
      {"Full, group form", Set{MODEL_FULL_160},
       [](EditData& d) {
         d.key_func[5] = KF_HOME_CHANNEL;
         // Full models pack group and channel into one byte, both from 0: 0x92 is group 9 + 1 = 10
         // and channel 2 + 1 = 3; 0x1F is group 2, channel 16. 255 reads as stars, not as group
         // 16.
         d.home_channel = 0x92, d.priority_mode = {3, 1}, d.priority_channel = {255, 0x1F};
       },
       {"GR 10  CH  3", "GR **  CH **", "GR  2  CH 16", "Voice Scrambler", "Auxiliary"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_with(c.set, c.data);
    // Row 13 lies under the window, so comparing it again later shows that releasing Ctrl restores
    // the table.
    std::string under = h.text(13);
    h.ctrl_down();
    expect_text(10, 18, "╔═════════════════════════════════════════╗");
    expect_text(11, 18, "║               Information               ║");
    expect_text(12, 18, "╟─────────────────────────────────────────╢");
    const char* labels[] = {"Home Channel :", "Priority 1   :", "Priority 2   :", "OPT KEY      :", "AUX KEY      :"};
    for (int i = 0; i < 5; ++i) {
      std::string value = c.rows[i];
      // The frame holds 41 columns: a space, a 14-character label, a space and 25 for the value.
      // Padding lets the comparison catch leftovers behind a short value.
      value.resize(25, ' ');
      expect_text(13 + i, 18, "║ " + std::string(labels[i]) + " " + value + "║");
    }
    expect_text(18, 18, "╚═════════════════════════════════════════╝");
    expect_attr(13, 18, 43, attr_window);
    expect_attr(11, 61, 1, attr_shadow);
    // The box covers columns 18 to 60 and rows 10 to 18. Its shadow is shifted one right and one
    // down, hence column 61 above and row 19 here.
    expect_attr(19, 19, 43, attr_shadow);
    h.ctrl_up();
    EXPECT_EQ(h.text(13), under);
    h.stop();
  }
}

}  // namespace
}  // namespace marlo::test
