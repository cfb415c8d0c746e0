#pragma once
// The last check of every import before a data file is written: the bytes
// about to be written are decoded afresh, as File Load would decode them, and
// every value the input asked for is compared with what the decoded set
// shows. A value the data file would hold otherwise (a frequency between two
// steps, an IF off its step, a time the dialog rounds) refuses the import
// instead of writing a file that means something else.
//
// Every importer (the text form, the channel CSV, any other table layout)
// lists what it was given as GivenValue records and calls checked_file_bytes
// once, after it has built the set.
#include <string>
#include <vector>

#include "exchange/set_file.h"
#include "radio/radio.h"

namespace marlo {

// One value as an input gave it.
struct GivenValue {
  std::string where;  // the place in the input: "line 18", "row 3, column receive (2)"
  std::string label;  // the value as the text form labels it (set_entries; channel_value_label for a
                      // channel's value): "group 1 channel 2 receive"
  std::string text;   // what the input asks for, in the text form's words: "150.0125", "SX 67.0", "Yes"
};

// The data file of d, when decoding it gives back every given value (and
// everything else d holds). Otherwise false with the first difference in
// error, naming the place, the value and the rule:
//   line 18: group 1 channel 2 receive "150.0130": the data file would hold
//   150.01250: a frequency is kept in whole steps of its radio, ...
// With onto, the data file d was loaded from and then changed, every byte no
// field holds stays as that file has it (set_file_bytes_onto), or nothing is
// taken; without it (a text, which gives every byte), the bytes are d's own.
bool checked_file_bytes(const EditData& d, const std::vector<GivenValue>& given, std::string& bytes,
                        std::string& error, const RadioSet* onto = nullptr);

}  // namespace marlo
