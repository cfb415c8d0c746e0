// Values of a radio set as the screens show them, and the screens' rules for
// taking them back.
#include "exchange/text/set_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "radio/settings_text.h"

namespace marlo {

namespace {

// Turns the fields of one channel into screen text and takes such text back. channel_value reads a
// field out of the edit data; put_channel_value checks text, stores it in the same bits and
// returns an empty Refusal, or says which rule was broken. Both work on raw words whose layout
// depends on the set's model and bands, so each asks name_length or wide_narrow_shown first. The
// receive frequency has to be put before the other fields, and transmit before encode. The text
// helpers further down serve these readers, and key_names must stay in ChannelKey order because
// the enum value is its index.
constexpr const char* key_names[] = {"name",     "receive", "transmit",          "decode",    "encode",
                                     "wide_narrow", "scan", "option_signalling", "scrambler", "scramble_code"};

const char* yes_no(int v) { return v ? "Yes" : "No"; }

// The band range of radio r as the Model menu shows it, without the padding.
std::string radio_range_text(const EditData& d, int r) {
  return "radio " + std::to_string(r + 1) + ", " + trim(band_text(d.radio_band[r], d.band_range[r]));
}

// Text such as "12.0" passes as 12, while "12.5" is refused. The limit of a million either way
// keeps the cast to int in range; n is untouched on failure.
bool read_whole_number(std::string_view text, int& n) {
  double v = 0;
  if (!read_number(text, v) || v != std::floor(v) || v < -1e6 || v > 1e6) return false;
  n = static_cast<int>(v);
  return true;
}

Refusal no_receive() { return "the channel has no receive frequency yet (the receive frequency comes first)"; }

}  // namespace

// The range test makes ChannelKey::count, which channel_key_of returns for an unknown name, give
// "" instead of reading past the table.
const char* channel_key_name(ChannelKey k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(ChannelKey::count) ? key_names[i] : "";
}

// The match is exact, case included. Callers have to test for ChannelKey::count, which means no
// such key.
ChannelKey channel_key_of(std::string_view name) {
  for (int i = 0; i < static_cast<int>(ChannelKey::count); ++i)
    if (name == key_names[i]) return static_cast<ChannelKey>(i);
  return ChannelKey::count;
}

bool full_set(const EditData& d) { return d.model_type == MODEL_FULL_32 || d.model_type == MODEL_FULL_160; }

bool channel_key_used(ChannelKey k, const EditData& d) {
  if (k == ChannelKey::name) return name_length(d.model_type) > 0;
  if (k == ChannelKey::wide_narrow) return wide_narrow_shown(d);
  return true;
}

// ch counts from 0 and the text from 1. read_channel_ref is the inverse, so both have to split on
// the same full_set test.
std::string channel_ref_text(int ch, const EditData& d) {
  if (full_set(d)) return std::to_string(ch / group_size + 1) + "/" + std::to_string(ch % group_size + 1);
  return std::to_string(ch + 1);
}

std::string channel_label(int ch, const EditData& d) {
  if (full_set(d))
    return "group " + std::to_string(ch / group_size + 1) + " channel " + std::to_string(ch % group_size + 1);
  return "channel " + std::to_string(ch + 1);
}

std::string channel_value_label(int ch, ChannelKey k, const EditData& d) {
  return channel_label(ch, d) + " " + channel_key_name(k);
}

// Returns the index from 0, or -1 with the reason in *why when why is given. On a full set "1/12"
// gives g = 1 and c = 12, hence 0 * group_size + 11 = 11. A second slash lands in the channel
// part, where read_whole_number refuses it.
int read_channel_ref(std::string_view text, const EditData& d, Refusal* why) {
  const std::string t = trim(text);
  const int count = channel_count(d.model_type);
  if (full_set(d)) {
    const size_t slash = t.find('/');
    int g = 0, c = 0;
    if (slash == std::string::npos || !read_whole_number(t.substr(0, slash), g) ||
        !read_whole_number(t.substr(slash + 1), c) || g < 1 || g > count / group_size || c < 1 || c > group_size) {
      if (why)
        *why = "a channel of this model is group/channel, group 1 to " + std::to_string(count / group_size) +
               " and channel 1 to 16, as 1/12";
      return -1;
    }
    return (g - 1) * group_size + (c - 1);
  }
  int n = 0;
  if (!read_whole_number(t, n) || n < 1 || n > count) {
    if (why) *why = "a channel of this model is a number from 1 to " + std::to_string(count);
    return -1;
  }
  return n - 1;
}

// Only the prefix differs from the tone_text form: a leading D becomes "NSX ", so D023N reads NSX
// 023N, and other tones get "SX ". No tone gives an empty string, which read_tone_value takes back
// as word_none.
std::string tone_value(uint16_t word) {
  const std::string t = tone_text(word);
  if (t.empty()) return {};
  if (t[0] == 'D') return "NSX " + t.substr(1);
  return "SX " + trim(t);
}

// Accepts the prefixed forms and the bare screen form, in either case: "nsx 023n" becomes D023N
// and "SX 67.0" becomes 67.0. word is written only when the text is accepted, so a refusal leaves
// the caller's value alone.
Refusal read_tone_value(std::string_view text, uint16_t& word) {
  std::string t = upper(trim(text));
  if (t.empty()) {
    word = word_none;
    return {};
  }
  std::string screen;
  if (t.rfind("NSX", 0) == 0) screen = "D" + trim(t.substr(3));
  else if (t.rfind("SX", 0) == 0) screen = trim(t.substr(2));
  else screen = t;
  // Whatever is not a D code must be a plain number before read_tone_text sees it, so that a stray
  // word gets the message about how tones are written. A bare "SX" leaves screen empty and is
  // refused here too.
  if (screen[0] != 'D') {
    double v = 0;
    if (!read_number(screen, v)) return "not a tone: a SX tone is written SX 67.0, a NSX code NSX 023N";
  }
  const ToneEntry e = read_tone_text(screen);
  if (e.result == TONE_INVALID) return "a NSX code is three octal digits (0 to 7) and N or I, as NSX 023N";
  // A tone outside the limits is refused, not moved to the nearest limit, so the stored tone is
  // never one the text did not ask for.
  if (e.result == TONE_CLAMPED) return "SX tones run from 67.0 to 250.3 Hz";
  word = e.word;
  return {};
}

// ch is used as an index without a check, so the caller must pass a valid one.
std::string channel_value(const EditData& d, int ch, ChannelKey k) {
  const Channel& c = d.channel[ch];
  switch (k) {
    case ChannelKey::name: {
      // Models with two-character names keep them in channel_label, the others in channel_name.
      // put_channel_value makes the same choice.
      const int len = name_length(d.model_type);
      std::string s = len == 2 ? field_text(c.channel_label) : field_text(c.channel_name);
      return s.substr(0, static_cast<size_t>(len));
    }
    case ChannelKey::receive: return trim(freq_text(ch, FreqSide::receive, d));
    case ChannelKey::transmit: return trim(freq_text(ch, FreqSide::transmit, d));
    case ChannelKey::decode: return tone_value(c.tone_decode);
    case ChannelKey::encode: return tone_value(c.tone_encode);
    case ChannelKey::wide_narrow: return c.wide_scramble & 8 ? "Narrow" : "Wide";
    case ChannelKey::scan: return c.scan_del ? "Del" : "Add";
    case ChannelKey::option_signalling: return yes_no(c.opt_sig);
    case ChannelKey::scrambler: return yes_no(c.scrambler_on);
    case ChannelKey::scramble_code:
      // wide_scramble holds the code less one, and bit 8 is the narrow flag when W/N is shown. A
      // value of 10 then reads as Narrow with code 3 (10 & 7 is 2, plus 1); without W/N all four
      // bits are the code, giving 11.
      return std::to_string((c.wide_scramble & (wide_narrow_shown(d) ? 7 : 15)) + 1);
    case ChannelKey::count: break;
  }
  return {};
}

// Each case checks its text before it changes the channel, so a refused value leaves the channel
// as it was.
Refusal put_channel_value(EditData& d, int ch, ChannelKey k, std::string_view text) {
  Channel& c = d.channel[ch];
  const std::string t = trim(text);
  // Receive is the one field an unprogrammed channel takes. This matters for name, which comes
  // first in ChannelKey order but cannot be put first.
  if (k != ChannelKey::receive && !c.programmed()) return no_receive();
  switch (k) {
    case ChannelKey::receive: {
      double mhz = 0;
      if (t.empty()) return "a listed channel needs a receive frequency";
      if (!read_number(t, mhz)) return "not a frequency in MHz";
      // The receive frequency decides which radio the channel belongs to; a negative radio means
      // none covers it.
      const RxRadio rx = check_rx_radio(mhz, d);
      if (rx.radio < 0) {
        std::string ranges = radio_range_text(d, 0);
        if (d.band_config == 1) ranges += "; " + radio_range_text(d, 1);
        return "outside the range of every radio of the set (" + ranges + ")";
      }
      // A transmit frequency belongs to the old radio, so a move to the other one drops it
      // together with its encode tone. This must run before radio_select is overwritten below.
      if (c.programmed() && rx.radio != c.radio_select) c.tx_word = c.tone_encode = word_none;
      // A newly programmed channel starts as "Add" in the scan field; changing the frequency of an
      // existing one keeps its setting.
      if (!c.programmed()) c.scan_del = 0;
      // freq_to_word is given only ch and d, so the radio and band have to be in the channel
      // before it is called.
      c.radio_select = static_cast<uint8_t>(rx.radio);
      c.channel_band = static_cast<uint8_t>(rx.result - 1);
      freq_to_word(ch, FreqSide::receive, mhz, d);
      // Keeps the rule that a channel without a transmit frequency has no encode tone.
      if (c.tx_word == word_none) c.tone_encode = word_none;
      return {};
    }
    case ChannelKey::transmit: {
      // Empty text means receive only: the encode tone goes with the transmit frequency.
      if (t.empty()) {
        c.tx_word = c.tone_encode = word_none;
        c.tx_alt_step = 0;
        return {};
      }
      double mhz = 0;
      if (!read_number(t, mhz)) return "not a frequency in MHz";
      // Transmit is checked against the radio chosen by the receive frequency alone, not against
      // every radio of the set.
      const FreqCheck fc = check_frequency(mhz, c.radio_select, d);
      if (fc.result == 0) return "outside the range of the channel's radio (" + radio_range_text(d, c.radio_select) + ")";
      c.tx_split_flag = fc.split;
      freq_to_word(ch, FreqSide::transmit, mhz, d);
      return {};
    }
    case ChannelKey::decode:
    case ChannelKey::encode: {
      uint16_t word = word_none;
      if (Refusal r = read_tone_value(t, word); !r.empty()) return r;
      // Clearing the encode tone is accepted without a transmit frequency; only setting one is
      // refused.
      if (k == ChannelKey::encode && word != word_none && c.tx_word == word_none)
        return "the channel has no transmit frequency (an encode tone needs one)";
      (k == ChannelKey::decode ? c.tone_decode : c.tone_encode) = word;
      return {};
    }
    case ChannelKey::name: {
      const int len = name_length(d.model_type);
      if (len == 0) return "this model has no channel names";
      // The length is checked on the untrimmed text, so trailing blanks count towards the limit.
      std::string name(text);  // blanks are part of a name
      if (static_cast<int>(name.size()) > len) return "a name has at most " + std::to_string(len) + " characters";
      for (char ch8 : name)
        if (static_cast<unsigned char>(ch8) < 0x20 || static_cast<unsigned char>(ch8) > 0x7E)
          return "a name holds letters, digits, punctuation and blanks only";
      name = upper(name);
      // The field is filled to its full length with blanks: with two characters, "a" is stored as
      // "A ".
      name.resize(static_cast<size_t>(len), ' ');
      if (len == 2) set_field(c.channel_label, name);
      else set_field(c.channel_name, name);
      return {};
    }
    case ChannelKey::wide_narrow: {
      if (!wide_narrow_shown(d)) return "this set has no W/N band range";
      // The position in the list is the stored bit, so the order of the choices matters. Narrow is
      // 1, shifted to 8, and the mask 7 keeps the scramble code beside it.
      const int v = read_choice(t, {"Wide", "Narrow"});
      if (v < 0) return "Wide or Narrow";
      c.wide_scramble = static_cast<uint8_t>((c.wide_scramble & 7) | (v << 3));
      return {};
    }
    case ChannelKey::scan: {
      // The list order gives the stored value: Add is 0 and Del is 1, as channel_value reads them.
      const int v = read_choice(t, {"Add", "Del"});
      if (v < 0) return "Add or Del";
      c.scan_del = static_cast<uint8_t>(v);
      return {};
    }
    case ChannelKey::option_signalling:
    case ChannelKey::scrambler: {
      // No has to stay first so that it stores 0, which yes_no shows as "No".
      const int v = read_choice(t, {"No", "Yes"});
      if (v < 0) return "Yes or No";
      (k == ChannelKey::scrambler ? c.scrambler_on : c.opt_sig) = static_cast<uint8_t>(v);
      return {};
    }
    case ChannelKey::scramble_code: {
      // With W/N shown the fourth bit is taken by the narrow flag, which leaves three bits and
      // codes 1 to 8.
      const bool split = wide_narrow_shown(d);
      const int top = split ? 8 : 16;
      int n = 0;
      if (!read_whole_number(t, n) || n < 1 || n > top)
        return "a scramble code is a number from 1 to " + std::to_string(top);
      // Code 1 is stored as 0 and is accepted whether or not the radio has a scrambler unit.
      if (n != 1 && !d.scrambler_fitted[c.radio_select & 1])
        return "There is no VOICE SCRAMBLER UNIT in radio " + std::to_string((c.radio_select & 1) + 1) +
               " (only code 1 without one)";
      // Code 5 on a narrow channel gives 8 | 4 = 12, keeping the flag. Without W/N the whole byte
      // is replaced by n - 1.
      c.wide_scramble = static_cast<uint8_t>(split ? (c.wide_scramble & 8) | (n - 1) : n - 1);
      return {};
    }
    case ChannelKey::count: break;
  }
  return "unknown value";
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Ignores case, outer white space and the length of runs of blanks inside, so "a  B" equals "A b".
// A tab inside the text is not treated as a blank.
bool same_text(std::string_view a, std::string_view b) {
  auto squeeze = [](std::string_view s) {
    std::string out;
    for (char c : trim(s)) {
      if (c == ' ' && !out.empty() && out.back() == ' ') continue;
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
  };
  return squeeze(a) == squeeze(b);
}

// Takes an optional sign, digits and at most one dot. Exponents, inner blanks and words like "nan"
// are refused, and so is text without a digit; v is then left unchanged.
bool read_number(std::string_view text, double& v) {
  const std::string t = trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0, dots = 0;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) ++digits;
    else if (t[i] == '.' && ++dots == 1) continue;
    else return false;
  }
  if (digits == 0) return false;
  v = decimal_value(t);
  return true;
}

// Gives the position of the first match, or -1. Callers store that position, so the order of the
// list is part of the data format.
int read_choice(std::string_view text, std::initializer_list<const char*> choices) {
  int i = 0;
  for (const char* c : choices) {
    if (same_text(text, c)) return i;
    ++i;
  }
  return -1;
}

std::string if_text(const EditData& d, int r) {
  // A step count of zero is replaced by 1 to avoid dividing by zero.
  const double steps = d.steps_per_mhz[r] ? d.steps_per_mhz[r] : 1;
  const double mhz = d.if_word[r] / steps;
  char buf[32];
  // Uses the fewest decimals that lead back to the same word. With 80 steps per MHz, 1712 is 21.4;
  // "21.4000" times 80 rounds to 1712, so four decimals do. If none leads back, the eight-decimal
  // text is returned.
  for (int decimals : {4, 6, 8}) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, mhz);
    if (std::llround(decimal_value(buf) * steps) == d.if_word[r]) break;
  }
  return buf;
}

