// The text form of a radio set: written by hand in the order of the screens,
// read with toml++, which keeps the line of every value for the messages.
#include "exchange/text/set_text.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "exchange/set_check.h"
#include "exchange/set_file.h"
#include "exchange/text/set_values.h"
#include "platform/cp437.h"
#include "platform/excerpt.h"
#include "radio/decimal.h"
#include "radio/settings_text.h"

namespace marlo {

namespace {

// The first value of a text, before its tables: the form it is written in.
// From form 2 on the text ends with the closing table, which counts the
// [[group]] and [[channel]] tables, so that a text cut anywhere is told from
// a whole one; texts without the line were written before it.
constexpr const char* format_key = "format";
constexpr int text_format = 2;
constexpr const char* end_table = "end";
// How an exported text begins; a text that begins so but has no format line
// was exported by an earlier marlo.
constexpr const char* export_heading = "# marlo radio set: ";

constexpr const char* feature_keys[] = {"busy_channel_lockout", "off_hook_decode", "power_on_tone",
                                        "control_tone",         "warning_tone",    "roll_over",
                                        "priority_temp_delete", "scramble_code_selectable", "tx_audio_monitor"};
constexpr const char* feature_labels[] = {"busy channel lockout", "OFF hook decode enable", "power ON tone",
                                          "control tone",         "warning tone",           "roll over",
                                          "priority temporary delete", "scramble code selectable",
                                          "TX audio monitor"};

uint8_t* feature_field(EditData& d, int i) {
  uint8_t* f[] = {&d.busy_channel_lockout, &d.off_hook_decode, &d.power_on_tone,
                  &d.control_tone,         &d.warning_tone,    &d.roll_over,
                  &d.priority_temp_delete, &d.scramble_code_selectable, &d.tx_audio_monitor};
  return f[i];
}
uint8_t feature_value(const EditData& d, int i) { return *feature_field(const_cast<EditData&>(d), i); }

// The order in which a channel's values are stored: the receive frequency
// programs the channel and picks its radio, the rest builds on it.
constexpr ChannelKey store_order[] = {ChannelKey::receive,     ChannelKey::transmit,   ChannelKey::decode,
                                      ChannelKey::encode,      ChannelKey::name,       ChannelKey::wide_narrow,
                                      ChannelKey::scan,        ChannelKey::option_signalling,
                                      ChannelKey::scrambler,   ChannelKey::scramble_code};

std::string trimmed(const char* s) { return trim(s ? s : ""); }
std::string yes_no(int v) { return trimmed(yes_no_text(v)); }
std::string radio_table(int r) { return r == 0 ? "radio1" : "radio2"; }
std::string ref_text(uint8_t ref, const EditData& d) { return ref == ref_none ? "" : channel_ref_text(ref, d); }

// The name of a key slot as a text-form key ("MON", "KEY1", "D/A").
std::string slot_key(int slot, const EditData& d) { return key_slot_name(slot, d.model_type); }

}  // namespace

std::vector<SetEntry> set_entries(const EditData& d) {
  std::vector<SetEntry> e;
  auto add = [&](const std::string& table, const std::string& key, std::string value, const std::string& label,
                 int item = -1, int element = -1) {
    e.push_back(SetEntry{table, item, key, element, std::move(value), label});
  };
  add("model", "type", trimmed(model_name_text(d.model_type)), "model type");
  add("model", "head", trimmed(head_text(d.head_config)), "control head");
  add("model", "band", trimmed(band_config_text(d.band_config)), "band configuration");
  for (int r = 0; r < radio_max; ++r) {
    const std::string t = radio_table(r), who = "radio " + std::to_string(r + 1);
    add(t, "range", trimmed(band_text(d.radio_band[r], d.band_range[r])), who + " band range");
    add(t, "scrambler", yes_no(d.scrambler_fitted[r]), who + " voice scrambler unit");
    add(t, "if", if_text(d, r), who + " IF frequency");
    // Radio 2 of a Single Band set keeps an IF word in the image but no step.
    if (r == 0 || d.band_config == 1) add(t, "step", step_text(d.step_code[r]), who + " step (kHz)");
  }
  for (int k = 0; k < key_count(d.model_type); ++k)
    add("keys", slot_key(k, d), trimmed(key_func_texts[d.key_func[k] < key_func_count ? d.key_func[k] : 0].printed),
        "key " + std::to_string(k + 1));
  add("keys", "opt", opt_aux_kind_name(d.opt_kind), "OPT key");
  add("keys", "aux", opt_aux_kind_name(d.aux_kind), "AUX key");

  add("channel_set", "home_channel", ref_text(d.home_channel, d), "home channel");
  add("channel_set", "priority_1_channel", ref_text(d.priority_channel[0], d), "priority 1 channel");
  add("channel_set", "priority_2_channel", ref_text(d.priority_channel[1], d), "priority 2 channel");

  add("scan", "resume_time_a", resume_time_text(d.resume_time_a), "resume time A (sec)");
  add("scan", "off_hook_scan", yes_no(d.off_hook_scan), "OFF hook scan");
  add("scan", "resume_time_b", resume_time_text(d.resume_time_b), "resume time B (sec)");
  add("scan", "priority_1", trimmed(priority_mode_text(d.priority_mode[0])), "priority 1");
  add("scan", "priority_2", trimmed(priority_mode_text(d.priority_mode[1])), "priority 2");
  if (full_set(d)) add("scan", "group_scan", trimmed(group_scan_text(d.group_scan)), "group scan");
  add("scan", "look_back_a", trim(look_back_a_text(d.look_back_a)), "look back time A (msec)");
  add("scan", "look_back_b", trim(look_back_b_text(d.look_back_b)), "look back time B (msec)");
  {
    EditData tmp = d;
    update_revert_kind(tmp);
    add("scan", "revert_channel", trimmed(revert_list_text(tmp.revert_kind, tmp.revert_choice[tmp.revert_kind])),
        "revert channel");
  }

  add("features", "time_out_timer", trim(time_out_text(d.time_out_timer)), "time out timer (sec)");
  for (int i = 0; i < 9; ++i) add("features", feature_keys[i], yes_no(feature_value(d, i)), feature_labels[i]);

  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < ost_max; ++k)
      add("operator_selectable_tones", side ? "encode" : "decode",
          tone_value(side ? d.ost_encode[k] : d.ost_decode[k]),
          "operator selectable tone " + std::to_string(k + 1) + (side ? " encode" : " decode"), -1, k);

