// marlo info FILE: what a data file holds, one programmed channel a line.
#include <cstdio>

#include "cli/cli_common.h"
#include "exchange/json/json.h"
#include "exchange/text/set_text.h"
#include "exchange/text/set_values.h"
#include "platform/host/cli_host.h"

namespace marlo {

namespace {

// The document of --json: the text form's values of the model and of each
// radio, the counts, and every programmed channel with its values.
Json info_json(const std::string& file, const EditData& d) {
  const std::vector<SetEntry> entries = set_entries(d);
  // Picks one table out of the flat entry list by its name. A name that no entry carries gives an
  // empty object, not an error.
  auto table = [&](const std::string& name) {
    Json t = Json::object();
    for (const SetEntry& e : entries)
      if (e.table == name) t.set(e.key, e.value);
    return t;
  };
  Json radios = Json::array();
  // band_config is the index of the last radio: 0 gives radio1 alone, 1 gives radio1 and radio2.
  for (int r = 0; r <= d.band_config; ++r) radios.add(table("radio" + std::to_string(r + 1)));
  const int count = channel_count(d.model_type);
  Json channels = Json::array();
  int programmed = 0;
  for (int ch = 0; ch < count; ++ch) {
    // Blank channels are skipped, so the array can be shorter than channel_count; each object
    // carries its own channel reference, and its position in the array tells nothing.
    if (!d.channel[ch].programmed()) continue;
    ++programmed;
    Json c = Json::object().set("channel", channel_ref_text(ch, d));
    // ChannelKey::count is the end mark, not a key. The loop needs the keys to run from 0 without
    // a gap, and leaves out the keys this set does not use.
    for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
      if (channel_key_used(static_cast<ChannelKey>(k), d))
        c.set(channel_key_name(static_cast<ChannelKey>(k)), channel_value(d, ch, static_cast<ChannelKey>(k)));
    channels.add(std::move(c));
  }
  return Json::object()
      .set("file", file)
      .set("model", table("model").set("code", trim(field_text(d.model_code))))
      .set("radios", std::move(radios))
      .set("channel_count", count)
      .set("programmed", programmed)
      .set("channels", std::move(channels));
}

}  // namespace

// Prints the set as a few labelled lines followed by a table of the programmed channels, or hands
// it to info_json and returns before any of that text is built.
int cli_info(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  const EditData& d = set.data;
  if (o.json) {
    write_stdout(info_json(input_name(o.inputs[0]), d).text());
    return exit_done;
  }
  std::string out;
  // Pads the label to 11 columns, so "model" is followed by 6 spaces. A label of 11 characters or
  // more would touch its value.
  auto line = [&](const char* what, const std::string& value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%-11s", what);
    out += buf + value + "\n";
  };
  line("model", trim(model_name_text(d.model_type)) + ", model code " + trim(field_text(d.model_code)));
  line("heads", trim(head_text(d.head_config)));
  line("bands", trim(band_config_text(d.band_config)));
  for (int r = 0; r <= d.band_config; ++r) {
    // An empty step text means there is no step to show, and that part of the line is left out.
    const std::string step = step_text(d.step_code[r]);
    line(r == 0 ? "radio 1" : "radio 2", trim(band_text(d.radio_band[r], d.band_range[r])) + ", IF " + if_text(d, r) +
                                             " MHz" + (step.empty() ? "" : ", step " + step + " kHz") +
                                             (d.scrambler_fitted[r] ? ", voice scrambler" : ""));
  }
  const int count = channel_count(d.model_type);
  int programmed = 0;
  // programmed() counts as 0 or 1 here, so the sum is the number of programmed channels.
  for (int ch = 0; ch < count; ++ch) programmed += d.channel[ch].programmed();
  line("channels", std::to_string(count) + ", " + std::to_string(programmed) + " programmed");

  // The columns are chosen once, so the heading and every row have the same ones in the same
  // order.
  std::vector<ChannelKey> keys;
  for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
    if (channel_key_used(static_cast<ChannelKey>(k), d)) keys.push_back(static_cast<ChannelKey>(k));
  // Pads but never cuts: a value longer than its column pushes the rest of its row to the right.
  // The space added after it keeps neighbours apart, so "channel" at width 7 takes 8 characters.
  auto cell = [](const std::string& s, int width) {
    std::string c = s;
    if (static_cast<int>(c.size()) < width) c.resize(static_cast<size_t>(width), ' ');
    return c + " ";
  };
  // The heading and the rows both take their widths from here; a new key gets 11 unless it has a
  // case of its own. Two-character names still get a column of 4.
  auto width_of = [&](ChannelKey k) {
    switch (k) {
      case ChannelKey::name: return name_length(d.model_type) == 2 ? 4 : 12;
      case ChannelKey::receive: case ChannelKey::transmit: return 10;
      case ChannelKey::decode: case ChannelKey::encode: return 9;
      case ChannelKey::option_signalling: return 17;
      case ChannelKey::scramble_code: return 13;
      default: return 11;
    }
  };
  // With no programmed channel the heading is left out too, and the output ends at the counts.
  if (programmed > 0) {
    std::string head = "\n" + cell("channel", 7);
    for (ChannelKey k : keys) head += cell(channel_key_name(k), width_of(k));
    while (head.back() == ' ') head.pop_back();
    out += head + "\n";
    for (int ch = 0; ch < count; ++ch) {
      if (!d.channel[ch].programmed()) continue;
      std::string row = cell(channel_ref_text(ch, d), 7);
      for (ChannelKey k : keys) row += cell(channel_value(d, ch, k), width_of(k));
      while (row.back() == ' ') row.pop_back();
      out += row + "\n";
    }
  }
  print_result(o, out);
  return exit_done;
}

}  // namespace marlo