// Code times value is 50 in each case, as in 8 * 6.25. An unlisted code gives an empty string.
std::string step_text(int step_code) {
  switch (step_code) {
    case 4: return "12.5";
    case 5: return "10";
    case 8: return "6.25";
    case 10: return "5";
    default: return {};
  }
}

size_t edit_distance(std::string_view a, std::string_view b) {
  auto low = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  // d[i][j] is the number of edits between the first i characters of a and the first j of b,
  // ignoring case. Row and column 0 stand for an empty side, where every character is one edit.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two neighbouring letters swapped count as one edit, so "recieve" is 1 from "receive", not
      // 2. The tests on i and j keep the look two back inside the table.
      if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Returns the closest name within two edits, or "" when none is near enough. Of equally close
// names the first in the list wins, because a later one must be strictly closer. A word equal to a
// name is not suggested back, but one differing only in case is.
std::string nearest_name(std::string_view word, const std::vector<std::string>& names) {
  std::string best;
  size_t best_distance = 3;  // within two edits
  for (const std::string& name : names) {
    // Lengths three apart are three edits at least: a hostile megabyte word
    // is never measured against every name.
    if (word.size() > name.size() + 2 || name.size() > word.size() + 2) continue;
    const size_t n = edit_distance(word, name);
    // A short name is near too many words at two edits ("hello", "help").
    if (name.size() <= 4 && n > 1) continue;
    // A word of a letter or two is near too many names to say which was meant.
    if (word == name || n >= best_distance || n >= std::max<size_t>(word.size(), 1) || name.size() <= n) continue;
    best = name, best_distance = n;
  }
  return best;
}

// The result begins with "; " so that it can be appended to a message as it is, and it is empty
// when there is nothing to suggest.
std::string did_you_mean(std::string_view word, const std::vector<std::string>& names) {
  const std::string near = nearest_name(word, names);
  return near.empty() ? std::string() : "; did you mean '" + near + "'?";
}

}  // namespace marlo
