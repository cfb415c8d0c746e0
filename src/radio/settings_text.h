#pragma once
// The texts of the key, scan and feature settings, exactly as the settings
// editors show them and the report prints them, and the small rules that say
// which values a model offers. Pure routines over the edit data: nothing here
// draws or reads keys.
#include <cstdint>
#include <string>

#include "radio/radio.h"

namespace marlo {

// ---- keys ------------------------------------------------------------------

// One key function (0..13) as the Key Selection editor and the report name it.
struct KeyFuncText {
  const char* line;     // list line: "Mon   : Monitor"; OPT and AUX: "Opt   :", "auX   :"
  char hot;             // hot letter of the list line (Space also picks Not Used)
  const char* code;     // three characters inside the key box on the front panel
  const char* printed;  // report text; OPT and AUX: the key's name only
};
extern const KeyFuncText key_func_texts[key_func_count];

// The three-character code of a function; three blanks beyond 13.
const char* key_func_code(int func);
// The function's list line; for OPT and AUX followed by the kind text of
// opt_kind / aux_kind. "" beyond 13.
std::string key_func_list_line(int func, const EditData& d = edit);
// The report text: "Monitor" .. "Squelch Control", "OPT (Voice Scrambler)",
// "AUX (Auxiliary)" ...; "" beyond 13.
std::string key_func_text(int func, const EditData& d = edit);

// OPT/AUX kinds (opt_kind, aux_kind): the 24-character texts of the list and
// the dialog, and the same without the padding. "" beyond 2.
const char* opt_aux_kind_text(int kind);
std::string opt_aux_kind_name(int kind);

// Intercom needs a dual head, Alphanumeric a model with channel names; every
// other function is always offered.
bool key_func_offered(int func, const EditData& d = edit);
// The next / previous offered function, cyclic over 0..13.
int next_key_func(int func, const EditData& d = edit);
int prev_key_func(int func, const EditData& d = edit);

// The name of a key slot: MON, SCN, OPT / KEY1, D/A / KEY2, KEY3, KEY4.
const char* key_slot_name(int slot, int model_type);

// ---- scan information --------------------------------------------------------

// A stored resume time above 250 is not valid; it counts as the default 40.
uint8_t valid_resume_time(uint8_t stored);
// "%3.1f" of the seconds (the valid value / 50).
std::string resume_time_text(uint8_t stored);

// "Yes" / "No " (any value other than 0 is Yes).
const char* yes_no_text(int value);

// "None", "Fixed", "Selected CH", "Operator Selectable", padded to 19
// characters; "" beyond 3.
const char* priority_mode_text(int mode);

// "Single" / "Multi " (the dialog field and the report).
const char* group_scan_text(int value);
// "Single Group Scan" / "Multi Group Scan" (the pop-up list).
const char* group_scan_list_text(int value);

// Milliseconds of the stored look-back times.
int look_back_a_ms(uint8_t stored);
int look_back_b_ms(uint8_t stored);
// "%4d" of the milliseconds.
std::string look_back_a_text(uint8_t stored);
std::string look_back_b_text(uint8_t stored);

// Entry pos (from 0) of revert list kind: the list box text and the field
// text (21 characters). "" when the list has no such entry.
const char* revert_list_text(int kind, int pos);
std::string revert_field_text(int kind, int pos);
// The field text of the list in force and its choice.
std::string revert_text(const EditData& d = edit);

// ---- feature options --------------------------------------------------------

inline constexpr uint8_t time_out_off = 15;
// Seconds of a time-out code 0..14 (n * 15 + 15); 0 for OFF.
int time_out_seconds(uint8_t code);
// "%3d" of the seconds; "OFF" for 15 and any code beyond it.
std::string time_out_text(uint8_t code);

// A voice scrambler is fitted in radio 1, or in radio 2 of a Dual Band set:
// the Scramble Code Selectable line and the scrambler columns exist.
bool scrambler_present(const EditData& d = edit);
// The TX Audio Monitor line exists (Dual Head).
bool tx_audio_monitor_shown(const EditData& d = edit);

}  // namespace marlo