  add("message", "text", field_text(d.embedded_message).substr(0, 40), "embedded message");

  const int count = channel_count(d.model_type);
  if (full_set(d)) {
    int item = 0;
    for (int g = 0; g < count / group_size; ++g) {
      bool used = false;
      for (int i = 0; i < group_size; ++i) used = used || d.channel[g * group_size + i].programmed();
      if (!used) continue;
      add("group", "group", std::to_string(g + 1), "group " + std::to_string(g + 1), item);
      add("group", "scan", d.group_del[g] ? "Del" : "Add", "group " + std::to_string(g + 1) + " scan", item);
      ++item;
    }
  }
  int item = 0;
  for (int ch = 0; ch < count; ++ch) {
    if (!d.channel[ch].programmed()) continue;
    const std::string who = channel_label(ch, d);
    add("channel", "channel", channel_ref_text(ch, d), who, item);
    for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k) {
      const auto key = static_cast<ChannelKey>(k);
      if (!channel_key_used(key, d)) continue;
      add("channel", channel_key_name(key), channel_value(d, ch, key), channel_value_label(ch, key, d), item);
    }
    ++item;
  }
  return e;
}

namespace {

// A TOML string of code page 437 bytes: control bytes escaped, the bytes
// from 0x7F up as the characters the screen shows for them, so that the text
// is UTF-8 and reads back to the same bytes.
std::string quoted(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(c));
          q += buf;
        } else {
          q += utf8_of_cp437(std::string_view(&c, 1));
        }
    }
  }
  return q + "\"";
}

// A bare TOML key where it may be one, else quoted ("D/A").
std::string toml_key(const std::string& k) {
  for (char c : k)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return quoted(k);
  return k;
}

}  // namespace

std::string export_set_text(const EditData& d) {
  std::string out;
  out += "# marlo radio set: " + trim(model_name_text(d.model_type)) + ", model code " +
         trim(field_text(d.model_code)) + "\n";
  out += "# Frequencies in MHz, tones as SX 67.0 or NSX 023N, values as the screens show them.\n";
  out += "# The text ends with [end], which counts its groups and channels: a text cut short is refused.\n";
  out += std::string(format_key) + " = " + std::to_string(text_format) + "\n";
  std::string table;
  int item = -2;
  int groups = 0, channels = 0;
  const std::vector<SetEntry> entries = set_entries(d);
  for (size_t i = 0; i < entries.size(); ++i) {
    const SetEntry& e = entries[i];
    if (e.table != table || e.item != item) {
      out += "\n";
      if (e.item >= 0) out += "[[" + e.table + "]]\n";
      else out += "[" + e.table + "]\n";
      if (e.table == "radio2" && d.band_config == 0)
        out += "# not used by a Single Band set; its image keeps these\n";
      table = e.table;
      item = e.item;
      groups += e.table == "group";
      channels += e.table == "channel";
    }
    if (e.element < 0) {
      out += toml_key(e.key) + " = " + quoted(e.value) + "\n";
    } else {
      if (e.element == 0) out += toml_key(e.key) + " = [\n";
      out += "  " + quoted(e.value) + ",  # " + std::to_string(e.element + 1) + "\n";
      if (i + 1 == entries.size() || entries[i + 1].key != e.key || entries[i + 1].table != e.table) out += "]\n";
    }
  }
  out += "\n[" + std::string(end_table) + "]\n";
  out += "groups = " + std::to_string(groups) + "\n";
  out += "channels = " + std::to_string(channels) + "\n";
  return out;
}

