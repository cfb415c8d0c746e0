// Typed and picked SX/NSX settings committed to the current channel.
#include <string>

#include "channels/channel_ops.h"
#include "cmds_fixture.h"

namespace marlo::test {
namespace {

// The padding makes the expected text exactly 80 characters (14 + 51 + 15), because the test
// compares all of screen row 24; anything left over from an earlier line would make it fail.
const std::string rx_first_line =
    std::string(14, ' ') + "ERROR ! First input RX Frequency data. Hit any key." + std::string(15, ' ');
const std::string tx_first_line =
    std::string(14, ' ') + "ERROR ! First input TX Frequency data. Hit any key." + std::string(15, ' ');
const std::string invalid_line = std::string(23, ' ') + "ERROR ! Invalid Data. Hit any key." + std::string(23, ' ');

// How much of the channel exists before the store. For empty the test does not call program() and
// relies on the fresh record of the fixture.
enum class Chan { with_tx, rx_only, empty };

// One store_tone call: the typed text, the state before it and what must come out. In the rows
// below, result is 1 when the text is accepted, even if nothing changes, -1 when a frequency is
// missing and -2 when the text is no tone.
struct Store {
  const char* text;
  ToneSide side;
  Chan chan;
  uint16_t before;      // the setting before
  uint16_t after;       // and after
  int result;
  int beeps;
  const std::string* line;  // the error line shown, or none
};

constexpr ToneSide dec = ToneSide::decode, enc = ToneSide::encode;

// An SX word is 0xC000 plus the tone in tenths of a hertz: 67.0 gives 670 = 0x29E, so 0xC29E, and
// 250.3 gives 2503 = 0x9C7, so 0xC9C7. An SX value out of range is stored at the limit with two
// beeps and still returns 1; a bad code is refused and leaves the old word.
const Store stores[] = {
    {"D023", dec, Chan::with_tx, word_none, 0xEC81, 1, 0, nullptr},  // taken as normal
    {"D023N", enc, Chan::with_tx, word_none, 0xEC81, 1, 0, nullptr},
    {"D023I", dec, Chan::with_tx, 0xC29E, 0xE37E, 1, 0, nullptr},
    {"D000N", dec, Chan::with_tx, word_none, 0xE001, 1, 0, nullptr},  // not in the list, still a code
    {"D754I", dec, Chan::with_tx, word_none, 0xEC86, 1, 0, nullptr},
    {"D23", dec, Chan::with_tx, 0xC29E, 0xC29E, -2, 2, &invalid_line},
    {"D089N", dec, Chan::with_tx, word_none, word_none, -2, 2, &invalid_line},
    {"D02", enc, Chan::with_tx, word_none, word_none, -2, 2, &invalid_line},
    {"67.0", dec, Chan::with_tx, word_none, 0xC29E, 1, 0, nullptr},
    {"50", dec, Chan::with_tx, word_none, 0xC29E, 1, 2, nullptr},     // below 67.0: the limit, two beeps
    {"300", dec, Chan::with_tx, word_none, 0xC9C7, 1, 2, nullptr},    // above 250.3: the limit
    {"250.3", enc, Chan::with_tx, word_none, 0xC9C7, 1, 0, nullptr},
    {"100.05", dec, Chan::with_tx, word_none, 0xC3E8, 1, 0, nullptr},  // the fraction is dropped
    {"71.9", dec, Chan::with_tx, word_none, 0xC2CF, 1, 0, nullptr},
    {"", dec, Chan::with_tx, 0xC29E, word_none, 1, 1, nullptr},        // cleared with one beep
    {"     ", enc, Chan::with_tx, 0xEC81, word_none, 1, 1, nullptr},
    {"", dec, Chan::with_tx, word_none, word_none, 1, 0, nullptr},     // nothing to clear
    {"67.0", dec, Chan::empty, word_none, word_none, -1, 2, &rx_first_line},
    {"67.0", enc, Chan::rx_only, word_none, word_none, -1, 2, &tx_first_line},
    {"D023N", enc, Chan::rx_only, word_none, word_none, -1, 2, &tx_first_line},
    {"67.0", dec, Chan::rx_only, word_none, 0xC29E, 1, 0, nullptr},   // decode needs no transmit frequency
    {"", dec, Chan::empty, word_none, word_none, 1, 0, nullptr},
};

class ToneStore : public CmdsTest, public ::testing::WithParamInterface<Store> {};

TEST_P(ToneStore, TypedText) {
  const Store& s = GetParam();
  edit.current_channel = 3;
  Channel& c = edit.channel[3];
  if (s.chan != Chan::empty) program(3, 0x7A12, s.chan == Chan::with_tx ? 0x8FC0 : word_none);
  // References into the record: writing them sets the starting state, and reading them after the
  // call shows what store_tone left there. The opposite side gets a real tone, 100.0, so that a
  // store to the wrong side shows up.
  uint16_t& word = s.side == dec ? c.tone_decode : c.tone_encode;
  uint16_t& other = s.side == dec ? c.tone_encode : c.tone_decode;
  word = s.before;
  other = 0xC3E8;
  set_input(s.text);
  int result = 0;
  h.run([&] {
    // Enter makes store_tone take the typed input; the key codes used by ToneStoreList below make
    // it open the list instead.
    key_code = KEY_ENTER;
    result = store_tone(s.side);
  });
  // On an error the call is still waiting inside the program thread here, so the result can be
  // checked only after Enter has dismissed the line.
  if (s.line) {
    ASSERT_FALSE(h.finished()) << "the error line waits for a key";
    EXPECT_EQ(h.text(24), *s.line);
    EXPECT_EQ(h.attr_at(0, 24), attr_msg_red);
    h.enter();
    EXPECT_EQ(key_code, KEY_ALT) << "the cursor stays on the cell";
  }
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, s.result);
  EXPECT_EQ(h.beeps(), s.beeps);
  EXPECT_EQ(word, s.after) << std::hex << word;
  EXPECT_EQ(other, 0xC3E8) << "the other setting stays";
}

INSTANTIATE_TEST_SUITE_P(Texts, ToneStore, ::testing::ValuesIn(stores),
                         [](const ::testing::TestParamInfo<Store>& i) { return "case" + std::to_string(i.index); });

// F2 and Shift+F2 on a tone cell open the list; what it gives is stored as
// typed text would be, and the channel screen comes back.
class ToneStoreList : public CmdsTest {
 protected:
  // Channel 0 gets both frequencies, so neither side is refused; tests of a missing frequency take
  // them away again.
  void SetUp() override {
    CmdsTest::SetUp();
    edit.current_channel = 0;
    program(0);
  }
  // Returns while the list still waits for a key. The lambda therefore copies key and side, and
  // the result goes to a member, since locals of start() would be gone by the time store_tone
  // ends. The dots lie on row 3, where the list draws its title, and show later whether the screen
  // was put back.
  void start(int16_t key, ToneSide side) {
    h.run([=, this] {
      save_scr(0);
      color_dsp(0, 0, 3, attr_back, std::string(80, '.'));
      load_scr(0);
      set_input("");  // what the field editor leaves on an empty cell
      key_code = key;
      result = store_tone(side);
    });
  }
  int result = 0;
};

TEST_F(ToneStoreList, PickedEntryIsStored) {
  start(KEY_SPACE, dec);
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(3, 59, 19), "\xBA     Decode      \xBA");
  // Right goes from the SX column to the normal codes, Down from D023N to D025N.
  press("<R><D>\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(edit.channel[0].tone_decode, 0xEA81);  // D025N
  EXPECT_EQ(h.text(3), std::string(80, '.'));     // the window is gone
}

TEST_F(ToneStoreList, ShiftF2OnEncode) {
  start(KEY_S_F2, enc);
  EXPECT_EQ(h.text(3, 59, 19), "\xBA     Encode      \xBA");
  press("<D>\r");
  ASSERT_TRUE(h.finished());
  // 71.9 is 719 tenths, and 0xC000 + 719 = 0xC2CF.
  EXPECT_EQ(edit.channel[0].tone_encode, 0xC2CF);  // 71.9
}

// The SX column is shorter than the code columns, so End lands on a blank cell there. Picking it
// leaves five spaces in the input, which clear the setting with one beep just as typed blanks do.
TEST_F(ToneStoreList, BlankSxRowClears) {
  edit.channel[0].tone_decode = 0xC29E;
  start(KEY_SPACE, dec);
  press("<End>\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tone_decode, word_none);
  EXPECT_EQ(h.beeps(), 1);
}

// The input is empty here, and stored as typed text it would clear the tone with a beep. The
// unchanged word and the silence show that a cancelled list returns before anything is stored.
TEST_F(ToneStoreList, EscAndAltChangeNothing) {
  for (bool esc : {true, false}) {
    edit.channel[0].tone_decode = 0xC29E;
    start(KEY_SPACE, dec);
    press("<D><D>");
    esc ? h.esc() : h.alt_tap();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(edit.channel[0].tone_decode, 0xC29E);
    EXPECT_EQ(h.text(3), std::string(80, '.'));
    EXPECT_EQ(h.beeps(), 0);
  }
}

TEST_F(ToneStoreList, EncodeFromTheListStillNeedsTransmit) {
  edit.channel[0].tx_word = word_none;
  start(KEY_SPACE, enc);
  // This Enter picks 67.0. The list opens although the transmit frequency is missing, and the
  // check comes after the pick; were it made first, this key would dismiss the error line and the
  // call would have finished.
  press("\r");
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(24), tx_first_line);
  h.enter();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(edit.channel[0].tone_encode, word_none);
}

// Without a receive frequency the list key does nothing at all and returns 1, unlike a typed tone
// on an empty channel, which gives the error line and -1.
TEST_F(ToneStoreList, NoListOnAnEmptyChannel) {
  clear_channel(0);
  start(KEY_SPACE, dec);
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(edit.channel[0].tone_decode, word_none);
  EXPECT_EQ(h.beeps(), 0);
}

}  // namespace
}  // namespace marlo::test
