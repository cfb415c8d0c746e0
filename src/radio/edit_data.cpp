// The edit data, its defaults and the reset routines.
#include <cstdio>

#include "radio/radio.h"

namespace marlo {

// Holds the one set being edited, fills it with defaults and keeps its derived fields in step.
// Unsaved changes are found by encoding the set and comparing it with the image encoded at the
// last mark. The resets build on each other, model first; the bookkeeping routines then rederive
// first channels, group flags and the revert list from the channels and priority modes.
EditData edit;
MemImage mem_image;

namespace {
MemImage kept_image{};
}  // namespace

void mark_edit_kept() { encode_image(edit, kept_image); }

// Only what encode_image writes can count as a change; file_name or the cursor position cannot.
// The image needs no clearing first, since encode_image fills it whole.
bool edit_unsaved() {
  MemImage now;
  encode_image(edit, now);
  return now != kept_image;
}

namespace {

// steps_per_mhz and step_code must agree: decode_image turns code 4 into 80 and 10 into 200 and
// works out the IF again from that.
struct BandDefaults {
  uint16_t if_word;
  uint8_t steps_per_mhz;
  uint8_t step_code;
};
// UHF, VHF Hi, VHF Low. if_mhz is if_word / steps_per_mhz: 69.375, 34.4, 10.7.
constexpr BandDefaults band_defaults[band_count] = {
    {5550, 80, 4},
    {6880, 200, 10},
    {2140, 200, 10},
};

constexpr uint8_t default_keys[key_max] = {KF_MONITOR, KF_SCAN, KF_OPT, KF_DELETE_ADD,
                                           KF_NOT_USED, KF_NOT_USED};

}  // namespace

// The model goes first: the later steps read its type and radio bands for the file extension, the
// IF values and the channel bands.
void load_radio_defaults(EditData& d) {
  reset_model(d);
  reset_band_defaults(d);
  reset_settings(d);
  reset_channels(d);
}

void reset_model(EditData& d) {
  d.model_type = MODEL_BASIC_32;
  d.head_config = 0;
  d.band_config = 0;
  d.radio_band = {BAND_UHF, BAND_UHF};
  d.band_range = {0, 0};
  d.scrambler_fitted = {0, 0};
  d.config_code = 0;
  build_model_code(d);
}

void reset_band_defaults(EditData& d) {
  for (int r = 0; r < radio_max; ++r) apply_band_defaults(d.radio_band[r], r, d);
}

// A band outside the table, such as the 255 decode_image can produce, leaves the radio's values as
// they were.
void apply_band_defaults(int band, int r, EditData& d) {
  if (band < 0 || band >= band_count || r < 0 || r >= radio_max) return;
  const BandDefaults& b = band_defaults[band];
  d.if_word[r] = b.if_word;
  d.steps_per_mhz[r] = b.steps_per_mhz;
  d.step_code[r] = b.step_code;
  // The cast comes before the division; in whole numbers 5550 / 80 would lose its fraction and
  // give 69.
  d.if_mhz[r] = static_cast<double>(b.if_word) / b.steps_per_mhz;
}

void reset_settings(EditData& d) {
  set_field(d.file_name, std::string("MARLO") + model_extension(d.model_type, d.radio_band[0]));
  d.embedded_message.fill(0);

  for (int k = 0; k < key_max; ++k) d.key_func[k] = default_keys[k];
  d.opt_kind = 0;
  d.aux_kind = 2;

  d.resume_time_a = 40;
  d.resume_time_b = 40;
  d.off_hook_scan = 0;
  d.priority_mode = {0, 0};
  d.priority_channel = {ref_none, ref_none};
  d.group_scan = 0;
  d.look_back_a = 0;
  d.look_back_b = 85;
  // Kind 0 is the list that update_revert_kind picks for the two priority modes of 0 set above.
  d.revert_kind = 0;
  d.revert_choice.fill(0);

  d.time_out_timer = 11;
  d.busy_channel_lockout = 0;
  d.off_hook_decode = 0;
  d.power_on_tone = 1;
  d.control_tone = 1;
  d.warning_tone = 1;
  d.roll_over = 1;
  d.priority_temp_delete = 0;
  d.scramble_code_selectable = 0;
  d.tx_audio_monitor = 0;

  d.ost_decode.fill(word_none);
  d.ost_encode.fill(word_none);
}

void reset_channels(EditData& d) {
  d.current_group = 0;
  d.current_channel = 0;
  d.page_top = 0;
  d.cursor_row = 0;
  d.home_channel = ref_none;
  d.priority_channel = {ref_none, ref_none};
  for (int ch = 0; ch < channel_max; ++ch) clear_channel(ch, d);
  // This matches what group_bookkeeping leaves for an empty group.
  d.group_del.fill(1);
  d.group_first.fill(ref_none);
  d.first_channel = ref_none;
}

// Also drops home and priority references to the channel, but leaves first_channel and the group
// fields to update_channel_bookkeeping.
void clear_channel(int ch, EditData& d) {
  if (ch < 0 || ch >= channel_max) return;
  Channel& c = d.channel[ch];
  c = Channel{};  // four words none, scan "Del", radio 1
  // The record's band bit follows its radio even while the channel is empty,
  // as it does once the set has been through the image: a new set and the
  // same set loaded again save the same bytes.
  c.channel_band = d.radio_band[0];
  char text[16];
  std::snprintf(text, sizeof text, "%2d", ch + 1);
  set_field(c.channel_label, text);
  // With 16 channels to a group, ch 17 gives " GR 2  CH 2 ".
  std::snprintf(text, sizeof text, " GR%2d  CH%2d ", ch / group_size + 1, ch % group_size + 1);
  set_field(c.channel_name, text);
  if (d.home_channel == ch) d.home_channel = ref_none;
  for (auto& p : d.priority_channel)
    if (p == ch) p = ref_none;
}

// Programmed channels keep their band, because freq_to_word counted their words in that band's
// steps.
void follow_radio_bands(EditData& d) {
  for (Channel& c : d.channel)
    if (!c.programmed()) c.channel_band = d.radio_band[c.radio_select & 1];
}

// ---- channel bookkeeping -------------------------------------------------

void update_first_channel(EditData& d) {
  d.first_channel = ref_none;
  const int n = channel_count(d.model_type);
  for (int ch = 0; ch < n; ++ch)
    if (d.channel[ch].programmed()) {
      d.first_channel = static_cast<uint8_t>(ch);
      return;
    }
}

void group_bookkeeping(int g, EditData& d) {
  if (g < 0 || g >= group_max) return;
  // Must test the old value before it is overwritten: a group that was empty goes to 0 when it
  // gains a channel, while one already in use keeps its flag.
  if (d.group_first[g] == ref_none) d.group_del[g] = 0;
  d.group_first[g] = ref_none;
  for (int i = 0; i < group_size; ++i)
    if (d.channel[g * group_size + i].programmed()) {
      d.group_first[g] = static_cast<uint8_t>(i);
      break;
    }
  if (d.group_first[g] == ref_none) d.group_del[g] = 1;
}

void update_channel_bookkeeping(EditData& d) {
  update_first_channel(d);
  if (d.model_type != MODEL_FULL_32 && d.model_type != MODEL_FULL_160) return;
  const int groups = channel_count(d.model_type) / group_size;
  for (int g = 0; g < groups; ++g) group_bookkeeping(g, d);
}

// A function held on a key beyond the model's key count is ignored.
bool home_key_set(const EditData& d) {
  const int n = key_count(d.model_type);
  for (int k = 0; k < n && k < key_max; ++k)
    if (d.key_func[k] == KF_HOME_CHANNEL) return true;
  return false;
}

// ---- revert lists --------------------------------------------------------

const uint8_t revert_codes[revert_kind_max][8] = {
    {4, 16, 8},                     // 0  None / any
    {1, 4, 16, 8},                  // 1  Fixed / None
    {1, 2, 4, 16, 8},               // 2  Fixed / Fixed
    {1, 2, 16, 8},                  // 3  Fixed / Selected CH
    {1, 6, 18, 10, 4, 16, 8},       // 4  Fixed / Operator Selectable
    {1, 16, 8},                     // 5  Selected CH / None
    {1, 2, 16, 8},                  // 6  Selected CH / Fixed
    {1, 6, 18, 10, 16, 8},          // 7  Selected CH / Operator Selectable
    {5, 17, 9, 4, 16, 8},           // 8  Operator Selectable / None
    {5, 17, 9, 3, 2, 4, 16, 8},     // 9  Operator Selectable / Fixed
    {5, 17, 9, 4, 16, 8},           // 10 Operator Selectable / Selected CH
    {7, 19, 11, 4, 16, 8},          // 11 Operator Selectable / Operator Selectable
};

int revert_list_length(int kind) {
  if (kind < 0 || kind >= revert_kind_max) return 0;
  // Zero ends a shorter list, but kind 9 fills all eight columns, so the bound on n is needed too.
  int n = 0;
  while (n < 8 && revert_codes[kind][n] != 0) ++n;
  return n;
}

// Returns the length of the chosen list. Modes 1 and 3 give kind 4 with seven codes; modes 2 and
// 2, or a mode above 3, return 0 and leave revert_kind unchanged.
int update_revert_kind(EditData& d) {
  // Rows by Priority 1 mode, columns by Priority 2 mode; -1: no list.
  static constexpr int kind_of[4][4] = {
      {0, 0, 0, 0},
      {1, 2, 3, 4},
      {5, 6, -1, 7},
      {8, 9, 10, 11},
  };
  const int p1 = d.priority_mode[0], p2 = d.priority_mode[1];
  if (p1 > 3 || p2 > 3 || kind_of[p1][p2] < 0) return 0;
  d.revert_kind = static_cast<uint8_t>(kind_of[p1][p2]);
  return revert_list_length(d.revert_kind);
}

}  // namespace marlo