namespace {

// A value of the text file as text, and the line it is on.
struct Given {
  std::string text;
  int line = 0;
};

int line_of(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

struct Failure {
  int line;
  std::string text;
};

// A value as text; a string as the code page 437 bytes of its characters
// (the screen's own character set). False when the value is no text at all.
bool node_text(const toml::node& n, std::string& out) {
  if (auto s = n.value<std::string>(); s && n.is_string()) {
    char32_t missing = 0;
    out = cp437_of_utf8(*s, &missing);
    if (missing) {
      char u[16];
      std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(missing));
      throw Failure{line_of(n), std::string("the character ") + u + " is none the radio's screen shows"};
    }
    return true;
  }
  if (n.is_integer()) {
    out = std::to_string(n.as_integer()->get());
    return true;
  }
  if (n.is_floating_point()) {
    out = double_to_text(n.as_floating_point()->get());
    return true;
  }
  if (n.is_boolean()) {
    out = n.as_boolean()->get() ? "Yes" : "No";
    return true;
  }
  return false;
}

// The values of one plain table by key, checked against the keys it may hold.
std::map<std::string, Given> table_values(const toml::table& t, const std::string& name,
                                          const std::vector<std::string>& keys, std::vector<Given>* array_a = nullptr,
                                          std::vector<Given>* array_b = nullptr) {
  std::map<std::string, Given> values;
  for (auto&& [k, v] : t) {
    const std::string key(k.str());
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw Failure{line_of(v), "unknown key '" + excerpt(key) + "' in [" + name + "]" + did_you_mean(key, keys)};
    if (v.is_array() && array_a) {
      std::vector<Given>& out = key == keys[0] ? *array_a : *array_b;
      for (const toml::node& el : *v.as_array()) {
        Given g{{}, line_of(el)};
        if (!node_text(el, g.text)) throw Failure{line_of(el), key + ": a value is text in quotes"};
        out.push_back(g);
      }
      continue;
    }
    Given g{{}, line_of(v)};
    if (!node_text(v, g.text)) throw Failure{line_of(v), key + ": a value is text in quotes"};
    values[key] = g;
  }
  return values;
}

const toml::table* sub_table(const toml::table& root, const char* name) {
  const toml::node* n = root.get(name);
  if (!n) return nullptr;
  if (!n->is_table()) throw Failure{line_of(*n), std::string("[") + name + "] is a table"};
  return n->as_table();
}

// Runs a rule on a given value; a refusal becomes the failure of its line.
void check(const std::map<std::string, Given>& values, const std::string& key, const std::string& label,
           const std::function<Refusal(const std::string&)>& take) {
  auto it = values.find(key);
  if (it == values.end()) return;
  Refusal r = take(it->second.text);
  if (!r.empty()) throw Failure{it->second.line, label + " \"" + excerpt(it->second.text) + "\": " + r};
}

// A choice among texts the screens show (matched without case and padding).
Refusal choose(const std::string& text, int count, const std::function<std::string(int)>& text_of, int& out,
               const std::string& what) {
  std::string all;
  for (int i = 0; i < count; ++i) {
    const std::string t = text_of(i);
    if (t.empty()) continue;
    if (same_text(text, t)) {
      out = i;
      return {};
    }
    all += (all.empty() ? "" : ", ") + t;
  }
  return what + " is one of: " + all;
}

Refusal yes_no_value(const std::string& text, uint8_t& field) {
  const int v = read_choice(text, {"No", "Yes"});
  if (v < 0) return "Yes or No";
  field = static_cast<uint8_t>(v);
  return {};
}

void import_model(const toml::table& root, EditData& d) {
  ModelChoice c = current_model_choice(d);
  if (const toml::table* t = sub_table(root, "model")) {
    auto v = table_values(*t, "model", {"type", "head", "band"});
    int type = c.model_type, head = c.head_config, band = c.band_config;
    check(v, "type", "model type", [&](const std::string& s) {
      return choose(s, model_type_count, [](int i) { return trimmed(model_name_text(i)); }, type, "a model type");
    });
    check(v, "head", "control head", [&](const std::string& s) {
      return choose(s, 2, [](int i) { return trimmed(head_text(i)); }, head, "the control head");
    });
    check(v, "band", "band configuration", [&](const std::string& s) {
      return choose(s, 2, [](int i) { return trimmed(band_config_text(i)); }, band, "the band configuration");
    });
    if (head == 1 && band == 1)
      throw Failure{v.count("band") ? v["band"].line : v["head"].line,
                    "band configuration: a Dual Control Head set is always Single Band"};
    c.model_type = static_cast<uint8_t>(type);
    c.head_config = static_cast<uint8_t>(head);
    c.band_config = static_cast<uint8_t>(band);
  }
  std::map<std::string, Given> radio_values[radio_max];
  for (int r = 0; r < radio_max; ++r) {
    const std::string name = radio_table(r), who = "radio " + std::to_string(r + 1);
    const toml::table* t = sub_table(root, name.c_str());
    if (!t) continue;
    radio_values[r] = table_values(*t, name, {"range", "scrambler", "if", "step"});
    auto& v = radio_values[r];
    check(v, "range", who + " band range", [&](const std::string& s) {
      for (int b = 0; b < band_count; ++b)
        for (int g = 0; g < range_count(b); ++g)
          if (same_text(s, band_text(b, g))) {
            c.radio_band[r] = static_cast<uint8_t>(b);
            c.band_range[r] = static_cast<uint8_t>(g);
            return Refusal();
          }
      return Refusal("a band range as the Model menu names it, as UHF :450 - 470 or VHF Hi :150 - 174 W/N");
    });
    check(v, "scrambler", who + " voice scrambler unit",
          [&](const std::string& s) { return yes_no_value(s, c.scrambler_fitted[r]); });
  }
  apply_model_choice(c, d);
  // Radio 2 of a Single Band set keeps the steps it was given at start.
  for (int r = 0; r < radio_max; ++r)
    if (r == 0 || d.band_config == 1) apply_band_defaults(d.radio_band[r], r, d);

  for (int r = 0; r < radio_max; ++r) {
    auto& v = radio_values[r];
    const std::string who = "radio " + std::to_string(r + 1);
    const bool has_step = r == 0 || d.band_config == 1;
    if (!has_step && v.count("step"))
      throw Failure{v["step"].line, who + " step (kHz): a Single Band set keeps no step for radio 2"};
    // The band gives the radio its step (the Model menu sets no other), and
    // every frequency of the radio counts in it.
    if (has_step)
      check(v, "step", who + " step (kHz)", [&](const std::string& s) {
        double a = 0, b = 0;
        if (read_number(s, a) && read_number(step_text(d.step_code[r]), b) && a == b) return Refusal();
        return Refusal("a " + std::string(band_name(d.radio_band[r])) + " radio has the " +
                       step_text(d.step_code[r]) + " kHz step (the Model menu sets no other)");
      });
    check(v, "if", who + " IF frequency", [&](const std::string& s) {
      double mhz = 0;
      if (!read_number(s, mhz) || mhz < 0 || mhz > 99.0) return Refusal("an IF frequency runs from 0.0000 to 99.0000 MHz");
      const double steps = d.steps_per_mhz[r];
      const double x = mhz * steps, near = std::round(x);
      // The IF dialog stores whole steps of the radio only.
      if (std::fabs(x - near) > 1e-6) {
        EditData below = d, above = d;
        below.if_word[r] = static_cast<uint16_t>(std::floor(x));
        above.if_word[r] = static_cast<uint16_t>(std::floor(x) + 1);
        return Refusal("the IF is a whole number of the radio's " + step_text(d.step_code[r]) +
                       " kHz steps, as " + if_text(below, r) + " or " + if_text(above, r));
      }
      d.if_word[r] = static_cast<uint16_t>(near);
      return Refusal();
    });
  }
  // The IF in MHz that every receive word depends on, as a loaded file has it.
  MemImage img{};
  encode_image(d, img);
  d = fresh_edit_data();
  decode_image(img, d);
  // No channel yet: every group empty, so that a group that gets a channel
  // becomes Add, as on the channel screen.
  update_channel_bookkeeping(d);
}

// The text as the TOML reader is given it: plain ASCII. A character above
// ASCII in a quoted value (a message in the screen's own characters) is
// written as its \uXXXX escape, which the reader turns back into the
// character; anywhere else such a byte is refused, since some non-ASCII
// characters take that reader down a path it does not handle. Whatever this
// scan takes for a quoted value, the reader sees ASCII only: a wrong guess
// gives a parse error, never that path.
std::string ascii_text(std::string_view text) {
  auto refuse = [&](size_t i) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", static_cast<unsigned char>(text[i]));
    throw Failure{1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(i), '\n')),
                  std::string("only plain ASCII text is taken outside the quoted values (a byte ") + b + ")"};
  };
  std::string out;
  out.reserve(text.size());
  bool quoted = false;  // in a "..." value on one line
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      if (quoted && c == '\\' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80) {
        out += text[++i];
      } else if (c == '"' || (quoted && c == '\n')) {
        quoted = !quoted && c == '"';
      } else if (!quoted && c == '#') {  // a comment, to the end of its line
        for (; i + 1 < text.size() && text[i + 1] != '\n'; ++i) {
          if (static_cast<unsigned char>(text[i + 1]) >= 0x80) refuse(i + 1);
          out += text[i + 1];
        }
      }
      continue;
    }
    if (!quoted) refuse(i);
    // One UTF-8 character, checked whole.
    const auto lead = static_cast<unsigned char>(c);
    const size_t n = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    char32_t u = lead & (0x7F >> n);
    bool whole = n > 0 && i + n <= text.size();
    for (size_t k = 1; whole && k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      u = (u << 6) | (next & 0x3F);
    }
    if (!whole || u < 0x80 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) ||
        (n == 3 && u < 0x800) || (n == 4 && u < 0x10000))
      throw Failure{1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(i), '\n')),
                    "the text is not UTF-8"};
    char esc[16];
    std::snprintf(esc, sizeof esc, u > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(u));
    out += esc;
    i += n - 1;
  }
  return out;
}

