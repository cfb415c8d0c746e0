// Texts of the key, scan and feature settings.
#include "radio/settings_text.h"

#include <cstdio>

namespace marlo {

// clang-format off
const KeyFuncText key_func_texts[key_func_count] = {
    {"spacE : Not Used",        'E', "   ", "Not Used"},
    {"Mon   : Monitor",         'M', "MON", "Monitor"},
    {"scN   : Scan",            'N', "SCN", "Scan"},
    {"hC    : Home Channel",    'C', "HC ", "Home Channel"},
    {"Pa    : Public Address",  'P', "PA ", "Public Address"},
    {"Ha    : Horn Alert",      'H', "HA ", "Horn Alert"},
    {"Ta    : Talk Around",     'T', "TA ", "Talk Around"},
    {"Ic    : Intercom",        'I', "IC ", "Intercom"},
    {"An    : Alphanumeric",    'A', "AN ", "Alphanumeric"},
    {"Sp    : Speaker Switch",  'S', "SP ", "Speaker Switch"},
    {"D/a   : Delete/Add",      'D', "D/A", "Delete / Add"},
    {"sQl   : Squelch Control", 'Q', "SQL", "Squelch Control"},
    {"Opt   :",                 'O', "OPT", "OPT"},
    {"auX   :",                 'X', "AUX", "AUX"},
};
// clang-format on

namespace {

constexpr const char* kind_texts[3] = {
    "Voice Scrambler         ",
    "Operator Selectable Tone",
    "Auxiliary               ",
};

// Guards every lookup in key_func_texts, so a stored code outside 0..13, negative ones included,
// never becomes an index.
bool valid_func(int func) { return func >= 0 && func < key_func_count; }

// Strips blanks at the end only; those between words stay, and a text of nothing but blanks
// becomes empty.
std::string trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The kind that key function 12 or 13 stands for.
int kind_of_func(int func, const EditData& d) { return func == KF_OPT ? d.opt_kind : d.aux_kind; }

// List texts, then the field texts that differ from them (padding aside).
// clang-format off
constexpr const char* revert_list_texts[revert_kind_max][8] = {
    {"Selected Channel", "Last Used Channel", "Last Called Channel"},
    {"Priority 1", "Selected Channel", "Last Used Channel", "Last Called Channel"},
    {"Priority 1", "Priority 2", "Selected Channel", "Last Used Channel", "Last Called Channel"},
    {"Priority 1", "P2 (=Selected CH)", "Last Used Channel", "Last Called Channel"},
    {"Priority 1", "P2>Selected CH", "P2>Last Used CH", "P2>Last Called CH", "Selected Channel",
     "Last Used Channel", "Last Called Channel"},
    {"P1 (=Selected CH)", "Last Used Channel", "Last Called Channel"},
    {"P1 (=Selected CH)", "Priority 2", "Last Used Channel", "Last Called Channel"},
    {"P1 (=Selected CH)", "P2>P1(=Selected CH)", "P2>Last Used CH", "P2>Last Called CH", "Last Used Channel",
     "Last Called Channel"},
    {"P1>Selected CH", "P1>Last Used CH", "P1>Last Called CH", "Selected Channel", "Last Used Channel",
     "Last Called Channel"},
    {"P1>Selected CH", "P1>Last Used CH", "P1>Last Called CH", "P1>P2", "Priority 2", "Selected Channel",
     "Last Used Channel", "Last Called Channel"},
    {"P1>P2(=Selected CH)", "P1>Last Used CH", "P1>Last Called CH", "P2 (=Selected CH)", "Last Used Channel",
     "Last Called Channel"},
    {"P1>P2>Selected CH", "P1>P2>Last Used CH", "P1>P2>LastCalled CH", "Selected Channel", "Last Used Channel",
     "Last Called Channel"},
};
// clang-format on

struct FieldException {
  // The list and the entry in it, both from 0, whose field text is given here instead of being
  // built from revert_list_texts.
  int kind, pos;
  const char* text;
};
// These texts are returned as they stand, without passing the resize in revert_field_text, so each
// must already be padded to 21 characters.
constexpr FieldException revert_field_exceptions[] = {
    {7, 1, "P2>P1 (=Selected CH) "},
    {10, 0, "P1>P2 (=Selected CH) "},
    {10, 5, "Last Called Channe   "},
    {11, 2, "P1>P2>Last Called CH "},
};
// The longest list text has 19 characters, so the resize only adds blanks; a list text longer than
// 21 would be cut.
constexpr size_t revert_field_width = 21;

// The format must take exactly one int. The buffer holds 15 characters and a zero byte; snprintf
// cuts anything longer.
std::string format_int(const char* fmt, int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

}  // namespace

// ---- keys ------------------------------------------------------------------

const char* key_func_code(int func) { return valid_func(func) ? key_func_texts[func].code : "   "; }

// The kind text follows the colon directly and keeps its padding: "Opt   :" becomes "Opt   :Voice
// Scrambler         ". A kind outside 0..2 adds nothing.
std::string key_func_list_line(int func, const EditData& d) {
  if (!valid_func(func)) return {};
  std::string s = key_func_texts[func].line;
  if (func == KF_OPT || func == KF_AUX) s += opt_aux_kind_text(kind_of_func(func, d));
  return s;
}

std::string key_func_text(int func, const EditData& d) {
  if (!valid_func(func)) return {};
  std::string s = key_func_texts[func].printed;
  // The unpadded name is used so that the closing bracket sits right after it. A kind outside 0..2
  // has an empty name and gives "OPT ()".
  if (func == KF_OPT || func == KF_AUX) s += " (" + opt_aux_kind_name(kind_of_func(func, d)) + ")";
  return s;
}

const char* opt_aux_kind_text(int kind) { return kind >= 0 && kind < 3 ? kind_texts[kind] : ""; }

std::string opt_aux_kind_name(int kind) { return trimmed(opt_aux_kind_text(kind)); }

// Only two functions depend on the set; the rest fall through to the range check, so a code beyond
// the table is refused too.
bool key_func_offered(int func, const EditData& d) {
  if (func == KF_INTERCOM) return d.head_config == 1;
  if (func == KF_ALPHANUMERIC) return d.model_type != MODEL_BASIC_32 && d.model_type != MODEL_BASIC_99;
  return valid_func(func);
}

// Expects func in 0..13; the modulo turns 13 into 0.
int next_key_func(int func, const EditData& d) {
  int v = (func + 1) % key_func_count;
  // Intercom is tested before Alphanumeric because both may have to be skipped: from Talk Around
  // the step reaches Intercom, moves to Alphanumeric and then to Speaker Switch. In the opposite
  // order the walk could stop on an Alphanumeric that is not offered.
  if (v == KF_INTERCOM && !key_func_offered(KF_INTERCOM, d)) v = KF_ALPHANUMERIC;
  if (v == KF_ALPHANUMERIC && !key_func_offered(KF_ALPHANUMERIC, d)) v = KF_SPEAKER_SWITCH;
  return v;
}

int prev_key_func(int func, const EditData& d) {
  // Adding the count first keeps the left side of the modulo from going negative: 0 gives 13 % 14
  // = 13.
  int v = (func + key_func_count - 1) % key_func_count;
  // Going backwards the tests are in reverse order, so a skipped Alphanumeric still passes through
  // the Intercom test and can end on Talk Around.
  if (v == KF_ALPHANUMERIC && !key_func_offered(KF_ALPHANUMERIC, d)) v = KF_INTERCOM;
  if (v == KF_INTERCOM && !key_func_offered(KF_INTERCOM, d)) v = KF_TALK_AROUND;
  return v;
}

// Only slots 2 and 3 differ between the two sets. The slot is checked against key_max and not
// against the model's own key count, so a model with fewer keys still gets a name for the higher
// slots.
const char* key_slot_name(int slot, int model_type) {
  static constexpr const char* basic[key_max] = {"MON", "SCN", "OPT", "D/A", "KEY3", "KEY4"};
  static constexpr const char* full[key_max] = {"MON", "SCN", "KEY1", "KEY2", "KEY3", "KEY4"};
  if (slot < 0 || slot >= key_max) return "";
  return key_count(model_type) == 6 ? full[slot] : basic[slot];
}

// ---- scan information --------------------------------------------------------

uint8_t valid_resume_time(uint8_t stored) { return stored > 250 ? 40 : stored; }

std::string resume_time_text(uint8_t stored) {
  char buf[16];
  // One unit is 0.02 s: 40 shows as "0.8" and 250 as "5.0". Neighbouring values can share a text,
  // as 42 (0.84 s) also shows as "0.8".
  std::snprintf(buf, sizeof buf, "%3.1f", valid_resume_time(stored) / 50.0);
  return buf;
}

const char* yes_no_text(int value) { return value != 0 ? "Yes" : "No "; }

const char* priority_mode_text(int mode) {
  static constexpr const char* texts[4] = {"None               ", "Fixed              ",
                                           "Selected CH        ", "Operator Selectable"};
  return mode >= 0 && mode < 4 ? texts[mode] : "";
}

// Both texts are six characters wide, so one written over the other leaves no letters behind.
const char* group_scan_text(int value) { return value != 0 ? "Multi " : "Single"; }
const char* group_scan_list_text(int value) { return value != 0 ? "Multi Group Scan" : "Single Group Scan"; }

// One step is 10 ms here and 20 ms for B, so a stored byte covers 350..2900 and 350..5450 ms. Both
// ranges fit the four digits of the text routines.
int look_back_a_ms(uint8_t stored) { return stored * 10 + 350; }
int look_back_b_ms(uint8_t stored) { return stored * 20 + 350; }
std::string look_back_a_text(uint8_t stored) { return format_int("%4d", look_back_a_ms(stored)); }
std::string look_back_b_text(uint8_t stored) { return format_int("%4d", look_back_b_ms(stored)); }

const char* revert_list_text(int kind, int pos) {
  // This length is the only check on kind, so revert_list_length must agree with the rows of
  // revert_list_texts. Entries after a row's last text are null pointers and must not be reached.
  if (pos < 0 || pos >= revert_list_length(kind)) return "";
  return revert_list_texts[kind][pos];
}

std::string revert_field_text(int kind, int pos) {
  if (pos < 0 || pos >= revert_list_length(kind)) return {};
  // The exceptions are searched first; list 7, entry 1, for example, gets a blank before the
  // bracket that its list text lacks.
  for (const FieldException& e : revert_field_exceptions)
    if (e.kind == kind && e.pos == pos) return e.text;
  std::string s = revert_list_texts[kind][pos];
  s.resize(revert_field_width, ' ');
  return s;
}

std::string revert_text(const EditData& d) {
  // The kind is checked before it is used as an index, because each list has its own remembered
  // choice in revert_choice. A choice beyond the list's length gives an empty text.
  if (d.revert_kind >= revert_kind_max) return {};
  return revert_field_text(d.revert_kind, d.revert_choice[d.revert_kind]);
}

// ---- feature options --------------------------------------------------------

int time_out_seconds(uint8_t code) { return code < time_out_off ? code * 15 + 15 : 0; }

std::string time_out_text(uint8_t code) {
  return code < time_out_off ? format_int("%3d", time_out_seconds(code)) : "OFF";
}

bool scrambler_present(const EditData& d) {
  // The second radio's entry counts only when band_config is 1; otherwise its value is ignored.
  return d.scrambler_fitted[0] == 1 || (d.band_config == 1 && d.scrambler_fitted[1] == 1);
}

bool tx_audio_monitor_shown(const EditData& d) { return d.head_config == 1; }

}  // namespace marlo
