// The memory image encoder and decoder. Both follow the byte map of
// image_map.h in its order; where the directions differ, a line says why.
#include "radio/image_map.h"
#include "radio/radio.h"

namespace marlo {

namespace at = image_at;

namespace {

// Reduces a nonzero value to 1, so that shifting it into a packed byte cannot touch neighbouring
// bits.
uint8_t flag(uint8_t v) { return v != 0 ? 1 : 0; }
uint8_t bit(uint8_t byte, int n) { return static_cast<uint8_t>((byte >> n) & 1); }

// Stores the low byte first: 5550, or 0x15AE, becomes AE then 15. get_word reads the same order.
void put_word(MemImage& img, int pos, uint16_t w) {
  img[pos] = static_cast<uint8_t>(w & 0xFF);
  img[pos + 1] = static_cast<uint8_t>(w >> 8);
}
uint16_t get_word(const MemImage& img, int pos) {
  return static_cast<uint16_t>(img[pos] | (img[pos + 1] << 8));
}

// A function number outside the table is stored as the code for an unused key.
uint8_t key_code(uint8_t func) { return func < 14 ? at::key_code_of_func[func] : at::key_code_of_func[KF_NOT_USED]; }
uint8_t thermometer(uint8_t mode) { return mode < 4 ? at::thermometer[mode] : 0; }
// The mode of a thermometer pattern; -1 for a pattern that is not one.
int mode_of_thermometer(uint8_t pattern) {
  for (int m = 0; m < 4; ++m)
    if (at::thermometer[m] == pattern) return m;
  return -1;
}

// Looks up the chosen entry of the list in force: kind 4 with choice 2 gives code 18. An
// out-of-range kind or choice gives 0.
uint8_t revert_code(const EditData& d) {
  if (d.revert_kind >= revert_kind_max) return 0;
  const uint8_t choice = d.revert_choice[d.revert_kind];
  return choice < 8 ? revert_codes[d.revert_kind][choice] : 0;
}

// Position of a revert code within the list of kind; 0 when not in the list.
// Only entries of the list count, so a code of 0 never picks a padding column.
uint8_t revert_position(int kind, uint8_t code) {
  // The reverse of revert_code: code 18 in list 4 returns position 2.
  const int n = revert_list_length(kind);
  for (int i = 0; i < n; ++i)
    if (revert_codes[kind][i] == code) return static_cast<uint8_t>(i);
  return 0;
}

int channel_record(int ch) { return at::channels + at::channel_bytes * ch; }

}  // namespace

// Combines two bits of the first identification byte with bit 6 of the second. The values 2 and 1
// give 2 * 2 + 1 = 5; the result can reach 7, so callers must check it against model_type_count.
int image_model_type(const MemImage& img) {
  return (img[at::model_id] & 3) * 2 + bit(img[at::model_id + 1], 6);
}

// Writes the set as held and recomputes nothing, so first_channel, group_first and model_id must
// be up to date beforehand. model_id has to agree with model_type: the layout written here follows
// model_type, while decode_image takes the type from the identification bytes.
void encode_image(const EditData& d, MemImage& img) {
  // Bytes that no later step writes stay 0xFF, among them the records of channels beyond the
  // model's count. Fields built up with |= must therefore be cleared first.
  img.fill(0xFF);
  const int count = channel_count(d.model_type);
  const int names = name_length(d.model_type);
  const int base = name_base(d.model_type);

  // Scan bit map of all 160 channels, whatever the model.
  for (int i = 0; i < at::scan_bytes; ++i) img[at::scan_bits + i] = 0;
  // Eight channels share a byte, lowest channel in the lowest bit: channel 10 is bit 2 of byte 1.
  // A set bit means the channel is deleted from scan.
  for (int ch = 0; ch < channel_max; ++ch)
    img[at::scan_bits + ch / 8] |= static_cast<uint8_t>(flag(d.channel[ch].scan_del) << (ch % 8));

  img[at::group_del_0_7] = 0;
  for (int g = 0; g < 8; ++g) img[at::group_del_0_7] |= static_cast<uint8_t>(flag(d.group_del[g]) << g);
  img[at::group_del_8_9] = static_cast<uint8_t>(flag(d.group_del[8]) | flag(d.group_del[9]) << 1);

  // Two keys share a byte, the even index in the low nibble, so key_max must be even.
  for (int k = 0; k < key_max; k += 2)
    img[at::keys + k / 2] = static_cast<uint8_t>(key_code(d.key_func[k]) | key_code(d.key_func[k + 1]) << 4);

  // An empty group (255) is stored as 0xF, like index 15.
  for (int n = 0; n < group_max / 2; ++n)
    img[at::group_first + n] =
        static_cast<uint8_t>((d.group_first[2 * n] & 0x0F) | (d.group_first[2 * n + 1] & 0x0F) << 4);

  img[at::look_back_a] = d.look_back_a;
  img[at::look_back_b] = d.look_back_b;
  img[at::resume_time_a] = d.resume_time_a;
  img[at::time_out_timer] = d.time_out_timer;
  // With one radio the second step code is 0xFF. On decoding that matches no known code, so the
  // second radio's steps_per_mhz stays as it was.
  img[at::step_code_2] = d.band_config == 1 ? d.step_code[1] : 0xFF;
  img[at::step_code_1] = d.step_code[0];
  put_word(img, at::if_word_1, d.if_word[0]);
  img[at::first_channel] = d.first_channel;
  img[at::priority_channel_1] = d.priority_channel[0];
  img[at::priority_channel_2] = d.priority_channel[1];
  // These copies must carry the same value as first_channel above; decoding reads only that one.
  img[at::first_channel_copy_1] = d.first_channel;
  img[at::first_channel_copy_2] = d.first_channel;
  img[at::name_flag] = d.model_type <= MODEL_BASIC_99 ? 0x00 : 0x20;
  img[at::priority_modes] = static_cast<uint8_t>(thermometer(d.priority_mode[1]) << at::prio2_shift |
                                                 thermometer(d.priority_mode[0]) << at::prio1_shift |
                                                 (d.group_scan ? at::group_scan_bit : 0));
  // The temporary delete bit is inverted: it is set when the option is off. The mask keeps the
  // revert code out of the option bits.
  img[at::revert] = static_cast<uint8_t>((revert_code(d) & at::revert_code_mask) |
                                         (d.off_hook_scan ? at::off_hook_scan_bit : 0) |
                                         (d.priority_temp_delete ? 0 : at::no_priority_temp_delete_bit));
  put_word(img, at::if_word_2, d.if_word[1]);
  img[at::opt_aux_kind] = static_cast<uint8_t>((d.opt_kind & 0x0F) << 4 | (d.aux_kind & 0x0F));
  // Scramble code selection and off-hook decode are stored inverted, the other features directly.
  // decode_image must mirror each sense.
  img[at::features] = static_cast<uint8_t>(
      (d.scramble_code_selectable ? 0 : at::no_scramble_code_selectable_bit) |
      (d.roll_over ? at::roll_over_bit : 0) | (d.warning_tone ? at::warning_tone_bit : 0) |
      (d.control_tone ? at::control_tone_bit : 0) | (d.power_on_tone ? at::power_on_tone_bit : 0) |
      (d.off_hook_decode ? 0 : at::no_off_hook_decode_bit) |
      (d.busy_channel_lockout ? at::busy_channel_lockout_bit : 0) |
      (d.tx_audio_monitor ? at::tx_audio_monitor_bit : 0));
  // The second radio uses bit 4 and the first bit 0.
  img[at::scrambler_fitted] = static_cast<uint8_t>(flag(d.scrambler_fitted[1]) << 4 | flag(d.scrambler_fitted[0]));
  img[at::home_channel] = d.home_channel;
  img[at::resume_time_b] = d.resume_time_b;

  for (int i = 0; i < at::message_bytes; ++i)
    img[at::embedded_message + i] = static_cast<uint8_t>(d.embedded_message[i]);

  // Each entry holds the decode word, then the encode word two bytes later.
  for (int k = 0; k < ost_max; ++k) {
    put_word(img, at::ost + at::ost_entry_bytes * k, d.ost_decode[k]);
    put_word(img, at::ost + at::ost_entry_bytes * k + 2, d.ost_encode[k]);
  }

  for (int i = 0; i < at::model_id_bytes; ++i) img[at::model_id + i] = d.model_id[i];

  for (int ch = 0; ch < count; ++ch) {
    const Channel& c = d.channel[ch];
    const int rec = channel_record(ch);
    put_word(img, rec + at::rec_rx_word, c.rx_word);
    put_word(img, rec + at::rec_tx_word, c.tx_word);
    put_word(img, rec + at::rec_tone_decode, c.tone_decode);
    put_word(img, rec + at::rec_tone_encode, c.tone_encode);
    // Of the band, only VHF Hi leaves a mark here. Decoding ignores that bit and takes the band
    // from the channel's radio.
    img[rec + at::rec_flags] = static_cast<uint8_t>(
        (c.tx_alt_step ? at::flag_tx_alt_step : 0) | (c.rx_alt_step ? at::flag_rx_alt_step : 0) |
        (c.opt_sig ? at::flag_opt_sig : 0) | (c.channel_band == BAND_VHF_HI ? at::flag_vhf_hi : 0) |
        (c.radio_select ? at::flag_radio_select : 0) | (c.scrambler_on ? at::flag_scrambler_on : 0) |
        (c.tx_split_flag ? at::flag_tx_split : 0));
    img[rec + at::rec_wide_scramble] = c.wide_scramble & 0x0F;
  }

  // Names are copied as held, zero bytes of a shorter text included.
  auto name_of = [&](int ch) -> const char* {
    return names == 2 ? d.channel[ch].channel_label.data() : d.channel[ch].channel_name.data();
  };
  // Names lie end to end without separators: with 12 characters each, channel 3 starts 36 bytes
  // into the area. Models without names skip the loop.
  for (int ch = 0; names > 0 && ch < count; ++ch)
    for (int i = 0; i < names; ++i)
      img[base + at::name_area + names * ch + i] = static_cast<uint8_t>(name_of(ch)[i]);
}

// The order matters: priority modes come before the revert choice, the model type before the
// channel records and names, and the radio bands before the channel bands. Fields that the image
// does not hold, such as file_name, keep their values, as do the frequency and tone words of
// channels beyond the model's count.
void decode_image(const MemImage& img, EditData& d) {
  for (int ch = 0; ch < channel_max; ++ch) d.channel[ch].scan_del = bit(img[at::scan_bits + ch / 8], ch % 8);

  for (int g = 0; g < 8; ++g) d.group_del[g] = bit(img[at::group_del_0_7], g);
  d.group_del[8] = bit(img[at::group_del_8_9], 0);
  d.group_del[9] = bit(img[at::group_del_8_9], 1);

  for (int k = 0; k < key_max; k += 2) {
    d.key_func[k] = at::key_func_of_code[img[at::keys + k / 2] & 0x0F];
    d.key_func[k + 1] = at::key_func_of_code[img[at::keys + k / 2] >> 4];
  }
  d.opt_kind = img[at::opt_aux_kind] >> 4;
  d.aux_kind = img[at::opt_aux_kind] & 0x0F;

  // The nibble is taken as read: an empty group comes back as 15, not 255.
  for (int n = 0; n < group_max / 2; ++n) {
    d.group_first[2 * n] = img[at::group_first + n] & 0x0F;
    d.group_first[2 * n + 1] = img[at::group_first + n] >> 4;
  }

  d.look_back_a = img[at::look_back_a];
  d.look_back_b = img[at::look_back_b];
  d.resume_time_a = img[at::resume_time_a];
  d.time_out_timer = img[at::time_out_timer];
  d.step_code[1] = img[at::step_code_2];
  d.step_code[0] = img[at::step_code_1];
  d.if_word[0] = get_word(img, at::if_word_1);
  d.first_channel = img[at::first_channel];
  d.priority_channel[0] = img[at::priority_channel_1];
  d.priority_channel[1] = img[at::priority_channel_2];
  // The two copies of first_channel and the name flag are not read back.

  const uint8_t modes = img[at::priority_modes];
  // The shift binds tighter than the mask, so this isolates the three pattern bits of each
  // priority.
  const int p2 = mode_of_thermometer(static_cast<uint8_t>(modes >> at::prio2_shift & 0x07));
  const int p1 = mode_of_thermometer(static_cast<uint8_t>(modes >> at::prio1_shift & 0x07));
  if (p2 >= 0) d.priority_mode[1] = static_cast<uint8_t>(p2);  // no thermometer: mode unchanged
  if (p1 >= 0) d.priority_mode[0] = static_cast<uint8_t>(p1);
  d.group_scan = (modes & at::group_scan_bit) ? 1 : 0;

  // The revert list is derived from the modes; the image holds only its code.
  update_revert_kind(d);
  // The position is stored only for the list now in force; choices for other lists stay. A code
  // not in the list selects its first entry.
  if (d.revert_kind < revert_kind_max)
    d.revert_choice[d.revert_kind] = revert_position(d.revert_kind, img[at::revert] & at::revert_code_mask);
  d.off_hook_scan = (img[at::revert] & at::off_hook_scan_bit) ? 1 : 0;
  d.priority_temp_delete = (img[at::revert] & at::no_priority_temp_delete_bit) ? 0 : 1;

  d.if_word[1] = get_word(img, at::if_word_2);

  const uint8_t f = img[at::features];
  d.scramble_code_selectable = (f & at::no_scramble_code_selectable_bit) ? 0 : 1;
  d.roll_over = (f & at::roll_over_bit) ? 1 : 0;
  d.warning_tone = (f & at::warning_tone_bit) ? 1 : 0;
  d.control_tone = (f & at::control_tone_bit) ? 1 : 0;
  d.power_on_tone = (f & at::power_on_tone_bit) ? 1 : 0;
  d.off_hook_decode = (f & at::no_off_hook_decode_bit) ? 0 : 1;
  d.busy_channel_lockout = (f & at::busy_channel_lockout_bit) ? 1 : 0;
  d.tx_audio_monitor = (f & at::tx_audio_monitor_bit) ? 1 : 0;

  d.scrambler_fitted[1] = bit(img[at::scrambler_fitted], 4);
  d.scrambler_fitted[0] = bit(img[at::scrambler_fitted], 0);
  d.home_channel = img[at::home_channel];
  d.resume_time_b = img[at::resume_time_b];

  // Clears the whole field first, so no characters of an earlier message remain past the bytes
  // read.
  d.embedded_message.fill(0);
  for (int i = 0; i < at::message_bytes; ++i)
    d.embedded_message[i] = static_cast<char>(img[at::embedded_message + i]);

  for (int k = 0; k < ost_max; ++k) {
    d.ost_decode[k] = get_word(img, at::ost + at::ost_entry_bytes * k);
    d.ost_encode[k] = get_word(img, at::ost + at::ost_entry_bytes * k + 2);
  }

  // The model fields come from the identification block; bytes 180..183 are
  // not interpreted (build_model_code rebuilds them below).
  for (int i = 0; i < at::model_id_bytes; ++i) d.model_id[i] = img[at::model_id + i];
  // The two low bits hold both settings: a code of 2 gives head 0 and band configuration 1, and a
  // code of 3 sets both.
  d.config_code = d.model_id[3] & 3;
  d.head_config = d.config_code & 1;
  d.band_config = d.config_code >> 1;
  // Types 6 and 7 have no layout: the set keeps its model type, and with it
  // the channel count and name base that the rest of the image is read with.
  const int type = image_model_type(img);
  if (type < model_type_count) d.model_type = static_cast<uint8_t>(type);
  for (int r = 0; r < radio_max; ++r) {
    // The bytes run backwards: radio 0 is in byte 2 and radio 1 in byte 1. Bits 4 and 5 count down
    // against the band index, so 2 gives band 0 and 0 gives band 2; the low nibble is the range.
    const uint8_t id = d.model_id[2 - r];
    d.radio_band[r] = static_cast<uint8_t>(2 - (id >> 4 & 3));  // bits 11 give 255
    d.band_range[r] = id & 0x0F;
  }

  // Read only after model_type is settled, since these three values fix where records and names
  // are found.
  const int count = channel_count(d.model_type);
  const int names = name_length(d.model_type);
  const int base = name_base(d.model_type);

  for (int ch = 0; ch < count; ++ch) {
    Channel& c = d.channel[ch];
    const int rec = channel_record(ch);
    c.rx_word = get_word(img, rec + at::rec_rx_word);
    c.tx_word = get_word(img, rec + at::rec_tx_word);
    c.tone_decode = get_word(img, rec + at::rec_tone_decode);
    c.tone_encode = get_word(img, rec + at::rec_tone_encode);
    const uint8_t fl = img[rec + at::rec_flags];
    c.tx_alt_step = (fl & at::flag_tx_alt_step) ? 1 : 0;
    c.rx_alt_step = (fl & at::flag_rx_alt_step) ? 1 : 0;
    c.opt_sig = (fl & at::flag_opt_sig) ? 1 : 0;
    c.radio_select = (fl & at::flag_radio_select) ? 1 : 0;
    c.scrambler_on = (fl & at::flag_scrambler_on) ? 1 : 0;
    c.tx_split_flag = (fl & at::flag_tx_split) ? 1 : 0;
    c.wide_scramble = img[rec + at::rec_wide_scramble] & 0x0F;
  }

  // Only the name characters are read; the terminating zero stays in place.
  for (int ch = 0; names > 0 && ch < count; ++ch) {
    char* name = names == 2 ? d.channel[ch].channel_label.data() : d.channel[ch].channel_name.data();
    for (int i = 0; i < names; ++i) name[i] = static_cast<char>(img[base + at::name_area + names * ch + i]);
  }

  // Derived fields. An unknown step code leaves steps_per_mhz as it was.
  for (int r = 0; r < radio_max; ++r) {
    // The step code gives the divisor for the IF word: code 4 means 80 steps per MHz, so a word of
    // 5550 becomes 69.375 MHz.
    switch (d.step_code[r]) {
      case 4: d.steps_per_mhz[r] = 80; break;
      case 5: d.steps_per_mhz[r] = 100; break;
      case 8: d.steps_per_mhz[r] = 160; break;
      case 10: d.steps_per_mhz[r] = 200; break;
      default: break;
    }
    // A count of 0 would divide by zero; the old if_mhz is kept instead.
    if (d.steps_per_mhz[r] != 0) d.if_mhz[r] = static_cast<double>(d.if_word[r]) / d.steps_per_mhz[r];
  }
  // Runs after the model type, configuration, bands and ranges have been decoded, so that the code
  // is built from the new values.
  build_model_code(d);
  // Needs both radio_select and radio_band from this image. Empty channels get their radio's band
  // too, as follow_radio_bands gives them.
  for (int ch = 0; ch < count; ++ch) d.channel[ch].channel_band = d.radio_band[d.channel[ch].radio_select & 1];
}

uint8_t image_value_bits(int type, int at, int bit) {
  const auto one = static_cast<uint8_t>(1 << bit);
  const uint8_t nibble = bit < 4 ? 0x0F : 0xF0;
  // Scan flags of every channel, the groups' Del/Add and the zero bits beside them.
  if (at >= at::scan_bits && at <= at::group_del_8_9) return one;
  if ((at >= at::keys && at < at::group_first + group_max / 2) || at == at::opt_aux_kind) return nibble;
  if (at == at::priority_modes) return bit >= at::prio2_shift ? 0xE0 : bit >= at::prio1_shift ? 0x1C : one;
  if (at == at::revert) return bit < 5 ? at::revert_code_mask : one;
  if (at == at::features || at == at::scrambler_fitted) return one;
  const int records_end = at::channels + at::channel_bytes * channel_count(type);
  if (at >= at::channels && at < records_end) {
    const int in_record = (at - at::channels) % at::channel_bytes;
    if (in_record == at::rec_flags) return one;
    if (in_record == at::rec_wide_scramble) return nibble;
  }
  // Words, texts and bytes of their own. A word is read and written whole,
  // so a file never holds one of its bytes otherwise than its field gives.
  return 0xFF;
}

int keep_file_values(const MemImage& file, const MemImage& loaded, MemImage& edited, int n, int type) {
  for (int i = 0; i < n && i < image_size; ++i) {
    uint8_t mended = edited[i], seen = 0;
    for (int b = 0; b < 8; ++b) {
      const uint8_t m = image_value_bits(type, i, b);
      if (seen & m) continue;
      seen |= m;
      if ((file[i] & m) == (loaded[i] & m)) continue;  // the file's fields give it: it follows the edit
      if ((edited[i] & m) != (loaded[i] & m)) return i;
      mended = static_cast<uint8_t>((mended & ~m) | (file[i] & m));
    }
    edited[i] = mended;
  }
  return -1;
}

}  // namespace marlo