// The tables every exported text holds, in the order it writes them.
constexpr const char* whole_set_tables[] = {"model", "radio1", "radio2", "keys", "channel_set",
                                            "scan",  "features", "operator_selectable_tones", "message"};

// The values a text gave, each named as the text form labels it, for the
// comparison with the data file about to be written.
std::vector<GivenValue> given_values(const toml::table& root, const EditData& d) {
  std::map<std::string, std::string> labels;  // "table.key.element" -> label
  auto id = [](const std::string& table, const std::string& key, int element) {
    return table + "." + key + "." + std::to_string(element);
  };
  for (const SetEntry& e : set_entries(d))
    if (e.item < 0) labels[id(e.table, e.key, e.element)] = e.label;
  std::vector<GivenValue> out;
  auto add = [&](const toml::node& n, const std::string& label) {
    GivenValue g{"line " + std::to_string(line_of(n)), label, {}};
    node_text(n, g.text);
    out.push_back(g);
  };
  for (auto&& [k, v] : root) {
    const std::string table(k.str());
    if (table == format_key || table == end_table) continue;  // the text's own, no value of the set
    if (table == "channel" || table == "group") {
      for (const toml::node& el : *v.as_array()) {
        const toml::table& t = *el.as_table();
        std::string ref;
        if (const toml::node* n = t.get(table)) node_text(*n, ref);
        std::string who;
        if (table == "channel") who = channel_label(read_channel_ref(ref, d, nullptr), d);
        else who = "group " + std::to_string(std::lround(decimal_value(trim(ref))));
        for (auto&& [key, value] : t) add(value, key.str() == table ? who : who + " " + std::string(key.str()));
      }
      continue;
    }
    for (auto&& [key, value] : *v.as_table()) {
      const std::string name(key.str());
      if (!value.is_array()) {
        add(value, labels.count(id(table, name, -1)) ? labels[id(table, name, -1)] : "[" + table + "] " + name);
        continue;
      }
      int element = 0;
      for (const toml::node& el : *value.as_array()) {
        const std::string l = id(table, name, element);
        add(el, labels.count(l) ? labels[l] : "[" + table + "] " + name + " " + std::to_string(element + 1));
        ++element;
      }
    }
  }
  return out;
}

