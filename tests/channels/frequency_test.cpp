// Frequencies typed into the Receive and Transmit cells: the word stored,
// the text shown back, the errors, and the words a saved file holds.
#include <string>
#include <vector>

#include "channels/channel_fixture.h"
#include "screen/screen.h"

namespace marlo::test {
namespace {

const char* invalid = "                       ERROR ! Invalid Data. Hit any key.                       ";
const char* rx_first = "              ERROR ! First input RX Frequency data. Hit any key.               ";

const Set uhf{};
const Set vhf_hi{MODEL_BASIC_32, 0, {BAND_VHF_HI, BAND_VHF_HI}};
const Set vhf_low{MODEL_BASIC_32, 0, {BAND_VHF_LOW, BAND_VHF_LOW}};
const Set dual{MODEL_BASIC_32, 1, {BAND_UHF, BAND_VHF_HI}};

// Channel 1 on UHF 460 MHz; on VHF Hi 150 MHz of radio 2 with a transmit
// frequency and an encode tone.
void uhf_460(EditData& d) { d.channel[0].rx_word = 31250, d.channel[0].scan_del = 0; }
void vhf_150(EditData& d) { d.channel[0].rx_word = 23120, d.channel[0].channel_band = BAND_VHF_HI; }
void radio2_155(EditData& d) {
  Channel& c = d.channel[0];
  c.rx_word = 24120, c.tx_word = 31000, c.tone_encode = 0xC29E, c.radio_select = 1, c.channel_band = BAND_VHF_HI;
}

struct Case {
  const char* name;
  Set set;
  void (*prep)(EditData&);
  bool transmit;
  const char* typed;
  const char* error;  // the line on row 24, or nullptr
  int word;           // rx_word or tx_word afterwards
  int alt;
  int radio;
  const char* shown;  // the cell afterwards
};

const Case cases[] = {
    {"UHF 12.5 kHz step", uhf, nullptr, false, "450.0125", nullptr, 30451, 0, 0, "450.01250"},
    {"UHF receive off the 12.5 kHz grid rounds down", uhf, nullptr, false, "450.010", nullptr, 30450, 0, 0, "450.00000"},
    {"UHF upper limit", uhf, nullptr, false, "470", nullptr, 32050, 0, 0, "470.00000"},
    {"UHF above the range", uhf, nullptr, false, "470.00001", invalid, 0xFFFF, 0, 0, "         "},
    {"no frequency of any band", uhf, nullptr, false, "0.5", invalid, 0xFFFF, 0, 0, "         "},
    {"UHF transmit on the 10 kHz step", uhf, uhf_460, true, "450.010", nullptr, 45001, 1, 0, "450.01000"},
    {"UHF transmit on the 12.5 kHz step", uhf, uhf_460, true, "450.0125", nullptr, 36001, 0, 0, "450.01250"},
    {"UHF transmit out of range", uhf, uhf_460, true, "480", invalid, 0xFFFF, 0, 0, "         "},
    {"transmit before receive", uhf, nullptr, true, "460", rx_first, 0xFFFF, 0, 0, "         "},
    {"VHF Hi transmit below the split", vhf_hi, vhf_150, true, "161.995", nullptr, 32399, 0, 0, "161.99500"},
    {"VHF Hi transmit at the split", vhf_hi, vhf_150, true, "162", nullptr, 32400, 0, 0, "162.00000"},
    {"VHF Hi transmit on 6.25 kHz", vhf_hi, vhf_150, true, "150.00625", nullptr, 24001, 1, 0, "150.00625"},
    {"VHF Low receive adds the IF", vhf_low, nullptr, false, "30", nullptr, 8140, 0, 0, " 30.00000"},
    {"dual band: radio 2 takes VHF Hi", dual, nullptr, false, "155", nullptr, 24120, 0, 1, "155.00000"},
    {"dual band: back to radio 1", dual, radio2_155, false, "460", nullptr, 31250, 0, 0, "460.00000"},
    {"dual band: transmit only on the channel's radio", dual, radio2_155, true, "460", invalid, 31000, 0, 1,
     "155.00000"},
};

TEST_F(ChannelTest, TypedFrequenciesAreStoredAndShownBack) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_with(c.set, c.prep);
    const Channel before = edit.channel[0];
    const int col = c.transmit ? 19 : 8;
    if (c.transmit) h.right();
    h.type(std::string(c.typed) + "\r");
    const Channel& ch = edit.channel[0];
    if (c.error) {
      EXPECT_EQ(h.text(24), c.error);
      EXPECT_EQ(h.attr_at(30, 24), attr_msg_red);
      h.esc();  // the line waits for a key; the cursor stays on the cell
      EXPECT_EQ(chan.cursor_col, c.transmit ? 2 : 1);
      EXPECT_EQ(ch.rx_word, before.rx_word);
      EXPECT_EQ(ch.tx_word, before.tx_word);
      EXPECT_EQ(ch.radio_select, before.radio_select);
      EXPECT_NE(h.text(24).substr(0, 20), std::string(c.error).substr(0, 20));
    } else {
      EXPECT_EQ(c.transmit ? ch.tx_word : ch.rx_word, c.word);
      EXPECT_EQ(c.transmit ? ch.tx_alt_step : ch.rx_alt_step, c.alt);
      EXPECT_EQ(ch.radio_select, c.radio);
      EXPECT_EQ(chan.cursor_col, c.transmit ? 3 : 2);  // Enter moved on
      if (!c.prep) {
        EXPECT_EQ(ch.scan_del, 0);  // a new channel is scanned
      }
    }
    EXPECT_EQ(h.text(8, col, 9), c.shown);
    h.stop();
  }
}

