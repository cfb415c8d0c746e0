// Frequency and tone code words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "radio/radio.h"

namespace marlo {
namespace {

// A single-band set on one band with its defaults; channel 0 on radio 1.
EditData band_set(int band, int range = 0) {
  // The three calls below depend on each other: the defaults fill the record, the model choice
  // puts the band into it, and the band defaults then follow from that band.
  EditData d;
  load_radio_defaults(d);
  ModelChoice c = current_model_choice(d);
  c.radio_band[0] = static_cast<uint8_t>(band);
  c.band_range[0] = static_cast<uint8_t>(range);
  apply_model_choice(c, d);
  // reset_band_defaults takes no band argument, so the new band must already be in d. Called
  // before apply_model_choice it would only see the start-up band, and the words expected in these
  // tests would be counted with the wrong IF and step.
  reset_band_defaults(d);
  d.channel[0].channel_band = static_cast<uint8_t>(band);
  return d;
}

// A transmit word counts steps in the frequency itself. A receive word counts them after the IF is
// taken off on UHF and VHF Hi, or added on VHF Low. UHF at 460 MHz gives (460 - 69.375) * 80 =
// 31250 and 460 * 80 = 36800, while VHF Low at 30 MHz receives on (30 + 10.7) * 200 = 8140.
TEST(FreqWord, WorkedExamplesOfTheThreeBands) {
  struct Case { int band; double mhz; uint16_t rx, tx; };
  const Case cases[] = {{BAND_UHF, 460.0, 31250, 36800},
                        {BAND_VHF_HI, 150.0, 23120, 30000},
                        {BAND_VHF_LOW, 30.0, 8140, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    EditData d = band_set(c.band);
    freq_to_word(0, FreqSide::receive, c.mhz, d);
    freq_to_word(0, FreqSide::transmit, c.mhz, d);
    EXPECT_EQ(d.channel[0].rx_word, c.rx);
    EXPECT_EQ(d.channel[0].tx_word, c.tx);
    EXPECT_EQ(d.channel[0].rx_alt_step, 0);
    EXPECT_EQ(d.channel[0].tx_alt_step, 0);
    char want[16];
    // The shown text is nine wide with five decimals, so 30 MHz has to come back with a leading
    // blank.
    std::snprintf(want, sizeof want, "%9.5f", c.mhz);
    EXPECT_EQ(freq_text(0, FreqSide::receive, d), want);
    EXPECT_EQ(freq_text(0, FreqSide::transmit, d), want);
  }
}

// The step that lands closest to the typed value is stored, 0 for 12.5 kHz and 1 for 10 kHz.
// Transmit 450.0125 is exactly 36001 steps of 12.5 kHz but 45001.25 of 10 kHz, so the first step
// wins; 450.010 is exactly 45001 steps of 10 kHz and takes the second.
TEST(FreqWord, UhfEntryChoosesTheStep) {
  struct Case { FreqSide side; double mhz; uint16_t word; uint8_t alt; const char* shown; };
  const Case cases[] = {
      {FreqSide::receive, 450.0125, 30451, 0, "450.01250"},
      // The IF (6937.5 steps of 10 kHz) is off the 10 kHz grid: 12.5 kHz only, rounded down.
      {FreqSide::receive, 450.010, 30450, 0, "450.00000"},
      {FreqSide::transmit, 450.010, 45001, 1, "450.01000"},
      {FreqSide::transmit, 450.0125, 36001, 0, "450.01250"},
      {FreqSide::transmit, 450.0, 36000, 0, "450.00000"},  // a tie keeps the first step
      {FreqSide::transmit, 469.99, 46999, 1, "469.99000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mhz);
    EditData d = band_set(BAND_UHF);
    freq_to_word(0, c.side, c.mhz, d);
    const Channel& ch = d.channel[0];
    EXPECT_EQ(c.side == FreqSide::receive ? ch.rx_word : ch.tx_word, c.word);
    EXPECT_EQ(c.side == FreqSide::receive ? ch.rx_alt_step : ch.tx_alt_step, c.alt);
    EXPECT_EQ(freq_text(0, c.side, d), c.shown);
  }
}

TEST(FreqWord, VhfReceiveUsesTheSecondStepWhenTheIfIsOnIt) {
  // 34.4 MHz is 5504 steps of 6.25 kHz, so 150.00625 can be received exactly.
  EditData d = band_set(BAND_VHF_HI);
  freq_to_word(0, FreqSide::receive, 150.00625, d);
  // On the first step of 5 kHz the same frequency would need 115.60625 * 200 = 23121.25 steps,
  // which no whole word can hold.
  EXPECT_EQ(d.channel[0].rx_alt_step, 1);
  EXPECT_EQ(d.channel[0].rx_word, 18497);  // 115.60625 * 160
  EXPECT_EQ(freq_text(0, FreqSide::receive, d), "150.00625");
  EditData low = band_set(BAND_VHF_LOW, 3);
  freq_to_word(0, FreqSide::transmit, 29.7, low);
  EXPECT_EQ(freq_text(0, FreqSide::transmit, low), " 29.70000");
}

TEST(FreqWord, EveryGridPointOfEveryBandReadsBack) {
  // Each 6.25/5 kHz or 12.5/10 kHz point in the range is stored on one of the
  // two steps and shown as typed.
  struct Case { int band, range; double low, high; double grid; };
  const Case cases[] = {{BAND_UHF, 4, 400, 520, 0.0125}, {BAND_UHF, 4, 400, 520, 0.01},
                        {BAND_VHF_HI, 2, 136, 174, 0.005}, {BAND_VHF_HI, 2, 136, 174, 0.00625},
                        {BAND_VHF_LOW, 3, 29, 54, 0.005}, {BAND_VHF_LOW, 3, 29, 54, 0.00625}};
  for (const Case& c : cases) {
    EditData d = band_set(c.band, c.range);
    // Rounded, since the quotient may fall just below a whole number and truncation would then
    // skip the top of the range. UHF on 12.5 kHz gives 120 / 0.0125 = 9600 intervals.
    const int points = static_cast<int>(std::lround((c.high - c.low) / c.grid));
    int failures = 0;
    // Stops after five failures, so that one broken step does not report thousands of points.
    for (int i = 0; i <= points && failures < 5; ++i) {
      const double mhz = c.low + i * c.grid;
      char typed[16];
      std::snprintf(typed, sizeof typed, "%9.5f", mhz);
      // The value goes through its text, as an entry does, so the rounding error of low + i * grid
      // does not reach freq_to_word.
      const double value = decimal_value(typed);
      freq_to_word(0, FreqSide::transmit, value, d);
      if (freq_text(0, FreqSide::transmit, d) != typed) {
        ++failures;
        ADD_FAILURE() << "band " << c.band << " transmit " << typed << " shows "
                      << freq_text(0, FreqSide::transmit, d);
      }
    }
  }
}

TEST(FreqWord, NoFrequencyShowsEmpty) {
  EditData d = band_set(BAND_UHF);
  EXPECT_EQ(freq_text(0, FreqSide::receive, d), "");
  EXPECT_EQ(freq_text(0, FreqSide::transmit, d), "");
}

TEST(FreqWord, OddStepCodeOrHugeValuesStayDefined) {
  EditData d = band_set(BAND_UHF);
  d.step_code[0] = 0xFF;
  // One below 0xFFFF, the word of an empty side, so this is the largest word that still counts as
  // a frequency and must give a full nine-character text.
  d.channel[0].rx_word = 0xFFFE;
  EXPECT_EQ(freq_text(0, FreqSide::receive, d).size(), 9u);
  // Nothing is expected of the stored words here; the calls only have to return. Converting a
  // double that is NaN or out of range to an integer is undefined in C++, so such values need
  // bounding before the cast.
  freq_to_word(0, FreqSide::transmit, 1e300, d);
  freq_to_word(0, FreqSide::transmit, -1e300, d);
  freq_to_word(0, FreqSide::transmit, HUGE_VAL, d);
  freq_to_word(0, FreqSide::transmit, NAN, d);
}

// Reading stops at the first character that does not continue a decimal number and keeps what came
// before it, so "12.3.4" gives 12.3 and "1E" gives 1. Unlike strtod, the words INF and NAN and the
// hexadecimal form give 0. The comparison is exact, so the result must be the same double as the
// literal.
TEST(DecimalValue, ReadsLikeATypedNumber) {
  struct Case { const char* text; double value; };
  const Case cases[] = {{"450.0125", 450.0125}, {"  450", 450},   {"450.01X", 450.01}, {"12.3.4", 12.3},
                        {".5", 0.5},            {"5.", 5},        {"", 0},             {"   ", 0},
                        {"ABC", 0},             {".", 0},         {"-5", -5},          {"+7", 7},
                        {"1E2", 100},           {"1E", 1},        {"INF", 0},          {"NAN", 0},
                        {"0x10", 0},            {"1e-999", 0}};
  for (const Case& c : cases) EXPECT_EQ(decimal_value(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(decimal_value("1e999")));
}

// A tone in tenths of a hertz sits below the top nibble 0xC: 670 is 0x29E, giving 0xC29E. A D code
// has the top nibble 0xE. For 023 the nine bits 000 010 011 are stored in reverse as 110 010 000,
// followed by 001, which makes 0xC81.
TEST(ToneWord, WorkedExamples) {
  EXPECT_EQ(sx_word(670), 0xC29E);
  EXPECT_EQ(sx_word(2503), 0xC9C7);
  EXPECT_EQ(nsx_word(0, 2, 3, false), 0xEC81);
  EXPECT_EQ(nsx_word(0, 2, 3, true), 0xE37E);
  EXPECT_EQ(tone_text(0xC29E), " 67.0");
  EXPECT_EQ(tone_text(0xC000 + 1000), "100.0");
  EXPECT_EQ(tone_text(0xEC81), "D023N");
  EXPECT_EQ(tone_text(0xE37E), "D023I");
  EXPECT_EQ(tone_text(word_none), "");
  EXPECT_EQ(tone_text(0xC000), "");  // 0 tenths is no tone
  EXPECT_EQ(tone_text(0x1234), "");
  // The low bits are those of 67.0, but the top nibble is neither 0xC nor 0xE, so no tone is
  // shown.
  EXPECT_EQ(tone_text(0xD29E), "");
}

TEST(ToneWord, InvertedIsTheComplementOfNormalForEveryCode) {
  for (int code = 0; code < 512; ++code) {
    // Splits the code into its three octal digits: 19 gives 0, 2, 3, the code 023.
    const int d1 = code >> 6, d2 = (code >> 3) & 7, d3 = code & 7;
    const uint16_t n = nsx_word(d1, d2, d3, false);
    const uint16_t i = nsx_word(d1, d2, d3, true);
    ASSERT_EQ(n >> 12, 0xE);
    ASSERT_EQ(i >> 12, 0xE);
    ASSERT_EQ(n & 0x7, 1);  // b0 = 1, b1 = b2 = 0
    ASSERT_EQ((n ^ i) & 0xFFF, 0xFFF);
    // the text reads back to the same word
    ASSERT_EQ(read_tone_text(tone_text(n)).word, n) << tone_text(n);
    // The suffix can be recovered because normal words end in 001 and their complements in 110.
    ASSERT_EQ(read_tone_text(tone_text(i)).word, i) << tone_text(i);
  }
}

TEST(ToneEntry, TypedTexts) {
  using namespace std::string_view_literals;
  struct Case { std::string_view text; int result; uint16_t word; };
  const Case cases[] = {
      {"67.0", TONE_OK, 0xC29E},      {"250.3", TONE_OK, 0xC9C7},    {"100.05", TONE_OK, 0xC000 + 1000},
      {"50", TONE_CLAMPED, 0xC29E},    {"300", TONE_CLAMPED, 0xC9C7}, {" 71.9", TONE_OK, 0xC000 + 719},
      {"XYZ", TONE_CLAMPED, 0xC29E},   {"", TONE_EMPTY, word_none},   {"     ", TONE_EMPTY, word_none},
      {"D023N", TONE_OK, 0xEC81},      {"D023I", TONE_OK, 0xE37E},    {"D023", TONE_OK, 0xEC81},
      {"D023 ", TONE_INVALID, word_none}, {"D023\0\0"sv, TONE_OK, 0xEC81},      {"D000N", TONE_OK, 0xE001},    {"D089N", TONE_INVALID, word_none},
      {"D23", TONE_INVALID, word_none}, {"D023X", TONE_INVALID, word_none}, {"D", TONE_INVALID, word_none},
      {"DA23N", TONE_INVALID, word_none},
  };
  // Numbers outside 67.0 to 250.3 are clamped to the nearer end, and text that is no number reads
  // as 0 and so ends at 67.0. A D entry needs exactly three octal digits and may leave out the N.
  // Trailing zero bytes are accepted but a trailing blank is not; the sv literal keeps those zeros
  // in the view.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ToneEntry e = read_tone_text(c.text);
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.word, c.word);
  }
}

TEST(ToneEntry, EveryListToneReadsBackToItsTenths) {
  const double list[] = {67.0,  71.9,  74.7,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,
                         97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8,
                         136.5, 141.3, 146.2, 151.4, 156.7, 162.2, 167.9, 173.8, 179.9, 186.2,
                         192.8, 203.5, 210.7, 218.1, 225.7, 233.8, 241.8, 250.3};
  for (double hz : list) {
    char text[8];
    std::snprintf(text, sizeof text, "%5.1f", hz);
    const ToneEntry e = read_tone_text(text);
    EXPECT_EQ(e.result, TONE_OK) << text;
    // Rounded because a product such as 71.9 * 10 need not be exactly 719, and truncation could
    // give the tone one tenth lower.
    EXPECT_EQ(e.word, sx_word(static_cast<int>(std::lround(hz * 10)))) << text;
    EXPECT_EQ(tone_text(e.word), text);
  }
  // and every tenth of the whole range
  for (int t = 670; t <= 2503; ++t) ASSERT_EQ(read_tone_text(tone_text(sx_word(t))).word, sx_word(t)) << t;
}

// A tone stored in a channel stays hidden until the channel has a receive word, and the encode
// side stays empty because only the decode tone was set.
TEST(ToneText, EmptyChannelShowsNothing) {
  Channel c;
  c.tone_decode = 0xEC81;
  EXPECT_EQ(tone_text(c, ToneSide::decode), "");
  c.rx_word = 100;
  EXPECT_EQ(tone_text(c, ToneSide::decode), "D023N");
  EXPECT_EQ(tone_text(c, ToneSide::encode), "");
}

}  // namespace
}  // namespace marlo