// The number of [[name]] tables of a text.
int tables_of(const toml::table& root, const char* name) {
  const toml::node* n = root.get(name);
  return n && n->is_array() ? static_cast<int>(n->as_array()->size()) : 0;
}

// "1 channel", "12 channels".
std::string counted(int n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The first line after `after` that anything in n is on; 0 when none is.
int first_line_after(const toml::node& n, int after) {
  int first = line_of(n) > after ? line_of(n) : 0;
  auto take = [&](const toml::node& inner) {
    const int l = first_line_after(inner, after);
    if (l && (!first || l < first)) first = l;
  };
  if (const toml::table* t = n.as_table())
    for (auto&& [k, v] : *t) take(v);
  if (const toml::array* a = n.as_array())
    for (const toml::node& el : *a) take(el);
  return first;
}

// The closing table of a text: last of the text, counting its groups and
// channels. A text of form 2 without it, or with a count that does not
// match, was cut short (or lost tables on the way) and is refused. A text
// without the format line is of the form before and is taken without it;
// *warning then says so for a text exported by an earlier marlo.
void check_text_end(const toml::table& root, std::string_view text, std::string* warning) {
  const int last_line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  int64_t format = 1;
  if (const toml::node* f = root.get(format_key)) {
    if (!f->is_integer() || f->as_integer()->get() < 1)
      throw Failure{line_of(*f), std::string(format_key) + " is a whole number, as " + format_key + " = " +
                                     std::to_string(text_format)};
    format = f->as_integer()->get();
    if (format > text_format)
      throw Failure{line_of(*f), "the text is of format " + std::to_string(format) +
                                     ", from a later marlo; this one reads format " + std::to_string(text_format) +
                                     " and earlier"};
  }
  const std::string end_name = std::string("[") + end_table + "]", cut = ": a text cut short is not taken";
  const struct {
    const char* key;    // in [end]
    const char* table;  // what it counts
    int held;
  } counts[] = {{"groups", "[[group]]", tables_of(root, "group")}, {"channels", "[[channel]]", tables_of(root, "channel")}};
  const toml::node* end = root.get(end_table);
  if (!end) {
    if (format >= text_format)
      throw Failure{last_line, "the text ends before its " + end_name + " table, which every exported text has last" + cut};
    if (warning && text.starts_with(export_heading))
      *warning = "the text has no " + end_name + " table (an export of an earlier marlo): whether it was cut short " +
                 "after its last whole table cannot be told; taken with " + counted(counts[0].held, "group") +
                 " and " + counted(counts[1].held, "channel");
    return;
  }
  if (!end->is_table()) throw Failure{line_of(*end), end_name + " is a table"};
  const toml::table& t = *end->as_table();
  const int end_line = line_of(t);
  for (auto&& [k, v] : root)
    if (const int after = k.str() == end_table ? 0 : first_line_after(v, end_line))
      throw Failure{after, (v.is_array() ? "[[" + std::string(k.str()) + "]]" : "[" + std::string(k.str()) + "]") +
                               " after the " + end_name + " table, which is the last of a text"};
  for (auto&& [k, v] : t)
    if (k.str() != counts[0].key && k.str() != counts[1].key)
      throw Failure{line_of(v), "unknown key '" + std::string(k.str()) + "' in " + end_name};
  for (const auto& c : counts) {
    const toml::node* n = t.get(c.key);
    if (!n) throw Failure{last_line, "the " + end_name + " table ends before its " + c.key + " count" + cut};
    if (!n->is_integer())
      throw Failure{line_of(*n), std::string(c.key) + " is a whole number, the count of the text's " + c.table + " tables"};
    if (n->as_integer()->get() != c.held)
      throw Failure{line_of(*n), "the text holds " + std::to_string(c.held) + " " + c.table + " tables, its " +
                                     end_name + " table says " + std::to_string(n->as_integer()->get()) + cut};
  }
}

}  // namespace