TEST_F(ChannelTest, MovingAChannelToTheOtherRadioDropsItsTransmitSide) {
  open_with(dual, radio2_155);
  h.type("460\r");
  EXPECT_EQ(edit.channel[0].tx_word, word_none);
  EXPECT_EQ(edit.channel[0].tone_encode, word_none);
  EXPECT_EQ(edit.channel[0].channel_band, BAND_UHF);
  expect_text(8, 19, "         ");
  expect_text(8, 37, "     ");
}

TEST_F(ChannelTest, ClearingTheCellsEmptiesTheChannelOrTheTransmitSide) {
  open_with(uhf, [](EditData& d) {
    uhf_460(d);
    d.channel[0].tx_word = 36800, d.channel[0].tone_encode = 0xC29E, d.channel[0].tone_decode = 0xC29E;
  });
  h.right();
  h.clear_beeps();
  h.type(" \r");
  EXPECT_EQ(h.beeps(), 1);
  EXPECT_EQ(edit.channel[0].tx_word, word_none);
  EXPECT_EQ(edit.channel[0].tone_encode, word_none);
  EXPECT_EQ(edit.channel[0].tone_decode, 0xC29E);
  h.left();
  h.left();
  h.type("   \r");
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_FALSE(edit.channel[0].programmed());
  EXPECT_EQ(edit.channel[0].tone_decode, word_none);
  EXPECT_EQ(edit.first_channel, ref_none);
  expect_text(8, 0, "║    1                                ");
  // Enter on the Receive cell of an empty channel without typing: still empty.
  h.left();
  h.enter();
  EXPECT_FALSE(edit.channel[0].programmed());
  EXPECT_EQ(chan.cursor_col, 2);
}

// Saved files against words worked out by hand: UHF 460 MHz receive is
// (460 - 69.375) x 80 = 31250 = 0x7A12, transmit 465 MHz x 80 = 37200 =
// 0x9150; VHF Hi 155 MHz on radio 2 (IF 34.4 MHz) (155 - 34.4) x 200 =
// 24120 = 0x5E38, flags radio 2 (0x04) and VHF Hi (0x08).
TEST_F(ChannelTest, SavedFileHoldsTheTypedWords) {
  open_with(dual);
  h.type("460\r465\r");
  h.down();
  h.left();
  h.left();  // Receive of channel 2
  h.type("155\r");
  std::string f = save();
  ASSERT_EQ(f.size(), 512u);
  EXPECT_EQ(word_at(f, record(0, 0)), 0x7A12);
  EXPECT_EQ(word_at(f, record(0, 1)), 0x9150);
  EXPECT_EQ(word_at(f, record(0, 2)), 0xFFFF);
  EXPECT_EQ(static_cast<uint8_t>(f[record(0, 4)]), 0x00);
  EXPECT_EQ(word_at(f, record(1, 0)), 0x5E38);
  EXPECT_EQ(word_at(f, record(1, 1)), 0xFFFF);
  EXPECT_EQ(static_cast<uint8_t>(f[record(1, 4)]), 0x0C);
  EXPECT_EQ(word_at(f, record(2, 0)), 0xFFFF);
  EXPECT_EQ(static_cast<uint8_t>(f[0]), 0xFC);  // channels 1 and 2 scanned (Add), the rest Del
  EXPECT_EQ(static_cast<uint8_t>(f[38]), 0);    // first channel
}

}  // namespace
}  // namespace marlo::test

namespace marlo::test {
namespace {

TEST_F(ChannelTest, EscAbandonsATypedValueAndHelpPutsTheScreenBack) {
  open_with(uhf, uhf_460);
  h.type("461\x1b");
  EXPECT_EQ(edit.channel[0].rx_word, 31250);
  expect_text(8, 8, "460.00000");
  EXPECT_EQ(chan.cursor_col, 1);

  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r) before.push_back(h.text(r));
  h.fkey(1);
  h.esc();  // out of the help viewer
  for (int r = 1; r < 25; ++r) EXPECT_EQ(h.text(r), before[r]) << r;
  EXPECT_FALSE(h.finished());
}

}  // namespace
}  // namespace marlo::test
