// Decoding the bytes an import is about to write, and comparing what they
// hold with what the input asked for.
#include "exchange/set_check.h"

#include <cctype>
#include <unordered_map>

#include "exchange/set_file.h"
#include "exchange/text/set_text.h"
#include "exchange/text/set_values.h"
#include "platform/excerpt.h"
#include "radio/settings_text.h"

namespace marlo {

namespace {

// A decimal number as digits only, so that "150.0125", "150.01250" and
// "+150.0125" compare equal and "150.0126" does not: exact, no rounding.
// "" when the text is not a number.
std::string decimal_digits(std::string_view text) {
  double unused = 0;
  if (!read_number(text, unused)) return {};
  std::string t = trim(text);
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  const size_t dot = t.find('.');
  std::string whole = t.substr(0, dot), fraction = dot == std::string::npos ? "" : t.substr(dot + 1);
  whole.erase(0, whole.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole.empty()) whole = "0";
  std::string out = whole + (fraction.empty() ? "" : "." + fraction);
  return negative && out != "0" ? "-" + out : out;
}

// A tone as the kind and the number or code it names: "SX 67.0" and " 67.0"
// are both "SX 67", "NSX 023N" and "D023N" both "NSX 023N".
std::string tone_words(std::string_view text) {
  std::string t = upper(trim(text));
  if (t.empty()) return {};
  if (t.rfind("NSX", 0) == 0) return "NSX " + trim(t.substr(3));
  if (t[0] == 'D') return "NSX " + trim(t.substr(1));
  if (t.rfind("SX", 0) == 0) t = trim(t.substr(2));
  const std::string n = decimal_digits(t);
  return n.empty() ? t : "SX " + n;
}

// The given text and the decoded set's text of one value mean the same.
bool same_value(const SetEntry& e, const std::string& given, const EditData& d) {
  const std::string& shown = e.value;
  const std::string& k = e.key;
  if (k == "decode" || k == "encode") return tone_words(given) == tone_words(shown);
  if (k == "channel" || k == "home_channel" || k == "priority_1_channel" || k == "priority_2_channel") {
    if (trim(given).empty() || trim(shown).empty()) return trim(given).empty() && trim(shown).empty();
    return read_channel_ref(given, d, nullptr) == read_channel_ref(shown, d, nullptr);
  }
  if (k == "name") {
    // Letters are upper case and blanks pad the name, as the channel screen types it.
    std::string g = upper(given);
    if (g.size() < shown.size()) g.resize(shown.size(), ' ');
    return g == shown;
  }
  if (e.table == "message") return upper(given) == shown;
  if (k == "revert_channel" && same_text(given, revert_field_text(d.revert_kind, d.revert_choice[d.revert_kind])))
    return true;
  if (k == "group_scan" && read_choice(given, {"Single Group Scan", "Multi Group Scan"}) == d.group_scan) return true;
  const std::string a = decimal_digits(given), b = decimal_digits(shown);
  if (!a.empty() && !b.empty()) return a == b;
  return same_text(given, shown);
}

// Why the data file holds another value than the one asked for.
std::string rule_of(const SetEntry& e) {
  const std::string& k = e.key;
  if (k == "receive" || k == "transmit")
    return ": a frequency is kept in whole steps of its radio, cut down to the step below, as the channel screen "
           "stores it";
  if (k == "if") return ": the IF is kept in whole steps of its radio, cut down, as the IF dialog stores it";
  return ", as the screens store it";
}

std::string quoted_value(const std::string& v) { return v.empty() ? "(none)" : v; }

}  // namespace

bool checked_file_bytes(const EditData& d, const std::vector<GivenValue>& given, std::string& bytes,
                        std::string& error, const RadioSet* onto) {
  if (!onto) bytes = set_file_bytes(d);
  else if (!set_file_bytes_onto(d, *onto, bytes, error)) return false;
  MemImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  RadioSet back;
  decode_set(image, static_cast<int>(bytes.size()), back);
  const std::vector<SetEntry> entries = set_entries(back.data);
  std::unordered_map<std::string, const SetEntry*> by_label;
  for (const SetEntry& e : entries) by_label[e.label] = &e;
  for (const GivenValue& g : given) {
    const std::string what = g.where + ": " + g.label + " \"" + excerpt(g.text) + "\": ";
    auto it = by_label.find(g.label);
    if (it == by_label.end()) {
      error = what + "the data file would not hold it";
      return false;
    }
    if (!same_value(*it->second, g.text, back.data)) {
      error = what + "the data file would hold " + quoted_value(it->second->value) + rule_of(*it->second);
      return false;
    }
  }
  // Whatever the input left alone is kept as the set had it.
  const std::vector<std::string> other = set_differences(d, back.data);
  if (!other.empty()) {
    error = "the data file would not hold what was asked: " + other.front();
    return false;
  }
  return true;
}

}  // namespace marlo