bool import_set_text(std::string_view text, EditData& out, std::string& error, std::string* bytes,
                     std::string* warning) {
  EditData d = fresh_edit_data();
  try {
    const std::string ascii = ascii_text(text);
    toml::table root;
    try {
      root = toml::parse(ascii);
    } catch (const toml::parse_error& e) {
      throw Failure{static_cast<int>(e.source().begin.line), std::string(e.description())};
    }
    for (auto&& [k, v] : root) {
      static const char* known[] = {"model",    "radio1",  "radio2",  "keys",    "channel_set", "scan",
                                    "features", "operator_selectable_tones", "message", "group", "channel",
                                    end_table};
      const std::string_view name = k.str();  // clang 14 cannot capture a structured binding
      if (name == format_key) continue;
      if (std::find_if(std::begin(known), std::end(known), [&](const char* n) { return name == n; }) ==
          std::end(known))
        throw Failure{line_of(v), v.is_table() || v.is_array_of_tables()
                                      ? "unknown table [" + excerpt(k.str()) + "]" +
                                            did_you_mean(k.str(), std::vector<std::string>(std::begin(known), std::end(known)))
                                      : "unknown key '" + excerpt(k.str()) + "' before the first table"};
    }
    // A text cut short (a copy that stopped half way) is never taken for a set.
    for (const char* name : whole_set_tables)
      if (!root.get(name))
        throw Failure{1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')),
                      std::string("the text has no [") + name + "] table, which every exported set has: " +
                          "a text cut short is not taken"};
    std::string old_form;
    check_text_end(root, text, &old_form);
    import_model(root, d);

    if (const toml::table* t = sub_table(root, "keys")) {
      std::vector<std::string> keys = {"opt", "aux"};
      for (int k = 0; k < key_count(d.model_type); ++k) keys.push_back(slot_key(k, d));
      auto v = table_values(*t, "keys", keys);
      for (int k = 0; k < key_count(d.model_type); ++k)
        check(v, slot_key(k, d), "key " + std::to_string(k + 1), [&](const std::string& s) {
          int f = 0;
          Refusal r = choose(s, key_func_count, [](int i) { return trimmed(key_func_texts[i].printed); }, f,
                             "a key function");
          if (!r.empty()) return r;
          if (!key_func_offered(f, d))
            return Refusal(f == KF_INTERCOM ? "Intercom needs a Dual Control Head"
                                            : "Alphanumeric needs a model with channel names");
          d.key_func[k] = static_cast<uint8_t>(f);
          return Refusal();
        });
      int opt = d.opt_kind, aux = d.aux_kind;
      auto kind = [&](int& out) {
        return [&](const std::string& s) {
          return choose(s, 3, [](int i) { return opt_aux_kind_name(i); }, out, "an OPT or AUX key");
        };
      };
      check(v, "opt", "OPT key", kind(opt));
      check(v, "aux", "AUX key", kind(aux));
      if (opt == aux)
        throw Failure{v.count("aux") ? v["aux"].line : v["opt"].line, "the OPT and AUX keys never do the same"};
      d.opt_kind = static_cast<uint8_t>(opt);
      d.aux_kind = static_cast<uint8_t>(aux);
    }

    // Channels before everything that refers to them.
    const int count = channel_count(d.model_type);
    if (const toml::node* n = root.get("channel")) {
      if (!n->is_array_of_tables()) throw Failure{line_of(*n), "channels are written [[channel]]"};
      std::vector<std::string> keys = {"channel"};
      for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
        if (channel_key_used(static_cast<ChannelKey>(k), d)) keys.emplace_back(channel_key_name(static_cast<ChannelKey>(k)));
      for (const toml::node& el : *n->as_array()) {
        auto v = table_values(*el.as_table(), "[channel]", keys);
        if (!v.count("channel")) throw Failure{line_of(el), "a [[channel]] needs its channel = \"...\""};
        Refusal why;
        const int ch = read_channel_ref(v["channel"].text, d, &why);
        if (ch < 0) throw Failure{v["channel"].line, "channel \"" + excerpt(v["channel"].text) + "\": " + why};
        if (d.channel[ch].programmed())
          throw Failure{v["channel"].line, channel_label(ch, d) + " is listed twice"};
        if (!v.count("receive")) throw Failure{v["channel"].line, channel_label(ch, d) + ": a receive frequency is needed"};
        for (ChannelKey key : store_order)
          check(v, channel_key_name(key), channel_label(ch, d) + " " + channel_key_name(key),
                [&](const std::string& s) { return put_channel_value(d, ch, key, s); });
      }
    }
    update_channel_bookkeeping(d);
    if (const toml::node* n = root.get("group")) {
      if (!n->is_array_of_tables() || !full_set(d))
        throw Failure{line_of(*n), full_set(d) ? "groups are written [[group]]" : "only the Full models have groups"};
      for (const toml::node& el : *n->as_array()) {
        auto v = table_values(*el.as_table(), "[group]", {"group", "scan"});
        int g = -1;
        check(v, "group", "group", [&](const std::string& s) {
          double x = 0;
          if (!read_number(s, x) || x != std::floor(x) || x < 1 || x > count / group_size)
            return Refusal("a group is a number from 1 to " + std::to_string(count / group_size));
          g = static_cast<int>(x) - 1;
          return Refusal();
        });
        if (g < 0) throw Failure{line_of(el), "a [[group]] needs its group = \"...\""};
        check(v, "scan", "group " + std::to_string(g + 1) + " scan", [&](const std::string& s) {
          int del = read_choice(s, {"Add", "Del"});
          if (del < 0) return Refusal("Add or Del");
          if (d.group_first[g] == ref_none) return Refusal("the group has no programmed channel");
          d.group_del[g] = static_cast<uint8_t>(del);
          return Refusal();
        });
      }
    }

    if (const toml::table* t = sub_table(root, "channel_set")) {
      auto v = table_values(*t, "channel_set", {"home_channel", "priority_1_channel", "priority_2_channel"});
      auto ref = [&](uint8_t& field) {
        return [&](const std::string& s) {
          if (trim(s).empty()) {
            field = ref_none;
            return Refusal();
          }
          Refusal why;
          const int ch = read_channel_ref(s, d, &why);
          if (ch < 0) return why;
          if (!d.channel[ch].programmed()) return Refusal("the channel is not programmed");
          field = static_cast<uint8_t>(ch);
          return Refusal();
        };
      };
      check(v, "home_channel", "home channel", ref(d.home_channel));
      check(v, "priority_1_channel", "priority 1 channel", ref(d.priority_channel[0]));
      check(v, "priority_2_channel", "priority 2 channel", ref(d.priority_channel[1]));
    }

    if (const toml::table* t = sub_table(root, "scan")) {
      auto v = table_values(*t, "scan",
                            {"resume_time_a", "off_hook_scan", "resume_time_b", "priority_1", "priority_2",
                             "group_scan", "look_back_a", "look_back_b", "revert_channel"});
      auto resume = [&](uint8_t& field) {
        return [&](const std::string& s) {
          double sec = 0;
          if (!read_number(s, sec) || sec < 0 || sec > 5.0) return Refusal("a resume time runs from 0.0 to 5.0 sec");
          field = static_cast<uint8_t>(std::lround(sec * 50));
          return Refusal();
        };
      };
      check(v, "resume_time_a", "resume time A", resume(d.resume_time_a));
      check(v, "off_hook_scan", "OFF hook scan", [&](const std::string& s) { return yes_no_value(s, d.off_hook_scan); });
      check(v, "resume_time_b", "resume time B", resume(d.resume_time_b));
      auto mode = [&](int p) {
        return [&, p](const std::string& s) {
          int m = 0;
          Refusal r = choose(s, 4, [](int i) { return trimmed(priority_mode_text(i)); }, m, "a priority");
          if (!r.empty()) return r;
          if (p == 1 && m != 0 && d.priority_mode[0] == 0) return Refusal("Priority 2 needs a Priority 1");
          if (p == 1 && m == 2 && d.priority_mode[0] == 2)
            return Refusal("Priority 1 and Priority 2 are never both Selected CH");
          d.priority_mode[p] = static_cast<uint8_t>(m);
          return Refusal();
        };
      };
      check(v, "priority_1", "priority 1", mode(0));
      check(v, "priority_2", "priority 2", mode(1));
      if (v.count("group_scan") && !full_set(d))
        throw Failure{v["group_scan"].line, "group scan: only the Full models have groups"};
      check(v, "group_scan", "group scan", [&](const std::string& s) {
        int g = 0;
        Refusal r = choose(s, 2, [](int i) { return trimmed(group_scan_text(i)); }, g, "group scan");
        if (!r.empty() && (g = read_choice(s, {"Single Group Scan", "Multi Group Scan"})) < 0) return r;
        d.group_scan = static_cast<uint8_t>(g);
        return Refusal();
      });
      check(v, "look_back_a", "look back time A", [&](const std::string& s) {
        double ms = 0;
        if (!read_number(s, ms) || ms < 350 || ms > 2900) return Refusal("look back time A runs from 350 to 2900 msec");
        // To the nearest 50 ms, half-way up, as the dialog stores it.
        const int v50 = static_cast<int>(std::floor(ms / 50.0 + 0.5)) * 50;
        d.look_back_a = static_cast<uint8_t>((v50 - 350) / 10);
        return Refusal();
      });
      check(v, "look_back_b", "look back time B", [&](const std::string& s) {
        double ms = 0;
        if (!read_number(s, ms) || ms < 350 || ms > 5450) return Refusal("look back time B runs from 350 to 5450 msec");
        const int v100 = static_cast<int>(std::floor(ms / 100.0)) * 100;
        d.look_back_b = static_cast<uint8_t>((v100 - 300) / 20);
        return Refusal();
      });
      const int length = update_revert_kind(d);
      check(v, "revert_channel", "revert channel", [&](const std::string& s) {
        for (int pos = 0; pos < length; ++pos)
          if (same_text(s, revert_list_text(d.revert_kind, pos)) || same_text(s, revert_field_text(d.revert_kind, pos))) {
            d.revert_choice[d.revert_kind] = static_cast<uint8_t>(pos);
            return Refusal();
          }
        int dummy = 0;
        return choose("", length, [&](int i) { return trimmed(revert_list_text(d.revert_kind, i)); }, dummy,
                      "with these priorities the revert channel");
      });
    }

    if (const toml::table* t = sub_table(root, "features")) {
      std::vector<std::string> keys = {"time_out_timer"};
      keys.insert(keys.end(), std::begin(feature_keys), std::end(feature_keys));
      auto v = table_values(*t, "features", keys);
      check(v, "time_out_timer", "time out timer", [&](const std::string& s) {
        if (same_text(s, "OFF")) {
          d.time_out_timer = time_out_off;
          return Refusal();
        }
        double sec = 0;
        if (!read_number(s, sec) || sec < 15 || sec > 225) return Refusal("OFF, or 15 - 225 sec");
        // Cut down to a multiple of 15, as the dialog does.
        d.time_out_timer = static_cast<uint8_t>(static_cast<int>(sec) / 15 - 1);
        return Refusal();
      });
      for (int i = 0; i < 9; ++i)
        check(v, feature_keys[i], feature_labels[i],
              [&](const std::string& s) { return yes_no_value(s, *feature_field(d, i)); });
    }

    if (const toml::table* t = sub_table(root, "operator_selectable_tones")) {
      std::vector<Given> dec, enc;
      table_values(*t, "operator_selectable_tones", {"decode", "encode"}, &dec, &enc);
      for (int side = 0; side < 2; ++side) {
        const std::vector<Given>& list = side ? enc : dec;
        if (list.size() > ost_max) throw Failure{list[ost_max].line, "there are 16 operator selectable tones"};
        for (size_t k = 0; k < list.size(); ++k) {
          uint16_t& word = side ? d.ost_encode[k] : d.ost_decode[k];
          Refusal r = read_tone_value(list[k].text, word);
          if (!r.empty())
            throw Failure{list[k].line, "operator selectable tone " + std::to_string(k + 1) +
                                            (side ? " encode" : " decode") + " \"" + list[k].text + "\": " + r};
        }
      }
    }

    if (const toml::table* t = sub_table(root, "message")) {
      auto v = table_values(*t, "message", {"text"});
      check(v, "text", "embedded message", [&](const std::string& s) {
        if (s.size() > 40) return Refusal("the embedded message has at most 40 characters");
        std::string m = s;
        for (char& c : m) {
          // The screen's characters above 0x7E come in through the text only.
          if (static_cast<unsigned char>(c) < 0x20) return Refusal("no control characters");
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        set_field(d.embedded_message, m);
        return Refusal();
      });
    }
    // What the data file will decode to is what the text says, or nothing is taken.
    std::string file;
    if (!checked_file_bytes(d, given_values(root, d), file, error)) return false;
    if (bytes) *bytes = file;
    if (warning) *warning = old_form;
  } catch (const Failure& f) {
    error = "line " + std::to_string(f.line) + ": " + f.text;
    return false;
  }
  out = d;
  return true;
}

namespace {

// Where an entry stands in the text form, the same for both sets of a
// comparison: the plain tables by their place, then the groups and the
// channels by their number, so that a channel one set lacks still comes
// between its neighbours.
struct EntryPlace {
  int part = 0;      // 0 plain tables, 1 groups, 2 channels
  double at = 0;     // place in the plain tables, or the group's or channel's number
  int within = 0;    // place among the entries of its group or channel
  bool operator<(const EntryPlace& o) const {
    return part != o.part ? part < o.part : at != o.at ? at < o.at : within < o.within;
  }
};

// The places of a set's entries. `first`, for the second set, gives the
// plain entries the first set has their place there; one the first set
// lacks follows the entry before it.
std::vector<EntryPlace> entry_places(const std::vector<SetEntry>& e, const EditData& d,
                                     const std::unordered_map<std::string, double>* first) {
  std::vector<EntryPlace> out;
  double plain = -1;
  int number = -1, within = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    const SetEntry& x = e[i];
    if (x.table == "group" || x.table == "channel") {
      if (x.key == x.table) {
        number = x.table == "group" ? std::atoi(x.value.c_str()) : read_channel_ref(x.value, d, nullptr);
        within = 0;
      }
      out.push_back({x.table == "group" ? 1 : 2, static_cast<double>(number), within++});
      continue;
    }
    if (!first) plain = static_cast<double>(i);
    else if (auto it = first->find(x.label); it != first->end()) plain = it->second;
    else plain += 1e-3;
    out.push_back({0, plain, 0});
  }
  return out;
}

}  // namespace

