// The memory image: worked examples byte for byte, the round trip over random
// sets of every model, and decoding of arbitrary images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "radio/radio.h"

namespace marlo {
namespace {

// Checks the conversion between the edit data and the memory image in both directions. The
// encoding tests start from this default record, change fields and compare bytes at fixed offsets.
// The round-trip tests encode random or empty sets, decode them into a fresh record and encode
// again, comparing fields as well as bytes. The decoding tests feed in images the encoder would
// not write and require a consistent set that stays stable from then on. Decoding updates an
// existing record, so what that record held beforehand matters wherever the image stores nothing
// or an unknown code.
EditData fresh() {
  EditData d;
  load_radio_defaults(d);
  return d;
}

// Lists at most twelve differing bytes, so that a shifted block does not flood the output; equal
// images give an empty string.
std::string hex_diff(const MemImage& got, const MemImage& want) {
  std::string out;
  int shown = 0;
  for (int i = 0; i < image_size && shown < 12; ++i)
    if (got[i] != want[i]) {
      char line[64];
      std::snprintf(line, sizeof line, "byte %d: got 0x%02X want 0x%02X\n", i, got[i], want[i]);
      out += line;
      ++shown;
    }
  return out;
}

// Bytes the encoder assigns nothing to are 0xFF, so the expected image starts with that and only
// the used areas are written over it. Words are stored low byte first: the IF word 5550 is 0x15AE
// and appears as AE 15 at bytes 36 and 46.
TEST(Encode, StartUpDefaultsByteForByte) {
  MemImage want;
  want.fill(0xFF);
  const uint8_t common[] = {
      // 0..20: every channel and groups 0..7 "Del"
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0x03,                    // 21: groups 8, 9 "Del"
      0x01, 0xA8, 0xFF,        // 22..24: keys
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 25..29: group nibbles
      0x00, 0x55, 0x28, 0x0B, 0xFF, 0x04, 0xAE, 0x15,  // 30..37
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 38..42
      0x00, 0x00, 0x84, 0xAE, 0x15,  // 43..47
      0x02, 0xFC, 0x00, 0xFF, 0x28,  // 48..52
  };
  std::memcpy(want.data(), common, sizeof common);
  // The embedded message takes forty bytes, and an empty one is stored as zeros, not as 0xFF.
  for (int i = 64; i <= 103; ++i) want[i] = 0x00;
  // Bytes 180 to 182 hold the first three characters of the model code backwards, so "452" is
  // stored as 2, 5, 4.
  const uint8_t id[] = {'0', 0x20, 0x20, '0', '2', '5', '4', 'M'};
  std::memcpy(want.data() + 176, id, sizeof id);
  // Records are ten bytes long and start at 192, so the 32 of this model end at byte 511. The four
  // words of an empty channel stay 0xFF; only its flag byte and its scramble byte are zero.
  for (int ch = 0; ch < 32; ++ch) {
    want[192 + 10 * ch + 8] = 0x00;
    want[192 + 10 * ch + 9] = 0x00;
  }

  MemImage img;
  // The buffer starts with a pattern that the expected image does not contain, so a byte the
  // encoder fails to write shows up as a difference.
  img.fill(0x5A);
  encode_image(fresh(), img);
  EXPECT_TRUE(img == want) << hex_diff(img, want);
}

// A record begins with the receive word and the transmit word, low byte first: 31250 is 0x7A12 and
// is stored as 12 7A. The band has a single bit in the flag byte, 0x08 for VHF Hi, so UHF and VHF
// Low look alike there.
TEST(Encode, ChannelWordsOfTheWorkedExamples) {
  struct Case { int band; double mhz; uint8_t rec[10]; };
  const Case cases[] = {
      {BAND_UHF, 460.0, {0x12, 0x7A, 0xC0, 0x8F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {BAND_VHF_HI, 150.0, {0x50, 0x5A, 0x30, 0x75, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x00}},
      {BAND_VHF_LOW, 30.0, {0xCC, 0x1F, 0x70, 0x17, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    EditData d = fresh();
    ModelChoice m = current_model_choice(d);
    m.radio_band[0] = static_cast<uint8_t>(c.band);
    apply_model_choice(m, d);
    // Must follow the model choice, because it takes the IF and step from the band already in d.
    reset_band_defaults(d);
    d.channel[3].channel_band = static_cast<uint8_t>(c.band);
    freq_to_word(3, FreqSide::receive, c.mhz, d);
    freq_to_word(3, FreqSide::transmit, c.mhz, d);
    MemImage img;
    encode_image(d, img);
    // Channel 3 is used so that a wrong record length shows: its record starts at 192 + 3 * 10 =
    // 222.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(img[192 + 30 + i], c.rec[i]) << "record byte " << i;
  }
}

TEST(Encode, StepCodeOfRadioTwoOnlyOnDualBand) {
  EditData d = fresh();
  ModelChoice m = current_model_choice(d);
  m.radio_band[1] = BAND_VHF_HI;
  apply_model_choice(m, d);
  apply_band_defaults(BAND_VHF_HI, 1, d);
  MemImage img;
  encode_image(d, img);
  EXPECT_EQ(img[34], 0xFF);
  EXPECT_EQ(img[46], 0xE0);  // 6880, written on Single Band too
  EXPECT_EQ(img[47], 0x1A);
  m.band_config = 1;
  // Changing to Dual Band keeps the step set for radio 2 above, so its code 10 now reaches byte
  // 34.
  apply_model_choice(m, d);
  encode_image(d, img);
  EXPECT_EQ(img[34], 10);
}

// Names take twelve bytes for each of the 160 channels and start at 2176, so they end at 2176 +
// 1920 = 4096, the end of the image. A wrong start or length would move the last name or run past
// the buffer.
TEST(Encode, NamesOfAFull160SetEndAtTheLastByte) {
  EditData d = fresh();
  ModelChoice m = current_model_choice(d);
  m.model_type = MODEL_FULL_160;
  apply_model_choice(m, d);
  set_field(d.channel[159].channel_name, "LAST CHANNEL");
  set_field(d.channel[0].channel_name, "DEPOT");  // shorter text: its zero bytes are stored
  MemImage img;
  encode_image(d, img);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.data()) + 4096 - 12, 12), "LAST CHANNEL");
  EXPECT_EQ(std::memcmp(img.data() + 2176, "DEPOT\0\0\0\0\0\0\0", 12), 0);
  EXPECT_EQ(img[43], 0x20);
  EXPECT_EQ(img[2175], 0xFF);  // first 128 bytes of the head's memory unassigned
}

// This model stores two-character labels instead of names. Its 32 labels take 64 bytes from 640 to
// 703, and the byte after them has to stay unassigned.
TEST(Encode, LabelsOfABasicAnSet) {
  EditData d = fresh();
  ModelChoice m = current_model_choice(d);
  m.model_type = MODEL_BASIC_32_AN;
  apply_model_choice(m, d);
  set_field(d.channel[31].channel_label, "ZZ");
  MemImage img;
  encode_image(d, img);
  EXPECT_EQ(img[640], ' ');
  EXPECT_EQ(img[641], '1');
  EXPECT_EQ(img[702], 'Z');
  EXPECT_EQ(img[703], 'Z');
  EXPECT_EQ(img[704], 0xFF);
}

// Two groups share a byte, the lower-numbered one in the low nibble, so groups 2 and 3 with 0 and
// 3 give 0x30. Only the low four bits of an index are kept, so 255 becomes 15 and an empty group
// comes back from an image as index 15.
TEST(Encode, GroupNibbleOfIndex15AndOfAnEmptyGroupAreTheSame) {
  EditData d = fresh();
  d.group_first = {15, 255, 0, 3, 255, 255, 255, 255, 255, 255};
  MemImage img;
  encode_image(d, img);
  EXPECT_EQ(img[25], 0xFF);
  EXPECT_EQ(img[26], 0x30);
}

TEST(Encode, PackedBytesOfScanAndFeatures) {
  EditData d = fresh();
  d.priority_mode = {3, 2};
  d.group_scan = 1;
  // Has to run before the choice is set, since the modes 3 and 2 decide that list 10 is the one
  // being encoded.
  update_revert_kind(d);  // list 10
  d.revert_choice[10] = 3;  // "P2 (=Selected CH)", code 4
  d.off_hook_scan = 1;
  d.priority_temp_delete = 1;
  d.scramble_code_selectable = 1;
  d.off_hook_decode = 1;
  d.busy_channel_lockout = 1;
  d.tx_audio_monitor = 1;
  d.roll_over = 0;
  d.scrambler_fitted = {1, 1};
  d.opt_kind = 1;
  d.aux_kind = 0;
  MemImage img;
  encode_image(d, img);
  // Each priority mode is stored as a row of ones, 1 as 001, 2 as 011 and 3 as 111. Mode 3 of the
  // first priority in bits 2 to 4 gives 0x1C, mode 2 of the second in bits 5 to 7 gives 0x60, and
  // group scan adds 0x02.
  EXPECT_EQ(img[44], 0x60 | 0x1C | 0x02);
  // The low five bits hold the code of the revert choice, not its position in the list. Bit 6 is
  // off-hook scan. Bit 7 is inverted: it is set by default and cleared by the temporary delete
  // option, which leaves 0x40 + 0x04.
  EXPECT_EQ(img[45], 0x44);
  // Some options here are stored inverted. Starting from the default 0xFC, the selectable scramble
  // code clears bit 7, roll-over off clears bit 6 and off-hook decode clears bit 2. The audio
  // monitor and the busy lockout set bits 0 and 1, giving 0x3B.
  EXPECT_EQ(img[49], 0x3B);
  EXPECT_EQ(img[50], 0x11);
  EXPECT_EQ(img[48], 0x10);
}

// Each field lands on its own byte and bits: one field changed from the
// defaults at a time, the image differs from the default image exactly there.
TEST(Encode, EachFieldInItsPlace) {
  struct Case {
    const char* what;
    void (*set)(EditData&);
    std::vector<std::pair<int, uint8_t>> bytes;  // offset, value
    bool derived = false;  // recomputed by the decoder, so not read back
  };
  // An empty byte list means that the image must not change at all, as for channel 32 of a model
  // that stores 32 channels. The first channel, on the other hand, is written to three bytes. Key
  // nibbles hold codes of their own and not the function number: the default function 2 of the
  // second key is stored as 0.
  const Case cases[] = {
      {"scan_del of channel 9", [](EditData& d) { d.channel[9].scan_del = 0; }, {{1, 0xFD}}},
      {"scan_del of channel 159", [](EditData& d) { d.channel[159].scan_del = 0; }, {{19, 0x7F}}},
      {"group_del of group 2", [](EditData& d) { d.group_del[2] = 0; }, {{20, 0xFB}}},
      {"group_del of group 9", [](EditData& d) { d.group_del[9] = 0; }, {{21, 0x01}}},
      {"key MON", [](EditData& d) { d.key_func[0] = KF_HOME_CHANNEL; }, {{22, 0x0B}}},
      {"key SCN", [](EditData& d) { d.key_func[1] = KF_HORN_ALERT; }, {{22, 0x31}}},
      {"key KEY3", [](EditData& d) { d.key_func[4] = KF_ALPHANUMERIC; }, {{24, 0xF7}}},
      {"key KEY4", [](EditData& d) { d.key_func[5] = KF_SPEAKER_SWITCH; }, {{24, 0x9F}}},
      {"group_first of group 7", [](EditData& d) { d.group_first[7] = 4; }, {{28, 0x4F}}},
      {"group_first of group 8", [](EditData& d) { d.group_first[8] = 6; }, {{29, 0xF6}}},
      {"look_back_a", [](EditData& d) { d.look_back_a = 5; }, {{30, 5}}},
      {"time_out_timer", [](EditData& d) { d.time_out_timer = 15; }, {{33, 15}}},
      {"step_code of radio 1", [](EditData& d) { d.step_code[0] = 5; }, {{35, 5}}},
      {"if_word of radio 1", [](EditData& d) { d.if_word[0] = 0x1234; }, {{36, 0x34}, {37, 0x12}}},
      {"first_channel", [](EditData& d) { d.first_channel = 3; }, {{38, 3}, {41, 3}, {42, 3}}},
      {"priority_channel 1", [](EditData& d) { d.priority_channel[0] = 7; }, {{39, 7}}},
      {"priority_channel 2", [](EditData& d) { d.priority_channel[1] = 8; }, {{40, 8}}},
      {"priority 1 Fixed", [](EditData& d) { d.priority_mode[0] = 1; }, {{44, 0x04}}},
      {"priority 2 Operator Selectable", [](EditData& d) { d.priority_mode[1] = 3; }, {{44, 0xE0}}},
      {"group_scan", [](EditData& d) { d.group_scan = 1; }, {{44, 0x02}}},
      {"revert choice 1 of list 0", [](EditData& d) { d.revert_choice[0] = 1; }, {{45, 0x90}}},
      {"off_hook_scan", [](EditData& d) { d.off_hook_scan = 1; }, {{45, 0xC4}}},
      {"priority_temp_delete", [](EditData& d) { d.priority_temp_delete = 1; }, {{45, 0x04}}},
      {"if_word of radio 2", [](EditData& d) { d.if_word[1] = 0xABCD; }, {{46, 0xCD}, {47, 0xAB}}},
      {"opt_kind", [](EditData& d) { d.opt_kind = 2; }, {{48, 0x22}}},
      {"scramble_code_selectable", [](EditData& d) { d.scramble_code_selectable = 1; }, {{49, 0x7C}}},
      {"roll_over", [](EditData& d) { d.roll_over = 0; }, {{49, 0xBC}}},
      {"warning_tone", [](EditData& d) { d.warning_tone = 0; }, {{49, 0xDC}}},
      {"control_tone", [](EditData& d) { d.control_tone = 0; }, {{49, 0xEC}}},
      {"power_on_tone", [](EditData& d) { d.power_on_tone = 0; }, {{49, 0xF4}}},
      {"off_hook_decode", [](EditData& d) { d.off_hook_decode = 1; }, {{49, 0xF8}}},
      {"busy_channel_lockout", [](EditData& d) { d.busy_channel_lockout = 1; }, {{49, 0xFE}}},
      {"tx_audio_monitor", [](EditData& d) { d.tx_audio_monitor = 1; }, {{49, 0xFD}}},
      {"scrambler_fitted of radio 1", [](EditData& d) { d.scrambler_fitted[0] = 1; }, {{50, 0x01}}},
      {"scrambler_fitted of radio 2", [](EditData& d) { d.scrambler_fitted[1] = 1; }, {{50, 0x10}}},
      {"home_channel", [](EditData& d) { d.home_channel = 12; }, {{51, 12}}},
      {"resume_time_b", [](EditData& d) { d.resume_time_b = 250; }, {{52, 250}}},
      {"embedded_message", [](EditData& d) { set_field(d.embedded_message, "AB"); }, {{64, 'A'}, {65, 'B'}}},
      {"last message byte", [](EditData& d) { d.embedded_message[39] = 'Z'; }, {{103, 'Z'}}},
      {"ost_decode 0", [](EditData& d) { d.ost_decode[0] = 0xC29E; }, {{112, 0x9E}, {113, 0xC2}}},
      {"ost_encode 15", [](EditData& d) { d.ost_encode[15] = 0xEC81; }, {{174, 0x81}, {175, 0xEC}}},
      {"rx_word of channel 1", [](EditData& d) { d.channel[1].rx_word = 0x0102; }, {{202, 0x02}, {203, 0x01}}},
      {"tx_word", [](EditData& d) { d.channel[1].tx_word = 0x0304; }, {{204, 0x04}, {205, 0x03}}},
      {"tone_decode", [](EditData& d) { d.channel[1].tone_decode = 0x0506; }, {{206, 0x06}, {207, 0x05}}},
      {"tone_encode", [](EditData& d) { d.channel[1].tone_encode = 0x0708; }, {{208, 0x08}, {209, 0x07}}},
      {"tx_alt_step", [](EditData& d) { d.channel[1].tx_alt_step = 1; }, {{210, 0x80}}},
      {"rx_alt_step", [](EditData& d) { d.channel[1].rx_alt_step = 1; }, {{210, 0x40}}},
      {"opt_sig", [](EditData& d) { d.channel[1].opt_sig = 1; }, {{210, 0x20}}},
      {"channel_band VHF Hi", [](EditData& d) { d.channel[1].channel_band = 1; }, {{210, 0x08}}, true},
      {"channel_band VHF Low", [](EditData& d) { d.channel[1].channel_band = 2; }, {}},
      {"radio_select", [](EditData& d) { d.channel[1].radio_select = 1; }, {{210, 0x04}}},
      {"scrambler_on", [](EditData& d) { d.channel[1].scrambler_on = 1; }, {{210, 0x02}}},
      {"tx_split_flag", [](EditData& d) { d.channel[1].tx_split_flag = 1; }, {{210, 0x01}}},
      {"wide_scramble", [](EditData& d) { d.channel[1].wide_scramble = 0x0F; }, {{211, 0x0F}}},
      {"channel 32 of Basic 32ch", [](EditData& d) { d.channel[32].rx_word = 0; }, {}},
  };
  MemImage base;
  encode_image(fresh(), base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditData d = fresh();
    c.set(d);
    MemImage want = base;
    for (auto [at, value] : c.bytes) want[at] = value;
    MemImage img;
    encode_image(d, img);
    EXPECT_TRUE(img == want) << hex_diff(img, want);
    // The decoder takes a channel's band from its radio, which is UHF here, so the VHF Hi bit
    // would be gone after the second encoding.
    if (c.derived) continue;
    // Decoding into a fresh record shows that the changed field comes from the image and not from
    // the record that was encoded.
    EditData back = fresh();
    decode_image(img, back);
    MemImage again;
    encode_image(back, again);
    EXPECT_TRUE(again == img) << "read back differently\n" << hex_diff(again, img);
  }
}

// ---- round trip ------------------------------------------------------------

struct Gen {
  std::mt19937 rng;
  // Both ends are included and lo must not exceed hi, as the standard distribution requires.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  uint8_t byte() { return static_cast<uint8_t>(pick(0, 255)); }
  uint16_t word() { return static_cast<uint16_t>(pick(0, 0xFFFF)); }
  uint8_t flag() { return static_cast<uint8_t>(pick(0, 1)); }
  // About one character in ten is a zero byte, so texts with zeros in the middle are also stored
  // and read at full length.
  char text_char() { return pick(0, 9) == 0 ? '\0' : static_cast<char>(pick(' ', 'Z')); }
};

// Random edit data as the editors could leave it: the model fields consistent
// with their code, revert_kind derived from the modes, channel_band from the radio.
EditData random_set(Gen& g, int type, int band_config) {
  EditData d = fresh();
  ModelChoice c;
  c.model_type = static_cast<uint8_t>(type);
  c.band_config = static_cast<uint8_t>(band_config);
  // The second head setting is drawn only for Single Band; on Dual Band it stays 0.
  c.head_config = band_config ? 0 : g.flag();
  for (int r = 0; r < radio_max; ++r) {
    c.radio_band[r] = static_cast<uint8_t>(g.pick(0, 2));
    c.band_range[r] = static_cast<uint8_t>(g.pick(0, range_count(c.radio_band[r]) - 1));
    c.scrambler_fitted[r] = g.flag();
  }
  apply_model_choice(c, d);
  // The two tables belong together by position. A step code drawn without its matching steps per
  // MHz would not survive decoding, which derives the steps from the code.
  const uint8_t codes[] = {4, 5, 8, 10};
  const uint8_t steps[] = {80, 100, 160, 200};
  for (int r = 0; r < radio_max; ++r) {
    const int s = g.pick(0, 3);
    d.step_code[r] = codes[s];
    d.steps_per_mhz[r] = steps[s];
    d.if_word[r] = g.word();
    // The decoder recomputes the IF by this same division, so the later comparison can be exact.
    d.if_mhz[r] = static_cast<double>(d.if_word[r]) / steps[s];
  }
  for (int ch = 0; ch < channel_max; ++ch) {
    Channel& k = d.channel[ch];
    k.rx_word = g.word();
    k.tx_word = g.word();
    k.tone_decode = g.word();
    k.tone_encode = g.word();
    k.rx_alt_step = g.flag();
    k.tx_alt_step = g.flag();
    k.opt_sig = g.flag();
    k.radio_select = band_config ? g.flag() : 0;
    // The channel has to carry the band of the radio it uses, because the decoder derives it from
    // there.
    k.channel_band = d.radio_band[k.radio_select];
    k.scrambler_on = g.flag();
    k.tx_split_flag = g.flag();
    k.wide_scramble = static_cast<uint8_t>(g.pick(0, 15));
    k.scan_del = g.flag();
    for (int i = 0; i < 2; ++i) k.channel_label[i] = g.text_char();
    for (int i = 0; i < 12; ++i) k.channel_name[i] = g.text_char();
  }
  for (int i = 0; i < group_max; ++i) {
    d.group_del[i] = g.flag();
    // An empty group is drawn about one time in five; the other draws cover the sixteen values a
    // nibble can hold.
    d.group_first[i] = g.pick(0, 4) == 0 ? ref_none : static_cast<uint8_t>(g.pick(0, 15));
  }
  for (auto& k : d.key_func) k = static_cast<uint8_t>(g.pick(0, 13));
  d.opt_kind = static_cast<uint8_t>(g.pick(0, 2));
  d.aux_kind = static_cast<uint8_t>(g.pick(0, 2));
  d.resume_time_a = g.byte();
  d.resume_time_b = g.byte();
  d.off_hook_scan = g.flag();
  // The pair 2 and 2 has no revert list. Its length would be 0, and the draw of the choice below
  // would then ask for a range from 0 to -1.
  do {
    d.priority_mode = {static_cast<uint8_t>(g.pick(0, 3)), static_cast<uint8_t>(g.pick(0, 3))};
  } while (d.priority_mode[0] == 2 && d.priority_mode[1] == 2);
  d.priority_channel = {g.byte(), g.byte()};
  d.group_scan = g.flag();
  d.look_back_a = g.byte();
  d.look_back_b = g.byte();
  // The modes must be final at this point, since they decide which list the stored choice belongs
  // to and how long it is.
  const int length = update_revert_kind(d);
  // The choices of the other lists are random too. They are not stored, so the comparison can show
  // that decoding leaves those lists alone. Only the active one is then limited to its list.
  for (auto& r : d.revert_choice) r = static_cast<uint8_t>(g.pick(0, 7));
  d.revert_choice[d.revert_kind] = static_cast<uint8_t>(g.pick(0, length - 1));
  d.time_out_timer = g.byte();
  d.busy_channel_lockout = g.flag();
  d.off_hook_decode = g.flag();
  d.power_on_tone = g.flag();
  d.control_tone = g.flag();
  d.warning_tone = g.flag();
  d.roll_over = g.flag();
  d.priority_temp_delete = g.flag();
  d.scramble_code_selectable = g.flag();
  d.tx_audio_monitor = g.flag();
  for (auto& w : d.ost_decode) w = g.word();
  for (auto& w : d.ost_encode) w = g.word();
  // Only the forty stored bytes are filled, with arbitrary byte values and not just printable
  // text.
  for (int i = 0; i < 40; ++i) d.embedded_message[i] = static_cast<char>(g.byte());
  d.home_channel = g.byte();
  d.first_channel = g.byte();
  return d;
}

// Every field the image stores comes back; what it does not store keeps the
// value of the record decoded into (`before`).
void expect_round_trip(const EditData& a, const EditData& before, const EditData& b) {
  const int count = channel_count(a.model_type);
  EXPECT_EQ(b.model_type, a.model_type);
  EXPECT_EQ(b.head_config, a.head_config);
  EXPECT_EQ(b.band_config, a.band_config);
  EXPECT_EQ(b.config_code, a.config_code);
  EXPECT_EQ(b.radio_band, a.radio_band);
  EXPECT_EQ(b.band_range, a.band_range);
  EXPECT_EQ(b.scrambler_fitted, a.scrambler_fitted);
  EXPECT_EQ(b.model_id, a.model_id);
  EXPECT_EQ(field_text(b.model_code), field_text(a.model_code));
  // The file name is not stored in the image. Decoding rebuilds its extension from the model and
  // the band of radio 1.
  EXPECT_EQ(field_text(b.file_name), "MARLO" + std::string(model_extension(a.model_type, a.radio_band[0])));
  for (int ch = 0; ch < channel_max; ++ch) {
    SCOPED_TRACE(testing::Message() << "channel " << ch);
    // Channels beyond the model's count have no record in the image, so they must equal the record
    // that was decoded into.
    const Channel& x = ch < count ? a.channel[ch] : before.channel[ch];
    const Channel& y = b.channel[ch];
    EXPECT_EQ(y.scan_del, a.channel[ch].scan_del);  // all 160 are stored
    EXPECT_EQ(y.rx_word, x.rx_word);
    EXPECT_EQ(y.tx_word, x.tx_word);
    EXPECT_EQ(y.tone_decode, x.tone_decode);
    EXPECT_EQ(y.tone_encode, x.tone_encode);
    EXPECT_EQ(y.rx_alt_step, x.rx_alt_step);
    EXPECT_EQ(y.tx_alt_step, x.tx_alt_step);
    EXPECT_EQ(y.opt_sig, x.opt_sig);
    EXPECT_EQ(y.radio_select, x.radio_select);
    EXPECT_EQ(y.channel_band, x.channel_band);
    EXPECT_EQ(y.scrambler_on, x.scrambler_on);
    EXPECT_EQ(y.tx_split_flag, x.tx_split_flag);
    EXPECT_EQ(y.wide_scramble, x.wide_scramble);
    // A model stores labels, names or neither, depending on its name length, so a Basic 32ch set
    // keeps both texts from before the load.
    const bool labels = ch < count && name_length(a.model_type) == 2;
    const bool names = ch < count && name_length(a.model_type) == 12;
    EXPECT_EQ(y.channel_label, labels ? a.channel[ch].channel_label : before.channel[ch].channel_label);
    EXPECT_EQ(y.channel_name, names ? a.channel[ch].channel_name : before.channel[ch].channel_name);
  }
  EXPECT_EQ(b.group_del, a.group_del);
  // An empty group, 255, comes back as 15, because only its low nibble is stored.
  for (int i = 0; i < group_max; ++i) EXPECT_EQ(b.group_first[i], a.group_first[i] & 0x0F);
  EXPECT_EQ(b.key_func, a.key_func);
  EXPECT_EQ(b.opt_kind, a.opt_kind);
  EXPECT_EQ(b.aux_kind, a.aux_kind);
  EXPECT_EQ(b.resume_time_a, a.resume_time_a);
  EXPECT_EQ(b.resume_time_b, a.resume_time_b);
  EXPECT_EQ(b.off_hook_scan, a.off_hook_scan);
  EXPECT_EQ(b.priority_mode, a.priority_mode);
  EXPECT_EQ(b.priority_channel, a.priority_channel);
  EXPECT_EQ(b.group_scan, a.group_scan);
  EXPECT_EQ(b.look_back_a, a.look_back_a);
  EXPECT_EQ(b.look_back_b, a.look_back_b);
  EXPECT_EQ(b.revert_kind, a.revert_kind);
  // One revert choice is stored, for the list the priority modes select. The other lists keep the
  // choices they had.
  for (int k = 0; k < revert_kind_max; ++k)
    EXPECT_EQ(b.revert_choice[k], k == a.revert_kind ? a.revert_choice[k] : before.revert_choice[k]) << k;
  EXPECT_EQ(b.time_out_timer, a.time_out_timer);
  EXPECT_EQ(b.busy_channel_lockout, a.busy_channel_lockout);
  EXPECT_EQ(b.off_hook_decode, a.off_hook_decode);
  EXPECT_EQ(b.power_on_tone, a.power_on_tone);
  EXPECT_EQ(b.control_tone, a.control_tone);
  EXPECT_EQ(b.warning_tone, a.warning_tone);
  EXPECT_EQ(b.roll_over, a.roll_over);
  EXPECT_EQ(b.priority_temp_delete, a.priority_temp_delete);
  EXPECT_EQ(b.scramble_code_selectable, a.scramble_code_selectable);
  EXPECT_EQ(b.tx_audio_monitor, a.tx_audio_monitor);
  EXPECT_EQ(b.ost_decode, a.ost_decode);
  EXPECT_EQ(b.ost_encode, a.ost_encode);
  EXPECT_EQ(b.embedded_message, a.embedded_message);
  EXPECT_EQ(b.home_channel, a.home_channel);
  EXPECT_EQ(b.first_channel, a.first_channel);
  EXPECT_EQ(b.if_word, a.if_word);
  // The step code of radio 1 is stored in both band configurations, so its steps and IF can be
  // compared without a condition.
  EXPECT_EQ(b.step_code[0], a.step_code[0]);
  EXPECT_EQ(b.steps_per_mhz[0], a.steps_per_mhz[0]);
  EXPECT_EQ(b.if_mhz[0], a.if_mhz[0]);
  if (a.band_config == 1) {
    EXPECT_EQ(b.step_code[1], a.step_code[1]);
    EXPECT_EQ(b.steps_per_mhz[1], a.steps_per_mhz[1]);
    EXPECT_EQ(b.if_mhz[1], a.if_mhz[1]);
  } else {
    // Single Band stores no step for radio 2: its steps stay, its IF is recomputed.
    EXPECT_EQ(b.step_code[1], 0xFF);
    EXPECT_EQ(b.steps_per_mhz[1], before.steps_per_mhz[1]);
    EXPECT_EQ(b.if_mhz[1], static_cast<double>(a.if_word[1]) / before.steps_per_mhz[1]);
  }
}

// The seed is fixed, so a failing set turns up again at the same n, type and bands. The bytes are
// compared after the fields, which also catches stored values that expect_round_trip does not look
// at.
TEST(RoundTrip, RandomSetsOfEveryModelAndBandConfiguration) {
  Gen g{std::mt19937(20261222)};
  for (int n = 0; n < 100; ++n) {
    for (int type = 0; type < model_type_count; ++type) {
      for (int bands = 0; bands < 2; ++bands) {
        SCOPED_TRACE(testing::Message() << "set " << n << " type " << type << " bands " << bands);
        const EditData a = random_set(g, type, bands);
        MemImage img;
        encode_image(a, img);
        // As a file load does: reset, then decode.
        EditData b = fresh();
        // Copied before decoding, as the reference for the fields the image does not hold.
        const EditData before = b;
        decode_image(img, b);
        expect_round_trip(a, before, b);
        MemImage again;
        encode_image(b, again);
        ASSERT_TRUE(again == img) << hex_diff(again, img);
        // Stops at the first bad set; otherwise one wrong field would be reported again for
        // hundreds of sets.
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// An empty set saves the same bytes whether it was just made or loaded again:
// the band bit of an empty channel's record follows its radio both ways.
TEST(RoundTrip, EmptySetSavesAsItLoads) {
  struct Case {
    const char* name;
    uint8_t band_config;
    uint8_t band1, band2;
    uint8_t flags;  // of an empty channel's record
  };
  const Case cases[] = {
      {"UHF", 0, BAND_UHF, BAND_UHF, 0x00},
      {"VHF Hi", 0, BAND_VHF_HI, BAND_UHF, 0x08},
      {"VHF Low", 0, BAND_VHF_LOW, BAND_UHF, 0x00},
      {"VHF Hi and UHF", 1, BAND_VHF_HI, BAND_UHF, 0x08},
      {"UHF and VHF Hi", 1, BAND_UHF, BAND_VHF_HI, 0x00},
  };
  for (const Case& c : cases)
    for (int type = 0; type < model_type_count; ++type) {
      SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
      // The Model menu's change that clears the data: reset, then the new model.
      EditData d = fresh();
      ModelChoice m = current_model_choice(d);
      m.model_type = static_cast<uint8_t>(type);
      m.band_config = c.band_config;
      m.radio_band = {c.band1, c.band2};
      apply_model_choice(m, d);
      // Choosing a model does not bring the IF and step of its bands along, so they are set for
      // both radios before the image is taken.
      for (int r = 0; r < radio_max; ++r) apply_band_defaults(m.radio_band[r], r, d);
      MemImage changed;
      encode_image(d, changed);
      // File New on that model; on two radios a channel of radio 2 deleted again.
      reset_band_defaults(d);
      reset_settings(d);
      reset_channels(d);
      if (c.band_config) {
        // The channel is programmed on radio 2 with that radio's band, so clearing it has to
        // return both the radio and the band to those of an empty channel. If either stayed
        // behind, its flag byte would differ from the image taken before.
        d.channel[3].rx_word = 1000, d.channel[3].radio_select = 1, d.channel[3].channel_band = c.band2;
        clear_channel(3, d);
      }
      MemImage made;
      encode_image(d, made);
      ASSERT_TRUE(made == changed) << hex_diff(made, changed);
      // An empty channel belongs to radio 1, so with UHF on radio 1 and VHF Hi on radio 2 the band
      // bit stays clear.
      EXPECT_EQ(made[192 + 8], c.flags);
      // Loaded: reset, decode, then saved again.
      EditData loaded = fresh();
      decode_image(made, loaded);
      MemImage again;
      encode_image(loaded, again);
      ASSERT_TRUE(again == made) << hex_diff(again, made);
    }
}

// ---- decoding what the encoder never wrote -------------------------------------

// Decodes img into d, then checks that the result is a consistent set: its model
// is one of the six, its code, identification and file name agree with its
// fields, and a second round through the image changes nothing.
void expect_consistent_after_decode(const MemImage& img, EditData& d) {
  decode_image(img, d);
  ASSERT_LT(d.model_type, model_type_count);
  // Rebuilding the code on a copy has to give the same texts, which shows that the decoder left
  // the identification in step with the model fields.
  EditData rebuilt = d;
  build_model_code(rebuilt);
  ASSERT_EQ(rebuilt.model_id, d.model_id);
  ASSERT_EQ(field_text(rebuilt.model_code), field_text(d.model_code));
  ASSERT_EQ(field_text(rebuilt.file_name), field_text(d.file_name));
  for (int ch = 0; ch < channel_count(d.model_type); ++ch) {
    ASSERT_EQ(d.channel[ch].channel_band, d.radio_band[d.channel[ch].radio_select]);
    (void)freq_text(ch, FreqSide::receive, d);
    (void)freq_text(ch, FreqSide::transmit, d);
    (void)tone_text(d.channel[ch], ToneSide::decode);
  }
  (void)band_text(d.radio_band[0], d.band_range[0]);
  MemImage first, second;
  // The first encoding may differ from img, since unknown codes have been replaced by valid ones.
  // From then on the bytes must repeat, so the comparison is between two encodings and not with
  // the input.
  encode_image(d, first);
  EditData again = d;
  decode_image(first, again);
  encode_image(again, second);
  ASSERT_TRUE(first == second) << hex_diff(second, first);
}

TEST(Decode, ArbitraryImagesGiveAConsistentSet) {
  std::mt19937 rng(4096);
  std::uniform_int_distribution<int> byte(0, 255);
  EditData chained = fresh();  // decoded into again and again, as the memory map does
  for (int n = 0; n < 2000; ++n) {
    SCOPED_TRACE(n);
    MemImage img;
    for (auto& b : img) b = static_cast<uint8_t>(byte(rng));
    EditData d = fresh();
    expect_consistent_after_decode(img, d);
    expect_consistent_after_decode(img, chained);
    // A failed ASSERT in the helper only leaves the helper, so the loop has to check for it and
    // stop.
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Each case puts one odd value into an otherwise valid image, so a failure points to a single
// field. Random images rarely hold just one such value.
TEST(Decode, CraftedImages) {
  MemImage base;
  encode_image(fresh(), base);
  struct Case { const char* what; int at; uint8_t value; };
  const Case cases[] = {
      {"band bits 11 on radio 1", 178, 0x3F}, {"band bits 11 on radio 2", 177, 0x70},
      {"model type 6", 176, '3'},             {"model type 7", 177, 0x60},
      {"config code 3", 179, '3'},            {"key nibbles C and E", 22, 0xEC},
      {"step code 0", 35, 0},                 {"step code 7", 35, 7},
      {"step code 0xFF", 35, 0xFF},           {"thermometer 010", 44, 0x48},
      {"revert code 0", 45, 0x80},            {"revert code 31", 45, 0x9F},
      {"time-out 200", 33, 200},              {"flags all set", 192 + 8, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemImage img = base;
    img[c.at] = c.value;
    if (c.at == 177) img[176] = '3';  // type 7 needs both bytes
    EditData d = fresh();
    expect_consistent_after_decode(img, d);
  }
  // The two extremes: an image of zeros, and one in which each byte looks unassigned.
  for (uint8_t fill : {0x00, 0xFF}) {
    MemImage img;
    img.fill(fill);
    EditData d = fresh();
    expect_consistent_after_decode(img, d);
  }
}

TEST(Decode, KeyNibblesCAndEAreNotUsed) {
  MemImage img;
  encode_image(fresh(), img);
  // The low nibble belongs to the first key of the pair, so 0xD goes to key 2 and 0x4 to key 3. In
  // the byte before it neither nibble is a known function.
  img[22] = 0xEC;
  img[23] = 0x4D;
  EditData d = fresh();
  decode_image(img, d);
  EXPECT_EQ(d.key_func[0], KF_NOT_USED);
  EXPECT_EQ(d.key_func[1], KF_NOT_USED);
  EXPECT_EQ(d.key_func[2], KF_SQUELCH_CONTROL);
  EXPECT_EQ(d.key_func[3], KF_AUX);
}

TEST(Decode, BandBitsElevenGiveAnUnknownBand) {
  MemImage img;
  encode_image(fresh(), img);
  // Bits 4 and 5 hold the band of radio 1, and both set match none of the three bands.
  img[178] = 0x30;
  EditData d = fresh();
  decode_image(img, d);
  EXPECT_EQ(d.radio_band[0], 255);
  EXPECT_EQ(d.channel[0].channel_band, 255);
  EXPECT_FALSE(model_defined(d));
  EXPECT_EQ(std::string(band_text(d.radio_band[0], d.band_range[0])), "");
  EXPECT_EQ(check_frequency(460.0, 0, d).result, 0);
  // The part of the code that depends on the band becomes question marks, while the model and
  // configuration part stays readable.
  EXPECT_EQ(field_text(d.model_code), "???SS32B  ");
  EXPECT_EQ(field_text(d.file_name), "MARLO.B34");  // no extension of its own: the name keeps the one it had
  MemImage again;
  encode_image(d, again);
  EXPECT_EQ(again[178], 0x30);  // the identification is written back as it was read
}

// The type is twice the digit in byte 176 plus bit 6 of byte 177, so the digit 3 gives 6 or 7,
// past the last model. The decoder then keeps the model of the record and reads channels and names
// in that model's layout.
TEST(Decode, ModelTypesSixAndSevenKeepTheCurrentModel) {
  for (int type : {6, 7}) {
    SCOPED_TRACE(type);
    EditData full = fresh();
    ModelChoice m = current_model_choice(full);
    m.model_type = MODEL_FULL_160;
    apply_model_choice(m, full);
    set_field(full.channel[100].channel_name, "KEPT");
    full.channel[100].rx_word = 1234;
    MemImage img;
    encode_image(full, img);
    img[176] = '3';
    img[177] = static_cast<uint8_t>((img[177] & ~0x40) | (type == 7 ? 0x40 : 0));
    img[178] = 0x11;  // VHF Hi range 1
    EXPECT_EQ(image_model_type(img), type);

    // Starts from the full set, not a fresh one, so that the model kept can be told from the
    // start-up model.
    EditData d = full;
    decode_image(img, d);
    EXPECT_EQ(d.model_type, MODEL_FULL_160);
    EXPECT_EQ(d.radio_band[0], BAND_VHF_HI);  // the other identification fields are taken
    EXPECT_EQ(d.band_range[0], 1);
    EXPECT_EQ(d.channel[100].rx_word, 1234);
    EXPECT_EQ(field_text(d.channel[100].channel_name), "KEPT");
    // The identification is rebuilt from the model that was kept, so the digit 3 of the image does
    // not remain in the record.
    EXPECT_EQ(d.model_id[0], '2');
    // Although the model stays, the extension follows the band just read for radio 1.
    EXPECT_EQ(field_text(d.file_name), "MARLO.F13");
  }
}

TEST(Decode, ChangedIdentificationChangesTheModel) {
  // The memory map's path: no reset before decoding.
  EditData d = fresh();
  MemImage img;
  encode_image(d, img);
  img[176] = '2';
  img[177] = 0x40;  // radio 2 VHF Low range 0
  img[178] = 0x40 | 0x10 | 0x02;  // Full 160ch, radio 1 VHF Hi range 2
  img[179] = '2';
  img[34] = 0xFF;   // no step for radio 2 although Dual Band
  // None of the known step codes gives 123, so finding it afterwards proves that decoding did not
  // touch the steps.
  d.steps_per_mhz[1] = 123;
  decode_image(img, d);
  EXPECT_EQ(d.model_type, MODEL_FULL_160);
  EXPECT_EQ(d.band_config, 1);
  EXPECT_EQ(d.head_config, 0);
  EXPECT_EQ(d.radio_band[0], BAND_VHF_HI);
  EXPECT_EQ(d.band_range[0], 2);
  EXPECT_EQ(d.radio_band[1], BAND_VHF_LOW);
  EXPECT_EQ(field_text(d.file_name), "MARLO.F13");
  EXPECT_EQ(field_text(d.model_code), "352SD160F ");
  EXPECT_EQ(d.model_id[6], '3');
  EXPECT_EQ(d.steps_per_mhz[1], 123);  // an unknown step code leaves it
  // The IF is still recomputed from the word in the image with the steps that were kept, so the
  // two remain consistent.
  EXPECT_EQ(d.if_mhz[1], 5550.0 / 123);
}

TEST(Decode, UnknownPriorityPatternLeavesTheMode) {
  EditData d = fresh();
  d.priority_mode = {1, 3};
  MemImage img;
  encode_image(d, img);
  img[44] = static_cast<uint8_t>(0x40 | 0x08);  // 010 and 010: neither is a thermometer code
  EditData e = fresh();
  // These modes differ from those encoded, so the test can tell keeping the record's modes from
  // reading the image's.
  e.priority_mode = {3, 1};
  decode_image(img, e);
  EXPECT_EQ(e.priority_mode[0], 3);
  EXPECT_EQ(e.priority_mode[1], 1);
  // The revert list is derived from the modes that were kept: 3 and 1 select list 9.
  EXPECT_EQ(e.revert_kind, 9);
}

TEST(Decode, RevertCodeOutsideTheListChoosesTheFirstEntry) {
  for (uint8_t code : {0, 2, 31}) {
    SCOPED_TRACE(int(code));
    MemImage img;
    encode_image(fresh(), img);
    img[45] = static_cast<uint8_t>(0x80 | code);  // list 0 holds 4, 16, 8
    EditData d = fresh();
    // Starts on the last entry, so a choice left unchanged would not pass for one set back to the
    // first.
    d.revert_choice[0] = 2;
    decode_image(img, d);
    EXPECT_EQ(d.revert_kind, 0);
    EXPECT_EQ(d.revert_choice[0], 0);
  }
}

TEST(Decode, ShortFileLeavesTheRestZero) {
  // A load clears the image and copies what the file held: a Basic 32ch file of 512 bytes.
  EditData a = fresh();
  a.channel[0].rx_word = 31250;
  a.channel[0].scan_del = 0;
  MemImage img;
  encode_image(a, img);
  // The records of the 32 channels end at 192 + 320 = 512, so the zeros begin directly behind them
  // and no channel loses a byte.
  std::fill(img.begin() + 512, img.end(), 0);
  EditData d = fresh();
  decode_image(img, d);
  EXPECT_EQ(d.channel[0].rx_word, 31250);
  EXPECT_EQ(d.channel[0].scan_del, 0);
  EXPECT_EQ(d.model_type, MODEL_BASIC_32);
}

}  // namespace
}  // namespace marlo
