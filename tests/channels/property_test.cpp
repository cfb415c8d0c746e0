// Random typing into every editable cell of every model type never leaves
// a value the radio cannot take: the edit data always encodes to an image
// that decodes back to the same channels, and every stored word is valid.
#include <cstdio>
#include <random>
#include <string>

#include "channels/channel_fixture.h"

namespace marlo::test {
namespace {

bool valid_tone(uint16_t w) {
  if (w == word_none) return true;
  if ((w & 0xF000) == 0xC000) return (w & 0x0FFF) >= 670 && (w & 0x0FFF) <= 2503;
  if ((w & 0xF000) == 0xE000) return (w & 0x7) == 0x1 || (w & 0x7) == 0x6;
  return false;
}

// Every channel of the model as the radio will get it.
void expect_sound(const char* where) {
  SCOPED_TRACE(where);
  MemImage first{}, again{};
  encode_image(edit, first);
  EditData back;
  load_radio_defaults(back);
  decode_image(first, back);
  encode_image(back, again);
  for (int i = 0; i < image_size; ++i)
    ASSERT_EQ(first[i], again[i]) << "the image does not decode to itself at byte " << i;
  const int n = channel_count(edit.model_type);
  for (int ch = 0; ch < n; ++ch) {
    const Channel& a = edit.channel[ch];
    const Channel& b = back.channel[ch];
    SCOPED_TRACE("channel " + std::to_string(ch + 1));
    EXPECT_EQ(a.rx_word, b.rx_word);
    EXPECT_EQ(a.tx_word, b.tx_word);
    EXPECT_EQ(a.tone_decode, b.tone_decode);
    EXPECT_EQ(a.tone_encode, b.tone_encode);
    EXPECT_EQ(a.wide_scramble, b.wide_scramble);
    EXPECT_EQ(a.scan_del, b.scan_del);
    if (!a.programmed()) continue;
    EXPECT_EQ(a.radio_select, b.radio_select);
    EXPECT_EQ(a.channel_band, edit.radio_band[a.radio_select]);
    EXPECT_GT(check_frequency(decimal_value(freq_text(ch, FreqSide::receive)), a.radio_select).result, 0)
        << freq_text(ch, FreqSide::receive);
    if (a.tx_word != word_none) {
      EXPECT_GT(check_frequency(decimal_value(freq_text(ch, FreqSide::transmit)), a.radio_select).result, 0)
          << freq_text(ch, FreqSide::transmit);
    } else {
      EXPECT_EQ(a.tone_encode, word_none);
    }
    EXPECT_TRUE(valid_tone(a.tone_decode)) << std::hex << a.tone_decode;
    EXPECT_TRUE(valid_tone(a.tone_encode)) << std::hex << a.tone_encode;
    EXPECT_LE(a.wide_scramble, 15);
    if (name_length(edit.model_type) == 2) {
      EXPECT_EQ(field_text(a.channel_label), field_text(b.channel_label));
    } else if (name_length(edit.model_type) == 12) {
      EXPECT_EQ(field_text(a.channel_name), field_text(b.channel_name));
    }
  }
  EXPECT_EQ(edit.first_channel, back.first_channel);
}

TEST_F(ChannelTest, RandomTypingKeepsTheDataSound) {
  const Set sets[] = {
      {MODEL_BASIC_32, 0, {BAND_UHF, BAND_UHF}, {5, 0}, {1, 0}},
      {MODEL_BASIC_99, 1, {BAND_UHF, BAND_VHF_HI}, {0, 5}, {0, 1}},
      {MODEL_BASIC_32_AN, 0, {BAND_VHF_LOW, BAND_VHF_LOW}, {3, 0}, {1, 0}},
      {MODEL_BASIC_99_AN, 0, {BAND_VHF_HI, BAND_VHF_HI}, {3, 0}, {0, 0}},
      {MODEL_FULL_32, 1, {BAND_VHF_HI, BAND_UHF}, {2, 9}, {1, 1}},
      {MODEL_FULL_160, 0, {BAND_UHF, BAND_UHF}, {9, 0}, {1, 0}},
  };
  const std::string chars = "0123456789....   DDNNIIYWAX#-(|";
  for (const Set& s : sets) {
    SCOPED_TRACE("model type " + std::to_string(s.type));
    std::mt19937 rng(1234 + s.type);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    open_with(s);
    for (int round = 0; round < 150 && !HasFatalFailure(); ++round) {
      // Receive and Transmit more often than the rest: most cells need them.
      const int aim = pick(6);
      if (aim < 3) {
        for (int i = 0; i < 12 && chan.cursor_col != (aim == 2 ? 2 : 1); ++i) h.right();
      } else {
        for (int i = pick(10); i > 0; --i) h.right();
      }
      switch (pick(4)) {
        case 0: h.down(); break;
        case 1: h.up(); break;
        case 2: if (pick(8) == 0) h.pgdn(); break;
        default: break;
      }
      // Now and then a text the cell might take: a frequency about the
      // set's bands, a tone, a NSX code; otherwise keys at random.
      char text[32];
      const double bands[] = {400, 520, 136, 174, 29, 54};
      const int b = 2 * (s.band[pick(2)] % 3);
      switch (pick(4)) {
        case 0: {
          // Mostly a frequency some radio of the set takes, sometimes one just outside.
          double v = 0;
          for (int tries = 0; tries < 40; ++tries) {
            v = bands[b] - 3 + (bands[b + 1] - bands[b] + 6) * pick(100000) / 1e5;
            if (pick(4) == 0 || check_rx_radio(v).radio >= 0) break;
          }
          std::snprintf(text, sizeof text, "%.*f", pick(7), v);
          h.type(text);
          break;
        }
        case 1:
          std::snprintf(text, sizeof text, "%.1f", 50 + pick(2600) / 10.0);
          h.type(text);
          break;
        case 2:
          std::snprintf(text, sizeof text, "D%d%d%d%c", pick(10), pick(8), pick(8), "NI "[pick(3)]);
          h.type(text);
          break;
        default: break;
      }
      const int len = pick(12) == 0 ? 100 : pick(2) ? 0 : pick(8);
      for (int k = 0; k < len; ++k) {
        switch (pick(20)) {
          case 0: h.type("\b"); break;
          case 1: h.del(); break;
          case 2: h.ins(); break;
          case 3: h.fkey(2); break;
          case 4: h.shift_fkey(2); break;
          case 5: h.enter(); break;
          case 6: h.esc(); break;
          case 7: h.left(); break;
          default: h.type(std::string(1, chars[static_cast<size_t>(pick(static_cast<int>(chars.size())))])); break;
        }
      }
      h.enter();
      h.esc();  // an error line or a popup still open takes it
      ASSERT_FALSE(h.finished());
      expect_sound(("round " + std::to_string(round)).c_str());
    }
    h.stop();
  }
}

}  // namespace
}  // namespace marlo::test