std::vector<SetDifference> set_difference_list(const EditData& a, const EditData& b) {
  // Every entry is made from the edit data alone: equal sets have none to list.
  if (a == b) return {};
  const std::vector<SetEntry> ea = set_entries(a), eb = set_entries(b);
  const std::vector<EntryPlace> pa = entry_places(ea, a, nullptr);
  std::unordered_map<std::string, double> plain_a;
  for (size_t i = 0; i < ea.size(); ++i)
    if (pa[i].part == 0) plain_a[ea[i].label] = pa[i].at;
  const std::vector<EntryPlace> pb = entry_places(eb, b, &plain_a);
  std::unordered_map<std::string, size_t> in_a, in_b;
  for (size_t i = 0; i < ea.size(); ++i) in_a[ea[i].label] = i;
  for (size_t i = 0; i < eb.size(); ++i) in_b[eb[i].label] = i;
  // The channels each set has and the other lacks: their values are "no channel" there.
  std::vector<std::pair<EntryPlace, SetDifference>> out;
  std::string lacking_a, lacking_b;  // the label of the channel being listed, one side lacking it
  auto one_side = [&](const SetEntry& e, const EntryPlace& place, bool in_first) {
    std::string& lacking = in_first ? lacking_b : lacking_a;
    if (e.key == "group") {
      lacking = e.label;
      return;
    }
    SetDifference d{e.label, std::nullopt, std::nullopt};
    (in_first ? d.a : d.b) = e.key == "channel" ? std::string("programmed") : e.value;
    if (e.key == "channel") {
      d.whole_channel = true;
      lacking = e.label;
    } else {
      // An empty value beside an entry the other set lacks is no difference.
      if (e.value.empty()) return;
      if (!lacking.empty() && e.label.rfind(lacking + " ", 0) == 0)
        d.absent = e.table == "group" ? "(no group)" : "(no channel)";
    }
    out.push_back({place, d});
  };
  for (size_t i = 0; i < ea.size(); ++i) {
    const SetEntry& e = ea[i];
    auto it = in_b.find(e.label);
    if (it == in_b.end()) {
      one_side(e, pa[i], true);
      continue;
    }
    if (e.key == "channel" || e.key == "group") continue;
    if (eb[it->second].value != e.value) out.push_back({pa[i], {e.label, e.value, eb[it->second].value}});
  }
  for (size_t i = 0; i < eb.size(); ++i)
    if (!in_a.count(eb[i].label)) one_side(eb[i], pb[i], false);
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<SetDifference> list;
  for (auto& [place, d] : out) list.push_back(std::move(d));
  return list;
}

std::string difference_line(const SetDifference& d) {
  auto shown = [&](const std::optional<std::string>& v) {
    if (d.whole_channel) return std::string(v ? "programmed" : "not programmed");
    if (!v) return d.absent;
    return v->empty() ? std::string("(none)") : *v;
  };
  return d.label + ": " + shown(d.a) + " -> " + shown(d.b);
}

std::vector<std::string> set_differences(const EditData& a, const EditData& b) {
  std::vector<std::string> out;
  for (const SetDifference& d : set_difference_list(a, b)) out.push_back(difference_line(d));
  return out;
}

}  // namespace marlo
