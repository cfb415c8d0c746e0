#pragma once
// The values of a radio set as text, the way the screens show them, and the
// screens' rules for taking them back from text. The text form, the channel
// CSV, diff and verify all name and check values through these routines.
#include <string>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "radio/radio.h"

namespace marlo {

// A value taken from text: "" when taken, else the rule it breaks.
using Refusal = std::string;

// ---- channels -------------------------------------------------------------

enum class ChannelKey : int {
  name, receive, transmit, decode, encode, wide_narrow, scan, option_signalling, scrambler, scramble_code, count
};
// "name", "receive", ... as the text form and the CSV header name them.
const char* channel_key_name(ChannelKey k);
// The key of a name, or ChannelKey::count.
ChannelKey channel_key_of(std::string_view name);
// The model has the value at all (names only with names, W/N only in the W/N layout).
bool channel_key_used(ChannelKey k, const EditData& d);

bool full_set(const EditData& d);
// "12" on Basic models, "1/12" (group/channel) on Full models.
std::string channel_ref_text(int ch, const EditData& d);
// "channel 12", "group 1 channel 12".
std::string channel_label(int ch, const EditData& d);
// "group 1 channel 12 receive": a value of a channel as the text form labels it.
std::string channel_value_label(int ch, ChannelKey k, const EditData& d);
// Reads "12" or "1/12" (or "GR 1 CH 12"); -1 with the rule in *why when it is
// not a channel of the model.
int read_channel_ref(std::string_view text, const EditData& d, Refusal* why);

// A programmed channel's value as text.
std::string channel_value(const EditData& d, int ch, ChannelKey k);
// Stores one value of channel ch. Receive first: it programs the channel and
// picks its radio; the transmit frequency and tones need it, the encode tone
// needs a transmit frequency, as on the channel screen.
Refusal put_channel_value(EditData& d, int ch, ChannelKey k, std::string_view text);

// "SX 67.0", "NSX 023N", "" for none.
std::string tone_value(uint16_t word);
// Reads "SX 67.0", "NSX 023N", the screen's " 67.0" / "D023N", or "" (none).
Refusal read_tone_value(std::string_view text, uint16_t& word);

// ---- small shared readers ---------------------------------------------------

std::string trim(std::string_view s);
// The text with its letters in upper case.
std::string upper(std::string s);
// Equal, ignoring case and runs of blanks.
bool same_text(std::string_view a, std::string_view b);
// A whole decimal number (nothing else in the text); false when it is not one.
bool read_number(std::string_view text, double& v);
// Edits (a letter put in, left out, changed, or two neighbours swapped)
// that turn a into b, ignoring case.
size_t edit_distance(std::string_view a, std::string_view b);
// The name of names nearest to word within two edits (one for a name of
// four letters or fewer), case aside (word itself excepted; a word is never
// near a name by as many edits as it has letters); "" when none is that
// near. The first of equally near ones.
std::string nearest_name(std::string_view word, const std::vector<std::string>& names);
// "; did you mean 'receive'?" for a near name, else "".
std::string did_you_mean(std::string_view word, const std::vector<std::string>& names);
// "Yes"/"No", "Add"/"Del" ... : the index of the matching text, -1 when none.
int read_choice(std::string_view text, std::initializer_list<const char*> choices);

// The IF of radio r as text ("69.3750"), exact for its steps per MHz.
std::string if_text(const EditData& d, int r);
// kHz of a step code ("12.5"), "" for a code the radio does not use.
std::string step_text(int step_code);

}  // namespace marlo
