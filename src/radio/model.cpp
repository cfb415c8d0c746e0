// Model types, bands and ranges, the model code and the compatibility rule.
#include <algorithm>
#include <string>

#include "radio/radio.h"

namespace marlo {

namespace {

struct ModelInfo {
  const char* menu_text;
  const char* name_text;
  const char* code_suffix;
  int channels;   // 0: no layout
  int keys;
  int name_len;
  int name_base;  // start of the control head EEPROM; 0: none
  int used_size;
};
// Types 6 and 7 exist only as names; no menu offers them.
constexpr ModelInfo models[8] = {
    {"Basic 32ch", "Basic 32ch    ", "32B  ", 32, 4, 0, 0, 512},
    {"bAsic 99ch", "Basic 99ch    ", "99B  ", 99, 4, 0, 0, 2048},
    {"baSic 32ch AN", "Basic 32ch AN ", "32B/A", 32, 4, 2, 512, 1024},
    {"basIc 99ch AN", "Basic 99ch AN ", "99B/A", 99, 4, 2, 2048, 2560},
    {"Full  32ch", "Full 32ch     ", "32F  ", 32, 6, 12, 512, 1024},
    {"fUll  160ch", "Full 160ch    ", "160F ", 160, 6, 12, 2048, 4096},
    {"", "Small 32ch    ", "32S  ", 0, 0, 0, 0, 0},
    {"", "Small 160ch   ", "160S ", 0, 0, 0, 0, 0},
};

const ModelInfo* model_info(int type) { return type >= 0 && type < 8 ? &models[type] : nullptr; }

// extension index = 3 * model type + band of radio 1
constexpr const char* extensions[model_type_count][band_count] = {
    {".B34", ".B33", ".B32"}, {".B94", ".B93", ".B92"}, {".A34", ".A33", ".A32"},
    {".A94", ".A93", ".A92"}, {".F34", ".F33", ".F32"}, {".F14", ".F13", ".F12"},
};

struct BandRange {
  const char* text;
  double low, high;            // accepted, both ends included
  double split_above, split_below;  // split flag when split_above < f < split_below
  bool wide_narrow;
};
constexpr double none = 0.0;  // split_below 0: the range has no split

constexpr BandRange uhf_ranges[] = {
    {"UHF    :450 - 470    ", 450, 470, none, none, false},
    {"UHF    :470 - 490    ", 470, 490, none, none, false},
    {"UHF    :490 - 512    ", 490, 512, none, none, false},
    {"UHF    :403 - 430    ", 403, 430, none, none, false},
    {"UHF    :SP Tune      ", 400, 520, none, none, false},
    {"UHF    :450 - 470 W/N", 450, 470, none, none, true},
    {"UHF    :470 - 490 W/N", 470, 490, none, none, true},
    {"UHF    :490 - 512 W/N", 490, 512, none, none, true},
    {"UHF    :403 - 430 W/N", 403, 430, none, none, true},
    {"UHF    :SP Tune W/N  ", 400, 520, none, none, true},
};
constexpr BandRange vhf_hi_ranges[] = {
    {"VHF Hi :150 - 174    ", 150, 174, none, 162, false},
    {"VHF Hi :136 - 156    ", 136, 156, none, 146, false},
    {"VHF Hi : SP Tune     ", 136, 174, none, 146, false},
    {"VHF Hi :150 - 174 W/N", 150, 174, none, 162, true},
    {"VHF Hi :136 - 156 W/N", 136, 156, none, 146, true},
    {"VHF Hi :SP Tune W/N  ", 136, 174, none, 146, true},
};
constexpr BandRange vhf_low_ranges[] = {
    {"VHF Low:29.7 - 37   ", 29.7, 37, none, 35, false},
    {"VHF Low:35   - 43   ", 35, 43, 37, 41, false},
    {"VHF Low:41   - 50   ", 41, 50, 43, 48, false},
    {"VHF Low:SP Tune     ", 29, 54, none, none, false},
};

struct BandInfo {
  const char* name;
  const BandRange* ranges;
  int count;
  const char* model_number;  // model_code prefix
  char id_digit;             // radio identification "25?M"
  uint8_t id_bits;           // bits 5..4 of the identification bytes
};
constexpr BandInfo bands[band_count] = {
    {"UHF", uhf_ranges, 10, "452", '4', 0x20},
    {"VHF Hi", vhf_hi_ranges, 6, "352", '3', 0x10},
    {"VHF Low", vhf_low_ranges, 4, "252", '2', 0x00},
};
// A band the tables do not know (band bits 11 in an image) keeps bits 11, so
// the image it came from is rebuilt as it was, and shows as "???".
constexpr uint8_t unknown_band_bits = 0x30;

const BandInfo* band_info(int band) { return band >= 0 && band < band_count ? &bands[band] : nullptr; }

const BandRange* find_range(int band, int range) {
  const BandInfo* b = band_info(band);
  return b && range >= 0 && range < b->count ? &b->ranges[range] : nullptr;
}

constexpr const char* config_letters[4] = {"SS", "DS", "SD", ""};

}  // namespace

int channel_count(int type) { auto m = model_info(type); return m ? m->channels : 0; }
int key_count(int type) { auto m = model_info(type); return m ? m->keys : 0; }
int name_length(int type) { auto m = model_info(type); return m ? m->name_len : 0; }
int name_base(int type) { auto m = model_info(type); return m ? m->name_base : 0; }
int image_used_size(int type) { auto m = model_info(type); return m ? m->used_size : 0; }
const char* model_menu_text(int type) { auto m = model_info(type); return m ? m->menu_text : ""; }
const char* model_name_text(int type) { auto m = model_info(type); return m ? m->name_text : ""; }
const char* model_code_suffix(int type) { auto m = model_info(type); return m ? m->code_suffix : ""; }

const char* head_text(int head_config) { return head_config ? "Dual Head  " : "Single Head"; }
const char* band_config_text(int band_config) { return band_config ? "Dual Band  " : "Single Band"; }
const char* band_name(int band) { auto b = band_info(band); return b ? b->name : ""; }

const char* model_extension(int type, int band) {
  if (type < 0 || type >= model_type_count || band < 0 || band >= band_count) return "";
  return extensions[type][band];
}

int range_count(int band) { auto b = band_info(band); return b ? b->count : 0; }

const char* band_text(int band, int range) {
  const BandInfo* b = band_info(band);
  if (!b || range < 0) return "";
  // An unknown VHF range shows as the band's last text; an unknown UHF range as nothing.
  if (range >= b->count) return band == BAND_UHF ? "" : b->ranges[b->count - 1].text;
  return b->ranges[range].text;
}

bool wide_narrow_range(int band, int range) {
  const BandInfo* b = band_info(band);
  if (!b || range < 0) return false;
  // A range beyond the list counts as the band's last one (UHF above 4 and
  // VHF Hi above 2 are W/N), as a VHF range's text does.
  return b->ranges[std::min(range, b->count - 1)].wide_narrow;
}

bool wide_narrow_shown(const EditData& d) {
  return wide_narrow_range(d.radio_band[0], d.band_range[0]) ||
         (d.band_config == 1 && wide_narrow_range(d.radio_band[1], d.band_range[1]));
}

FreqCheck check_frequency(double mhz, int r, const EditData& d) {
  FreqCheck c;
  if (r < 0 || r >= radio_max) return c;
  const BandRange* range = find_range(d.radio_band[r], d.band_range[r]);
  if (!range || !(mhz >= range->low && mhz <= range->high)) return c;
  c.result = d.radio_band[r] + 1;
  c.split = (mhz > range->split_above && mhz < range->split_below) ? 1 : 0;
  return c;
}

RxRadio check_rx_radio(double mhz, const EditData& d) {
  const int radios = d.band_config == 1 ? 2 : 1;
  for (int r = 0; r < radios; ++r) {
    FreqCheck c = check_frequency(mhz, r, d);
    if (c.result != 0) return {r, c.result};
  }
  return {};
}

void build_model_code(EditData& d) {
  const BandInfo* b1 = band_info(d.radio_band[0]);

  std::string code = b1 ? b1->model_number : "???";
  code += config_letters[d.config_code & 3];
  code += model_code_suffix(d.model_type);
  set_field(d.model_code, code);

  d.model_id.fill(0);
  const uint8_t count_bit = (d.model_type < 8 && (d.model_type & 1)) ? 0x40 : 0x00;
  d.model_id[0] = static_cast<uint8_t>('0' + (d.model_type < 8 ? d.model_type / 2 : 0));
  for (int r = 0; r < radio_max; ++r) {
    const BandInfo* b = band_info(d.radio_band[r]);
    const uint8_t bits = b ? b->id_bits : unknown_band_bits;
    d.model_id[2 - r] = static_cast<uint8_t>(count_bit | bits | (d.band_range[r] & 0x0F));
  }
  d.model_id[3] = static_cast<uint8_t>('0' + (d.config_code & 3));
  d.model_id[4] = '2';
  d.model_id[5] = '5';
  d.model_id[6] = static_cast<uint8_t>(b1 ? b1->id_digit : '?');
  d.model_id[7] = 'M';

  // The file keeps its base (before the first ".", at most 8 characters).
  // A radio-1 band without an extension of its own leaves the extension the
  // name has: a file saved under that name can still be listed and loaded.
  const std::string name = field_text(d.file_name);
  const size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  if (base.size() > 8) base.resize(8);
  std::string ext = model_extension(d.model_type, d.radio_band[0]);
  if (ext.empty() && dot != std::string::npos) ext = name.substr(dot, 4);
  set_field(d.file_name, base + ext);
}

bool model_defined(const EditData& d) {
  if (d.model_type >= model_type_count) return false;
  const int radios = d.band_config == 1 ? 2 : 1;
  for (int r = 0; r < radios; ++r)
    if (!find_range(d.radio_band[r], d.band_range[r])) return false;
  return true;
}

ModelChoice current_model_choice(const EditData& d) {
  ModelChoice c;
  c.model_type = d.model_type;
  c.head_config = d.head_config;
  c.band_config = d.band_config;
  c.radio_band = d.radio_band;
  c.band_range = d.band_range;
  c.scrambler_fitted = d.scrambler_fitted;
  return c;
}

namespace {
// A radio's data survives a new range when the ranges are equal or the new
// range is a SP Tune range that covers the old one.
bool range_keeps_data(int band, int old_range, int new_range) {
  if (new_range == old_range) return true;
  switch (band) {
    case BAND_UHF:
      return (new_range == 4 && old_range <= 4) || (new_range == 9 && old_range >= 5 && old_range <= 9);
    case BAND_VHF_HI:
      return new_range == 2 || (new_range == 5 && old_range >= 3 && old_range <= 5);
    case BAND_VHF_LOW:
      return new_range == 3;
    default:
      return false;
  }
}
}  // namespace

bool model_change_keeps_data(const ModelChoice& next, const EditData& d) {
  if (d.band_config == 1 && next.band_config != 1) return false;
  const int radios = d.band_config == 1 ? 2 : 1;
  for (int r = 0; r < radios; ++r) {
    if (next.radio_band[r] != d.radio_band[r]) return false;
    if (!range_keeps_data(d.radio_band[r], d.band_range[r], next.band_range[r])) return false;
  }
  return true;
}

void apply_model_choice(const ModelChoice& c, EditData& d) {
  d.model_type = c.model_type;
  d.head_config = c.head_config;
  d.band_config = c.band_config;
  d.radio_band = c.radio_band;
  d.band_range = c.band_range;
  d.scrambler_fitted = c.scrambler_fitted;
  d.config_code = static_cast<uint8_t>(d.band_config * 2 + d.head_config);
  build_model_code(d);
  follow_radio_bands(d);
  // A key keeps its function while the key editor offers it on the new
  // model: Intercom needs a second control head, Alphanumeric channel names.
  for (auto& k : d.key_func) {
    if (k == KF_INTERCOM && d.head_config == 0) k = KF_NOT_USED;
    if (k == KF_ALPHANUMERIC && (d.model_type == MODEL_BASIC_32 || d.model_type == MODEL_BASIC_99)) k = KF_NOT_USED;
  }
}

void new_set(const ModelChoice& c, EditData& d) {
  load_radio_defaults(d);
  // File New, then the Model menu's change that clears the data.
  reset_band_defaults(d);
  reset_settings(d);
  reset_channels(d);
  for (int r = 0; r < radio_max; ++r) apply_band_defaults(c.radio_band[r], r, d);
  apply_model_choice(c, d);
  set_field(d.file_name, std::string("MARLO") + model_extension(d.model_type, d.radio_band[0]));
}

}  // namespace marlo
