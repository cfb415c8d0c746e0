#pragma once
// The whole radio set as a readable text file (TOML): every field of the
// edit data with its screen text, in the order of the screens. Reading the
// text back checks every value with the screens' rules and gives the same
// data file, byte for byte.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/radio.h"

namespace marlo {

// One value of the text form.
struct SetEntry {
  std::string table;   // "model", "radio1", "keys", ..., "group", "channel"
  int item = -1;       // which [[group]] / [[channel]] (-1 for a plain table)
  std::string key;
  int element = -1;    // position in an array value (-1 for a plain value)
  std::string value;   // the screen text
  std::string label;   // as a person names it: "channel 12 receive"
};

// The values in the order the text form writes them.
std::vector<SetEntry> set_entries(const EditData& d);

// The text form of a set.
std::string export_set_text(const EditData& d);

// Builds a set from its text form. False with "line N: what: rule" in error
// for the first value that breaks a rule, and for a text cut short: one that
// lacks one of the tables every exported text has, or, when its format line
// says it ends so, its closing [end] table or the right counts of groups and
// channels there. The set is taken only when its data file decodes to every
// value the text gives (checked_file_bytes); *bytes, when given, receives
// that data file. *warning, when given, receives "" or, for an export of an
// earlier marlo (no format line, no [end]), why a cut cannot be told there.
bool import_set_text(std::string_view text, EditData& d, std::string& error, std::string* bytes = nullptr,
                     std::string* warning = nullptr);

// One value that differs between two sets: its label and the text form's
// value on each side; no value where that side lacks the entry ("programmed"
// stands for a whole channel).
struct SetDifference {
  std::string label;
  std::optional<std::string> a, b;
  bool whole_channel = false;  // a channel programmed on one side only
  // The words for a side that lacks the entry: "(no channel)" for a value
  // of such a channel, "(no group)" for a group without channels there.
  std::string absent = "(not in the set)";
};

// The differences between two sets in the order of the text form (a
// channel one set lacks between its neighbours); diff B A lists the same
// fields as diff A B, each side swapped. A value one set has empty where the
// other lacks the entry is no difference.
std::vector<SetDifference> set_difference_list(const EditData& a, const EditData& b);

// "label: a -> b": "programmed" / "not programmed" for a whole channel,
// absent for an entry the side lacks, "(none)" for an empty value.
std::string difference_line(const SetDifference& d);

// The differences between two sets, one difference_line each.
std::vector<std::string> set_differences(const EditData& a, const EditData& b);

}  // namespace marlo
