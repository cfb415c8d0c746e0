#pragma once
// Radio data: the one edit data record of the current radio set, its
// defaults, the model types and bands, the 4096-byte memory image with its
// encoder and decoder, and the frequency and tone code words.
//
// Plain data and pure routines only: nothing here draws, reads keys, touches
// files or devices. Every routine works on the globals `edit` and `mem_image`
// unless it is handed another record or image (tests do that).
//
// Public routines, by who calls them:
//
//   Start-up / setup settings
//     load_radio_defaults()          radio part of load_initial_defaults: runs
//                                    reset_model, reset_band_defaults,
//                                    reset_settings, reset_channels in order.
//                                    The setup code's load_initial_defaults sets
//                                    data_path, com_port, colours and then
//                                    calls this.
//   File code (New, Load, Save), serial link (Read/Write radio), memory map
//     reset_band_defaults(), reset_settings(), reset_channels()
//     encode_image()                 edit -> mem_image, cannot fail
//     decode_image()                 mem_image -> edit, cannot fail
//     image_model_type(img)          raw model type 0..7 of an image's
//                                    identification bytes (6, 7: unsupported)
//     keep_file_values(...)          an edited set's image keeping the values
//                                    its file holds that no field gives
//     image_used_size(type)          bytes saved / transferred (0: none)
//     model_extension(type, band)    ".B34" .. ".F12" ("" when undefined)
//     model_defined()                every identification field is in the tables
//   Model menu dialogs
//     current_model_choice(), model_change_keeps_data(choice),
//     apply_model_choice(choice), apply_band_defaults(band, r),
//     band_text(band, range), model_name_text(type), head_text(h),
//     band_config_text(b), range_count(band), build_model_code()
//   Channel editor
//     clear_channel(ch), check_frequency(mhz, r), check_rx_radio(mhz),
//     freq_to_word(ch, side, mhz), freq_text(ch, side), decimal_value(text),
//     tone_text(word), tone_text(channel, side), read_tone_text(text),
//     channel_count(type), key_count(type), name_length(type),
//     wide_narrow_range(band, range), wide_narrow_shown()
//   Scan information editor
//     update_revert_kind(), revert_list_length(kind), revert_codes
//   Anyone
//     edit, mem_image (the globals), EditData, Channel, MemImage,
//     set_field(field, text), field_text(field), sx_word(tenths),
//     nsx_word(d1, d2, d3, inverted), band_name(band), model_menu_text(type),
//     model_code_suffix(type), key codes and offsets of the image in
//     radio/image_map.h (namespace image_at)
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marlo {

inline constexpr int channel_max = 160;  // channel records whatever the model
inline constexpr int group_max = 10;     // groups of 16 on the Full models
inline constexpr int group_size = 16;
inline constexpr int key_max = 6;        // MON, SCN, OPT/KEY1, D/A/KEY2, KEY3, KEY4
inline constexpr int radio_max = 2;
inline constexpr int ost_max = 16;       // operator selectable tones
inline constexpr int revert_kind_max = 12;
inline constexpr int image_size = 4096;

inline constexpr uint16_t word_none = 0xFFFF;  // frequency or tone word not set
inline constexpr uint8_t ref_none = 255;       // channel reference not set

// Model types (`model_type`).
enum : uint8_t {
  MODEL_BASIC_32 = 0,
  MODEL_BASIC_99 = 1,
  MODEL_BASIC_32_AN = 2,
  MODEL_BASIC_99_AN = 3,
  MODEL_FULL_32 = 4,
  MODEL_FULL_160 = 5,
  model_type_count = 6,  // 6 and 7 have names only
};

// Bands (`radio_band`, `channel_band`).
enum : uint8_t { BAND_UHF = 0, BAND_VHF_HI = 1, BAND_VHF_LOW = 2, band_count = 3 };

// Key functions (`key_func`).
enum : uint8_t {
  KF_NOT_USED = 0, KF_MONITOR, KF_SCAN, KF_HOME_CHANNEL, KF_PUBLIC_ADDRESS,
  KF_HORN_ALERT, KF_TALK_AROUND, KF_INTERCOM, KF_ALPHANUMERIC, KF_SPEAKER_SWITCH,
  KF_DELETE_ADD, KF_SQUELCH_CONTROL, KF_OPT, KF_AUX, key_func_count
};

// One channel; 160 are held whatever the model.
struct Channel {
  uint16_t rx_word = word_none;      // receive code (local oscillator), steps
  uint16_t tx_word = word_none;      // transmit code, steps
  uint16_t tone_decode = word_none;  // tone code word
  uint16_t tone_encode = word_none;
  uint8_t rx_alt_step = 0;    // 1: rx_word counts the band's alternate step
  uint8_t tx_alt_step = 0;
  uint8_t opt_sig = 0;
  uint8_t radio_select = 0;   // radio 0 or 1
  uint8_t channel_band = 0;   // kept equal to radio_band[radio_select]
  uint8_t scrambler_on = 0;
  uint8_t tx_split_flag = 0;
  uint8_t wide_scramble = 0;  // bit 3 narrow, bits 0..2 scramble code - 1
  uint8_t scan_del = 1;       // 1 "Del", 0 "Add"
  std::array<char, 5> channel_label{};   // Basic AN: 2 characters + zero
  std::array<char, 15> channel_name{};   // Full: 12 characters + zero

  bool programmed() const { return rx_word != word_none; }
  bool operator==(const Channel&) const = default;
};

// The edit data: all programming data of the current radio set.
struct EditData {
  // Model configuration
  uint8_t model_type = 0;
  uint8_t head_config = 0;   // 0 single, 1 dual control head
  uint8_t band_config = 0;   // 0 single, 1 dual band (radios - 1)
  uint8_t config_code = 0;   // band_config * 2 + head_config
  std::array<uint8_t, radio_max> radio_band{};
  std::array<uint8_t, radio_max> band_range{};
  std::array<uint8_t, radio_max> scrambler_fitted{};
  std::array<uint8_t, 8> model_id{};     // = image bytes 176..183
  std::array<char, 30> model_code{};
  std::array<char, 15> file_name{};      // 8-character base + extension

  std::array<Channel, channel_max> channel{};

  // Groups (Full models)
  std::array<uint8_t, group_max> group_del{};
  std::array<uint8_t, group_max> group_first{};  // 0..15, 255 = empty

  // Keys and option board
  std::array<uint8_t, key_max> key_func{};
  uint8_t opt_kind = 0;
  uint8_t aux_kind = 0;

  // Scan information
  uint8_t resume_time_a = 0;  // 1/50 s
  uint8_t resume_time_b = 0;
  uint8_t off_hook_scan = 0;
  std::array<uint8_t, 2> priority_mode{};     // 0 None, 1 Fixed, 2 Selected CH, 3 Operator Selectable
  std::array<uint8_t, 2> priority_channel{};  // 255 = not set
  uint8_t group_scan = 0;
  uint8_t look_back_a = 0;
  uint8_t look_back_b = 0;
  uint8_t revert_kind = 0;
  std::array<uint8_t, revert_kind_max> revert_choice{};

  // Feature options
  uint8_t time_out_timer = 0;  // 0..14: value * 15 + 15 s; 15 "OFF"
  uint8_t busy_channel_lockout = 0;
  uint8_t off_hook_decode = 0;
  uint8_t power_on_tone = 0;
  uint8_t control_tone = 0;
  uint8_t warning_tone = 0;
  uint8_t roll_over = 0;
  uint8_t priority_temp_delete = 0;
  uint8_t scramble_code_selectable = 0;
  uint8_t tx_audio_monitor = 0;

  // Operator selectable tones
  std::array<uint16_t, ost_max> ost_decode{};
  std::array<uint16_t, ost_max> ost_encode{};

  // Embedded message: 40 characters in a field cleared to zero
  std::array<char, 50> embedded_message{};

  // Channel set, step and IF
  uint8_t home_channel = ref_none;
  uint8_t first_channel = ref_none;
  std::array<uint8_t, radio_max> step_code{};      // 50 kHz / step
  std::array<uint8_t, radio_max> steps_per_mhz{};
  std::array<uint16_t, radio_max> if_word{};
  std::array<double, radio_max> if_mhz{};

  // Channel screen state, reset with the channels; not radio data
  uint8_t current_channel = 0;
  uint8_t current_group = 0;
  uint8_t page_top = 0;
  uint8_t cursor_row = 0;

  bool operator==(const EditData&) const = default;
};

// The memory image: radio EEPROM, then control head EEPROM.
using MemImage = std::array<uint8_t, image_size>;

extern EditData edit;       // the one edit data record of the program
extern MemImage mem_image;  // the one memory image

// ---- text fields -------------------------------------------------------
// Clears the field and copies at most N - 1 characters of text into it.
template <std::size_t N>
void set_field(std::array<char, N>& field, std::string_view text) {
  field.fill(0);
  for (std::size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = text[i];
}
// The text of a field up to its first zero byte.
template <std::size_t N>
std::string field_text(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::string(field.data(), n);
}

// ---- defaults and resets -----------------------------------------------
void load_radio_defaults(EditData& d = edit);
void reset_model(EditData& d = edit);
void reset_band_defaults(EditData& d = edit);
// Sets radio r's IF, step and steps per MHz from the band; band > 2 changes nothing.
void apply_band_defaults(int band, int r, EditData& d = edit);
void reset_settings(EditData& d = edit);
void reset_channels(EditData& d = edit);
// Empties channel ch (on radio 1, in its band) and unsets a home or priority
// reference to it.
void clear_channel(int ch, EditData& d = edit);
// Every empty channel takes the band of its radio (after the bands changed).
void follow_radio_bands(EditData& d = edit);

// ---- channel bookkeeping -------------------------------------------------
// first_channel: the lowest programmed channel of the model type, or 255.
void update_first_channel(EditData& d = edit);
// Group g's group_first and group_del: a group that gets its first channel
// becomes Add, an empty group is always Del, otherwise the choice stays.
void group_bookkeeping(int g, EditData& d = edit);
// update_first_channel and, on the Full models, group_bookkeeping of every group.
void update_channel_bookkeeping(EditData& d = edit);
// One of the model's programmable keys (4 on Basic, 6 on Full) has the Home
// Channel function.
bool home_key_set(const EditData& d = edit);

// ---- model types, bands, ranges ----------------------------------------
int channel_count(int type);    // 32, 99, 160; 0 for types without a layout
int key_count(int type);        // 4 or 6; 0 when undefined
int name_length(int type);      // 0, 2 or 12 characters of name per channel
int name_base(int type);        // start of the control head EEPROM; 0: none
int image_used_size(int type);  // bytes saved and transferred; 0 when undefined
const char* model_menu_text(int type);   // "Basic 32ch" .. "fUll  160ch"; "" beyond 5
const char* model_name_text(int type);   // 14 characters; "" beyond 7
const char* model_code_suffix(int type); // "32B  " ..; "" beyond 7
const char* head_text(int head_config);       // "Single Head" / "Dual Head  "
const char* band_config_text(int band_config);// "Single Band" / "Dual Band  "
const char* band_name(int band);              // "UHF", "VHF Hi", "VHF Low"
// Data file extension by model type and radio 1's band; "" when undefined.
const char* model_extension(int type, int band);

int range_count(int band);  // 10, 6, 4; 0 for an unknown band
// Display text of a band range (21 characters, 20 on VHF Low); "" when there is none.
const char* band_text(int band, int range);
// Ranges on which channels switch between wide and narrow.
bool wide_narrow_range(int band, int range);
// The W/N column is shown: radio 1's range is W/N, or radio 2's on Dual Band.
bool wide_narrow_shown(const EditData& d = edit);

struct FreqCheck {
  int result = 0;     // 0 refused, 1 UHF, 2 VHF Hi, 3 VHF Low
  uint8_t split = 0;  // 1: below the split of the range (tx_split_flag)
};
// Range check of a frequency in MHz on radio r (limits included).
FreqCheck check_frequency(double mhz, int r, const EditData& d = edit);

struct RxRadio {
  int radio = -1;  // first radio that takes the frequency; -1 none
  int result = 0;  // its check_frequency result (channel_band = result - 1)
};
// Radio 1, then radio 2 on a Dual Band set: which takes a receive frequency.
RxRadio check_rx_radio(double mhz, const EditData& d = edit);

// Rebuilds model_id, model_code and the extension of file_name.
void build_model_code(EditData& d = edit);
// Every identification field (type, both bands and ranges) is in the tables.
bool model_defined(const EditData& d = edit);

// The choices of the Model menu.
struct ModelChoice {
  uint8_t model_type = 0;
  uint8_t head_config = 0;
  uint8_t band_config = 0;
  std::array<uint8_t, radio_max> radio_band{};
  std::array<uint8_t, radio_max> band_range{};
  std::array<uint8_t, radio_max> scrambler_fitted{};
};
ModelChoice current_model_choice(const EditData& d = edit);
// True when the data of the current set survives the change to `next`.
bool model_change_keeps_data(const ModelChoice& next, const EditData& d = edit);
// Stores the choice, rebuilds the model code and drops the key functions the
// new model lacks (Intercom on a single head, Alphanumeric on a model
// without channel names). Empty channels take the new bands.
void apply_model_choice(const ModelChoice& c, EditData& d = edit);
// The set a user has after start-up, File New and the Model menu choosing c
// (its clearing path): the defaults, every radio with its band's step and
// IF, the model of c, no channel, and the file name MARLO with the model's
// extension.
void new_set(const ModelChoice& c, EditData& d);

// ---- revert lists (scan information) -----------------------------------
// Revert code of each list entry; columns beyond a list's length hold 0.
extern const uint8_t revert_codes[revert_kind_max][8];
int revert_list_length(int kind);  // 0 for a kind above 11
// Sets revert_kind from the two priority modes and returns the list's length;
// Selected CH on both (no list) leaves revert_kind and returns 0.
int update_revert_kind(EditData& d = edit);

// ---- memory image --------------------------------------------------------
void encode_image(const EditData& d = edit, MemImage& img = mem_image);
void decode_image(const MemImage& img = mem_image, EditData& d = edit);
// The edit data as it was last loaded, saved, read from or written to a
// radio, or made new, kept encoded: mark_edit_kept() takes it now, and
// edit_unsaved() is true when the edit data encodes to other bytes (an edit
// that a save would keep; the file name alone is none).
void mark_edit_kept();
bool edit_unsaved();
// Model type named by an image's bytes 176 and 177 (0..7).
int image_model_type(const MemImage& img = mem_image);
// The bits of byte `at` of an image of model type `type` that make one
// value with bit `bit` of it: a flag, a nibble, a code of the priority or
// revert byte, else the whole byte (a byte of its own, of a word or of a
// text).
uint8_t image_value_bits(int type, int at, int bit);
// The image of a set edited after it was decoded from a file, built so that
// nothing the file holds is lost without a word. `file` is the file's image,
// `loaded` what encode_image writes for the set as decoded from it, `edited`
// what it writes for the edited set (same model); the first n bytes of
// `edited` are mended. A value the file holds as `loaded` has it follows the
// edit. A value the file holds otherwise (bits no field holds, such as a
// byte changed in the memory map, or a code the decoder cannot take) keeps
// the file's bits while the edit leaves it as `loaded` has it. Returns -1, or
// the first byte where the edit would change such a value (`edited` is then
// mended only before it).
int keep_file_values(const MemImage& file, const MemImage& loaded, MemImage& edited, int n, int type);

// ---- frequency code words ----------------------------------------------
enum class FreqSide : uint8_t { receive, transmit };
// Reads a decimal number the way a typed value is read: leading blanks, an
// optional sign, digits with one full stop, an optional exponent; reading stops
// at the first character that cannot belong to the number; no number gives 0.
double decimal_value(std::string_view text);
// Converts a frequency in MHz into channel ch's rx or tx word and alt flag.
void freq_to_word(int ch, FreqSide side, double mhz, EditData& d = edit);
// "%9.5f" of channel ch's frequency; "" when there is none.
std::string freq_text(int ch, FreqSide side, const EditData& d = edit);

// ---- tone code words ---------------------------------------------------
enum class ToneSide : uint8_t { decode, encode };
uint16_t sx_word(int tenths);                           // 0xC000 + tenths
uint16_t nsx_word(int d1, int d2, int d3, bool inverted);  // octal digits 0..7
// " 67.0", "D023N", "D023I"; "" for none or an unknown kind.
std::string tone_text(uint16_t word);
// The same for a channel's decode or encode: "" while the channel is empty.
std::string tone_text(const Channel& c, ToneSide side);

// Result of reading a typed tone text.
enum : int {
  TONE_INVALID = -2,  // not a NSX code: "ERROR ! Invalid Data."
  TONE_EMPTY = 0,     // blank: the setting becomes none
  TONE_OK = 1,
  TONE_CLAMPED = 2,   // SX below 67.0 or above 250.3, set to the limit (two beeps)
};
struct ToneEntry {
  int result = TONE_EMPTY;
  uint16_t word = word_none;
};
// Reads a SX tone ("100.0") or, with a leading D, a NSX code ("D023N",
// "D023" = "D023N", "D023I"). A text of blanks only is none.
ToneEntry read_tone_text(std::string_view text);

}  // namespace marlo
