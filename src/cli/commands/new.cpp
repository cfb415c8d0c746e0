// marlo new --model MODEL [--range R] [--head H] [--radio2 R] -o FILE: a
// blank set, as File New and the Model menu make it.
#include "cli/cli_common.h"
#include "exchange/text/set_values.h"

namespace marlo {

namespace {

// The range of a band named as the Model menu lists it ("450 - 470 W/N",
// "SP Tune") or as info shows it ("UHF    :450 - 470 W/N"); -1 when none.
int range_named(int band, const std::string& words) {
  for (int r = 0; r < range_count(band); ++r) {
    const std::string text = band_text(band, r);
    if (same_text(trim(words), trim(text)) || same_text(trim(words), trim(text.substr(text.find(':') + 1)))) return r;
  }
  return -1;
}

// "450 - 470, 470 - 490, ...": the ranges of a band for a message.
std::string ranges_of(int band) {
  std::string list;
  for (int r = 0; r < range_count(band); ++r) {
    const std::string text = band_text(band, r);
    list += (r ? ", " : "") + trim(text.substr(text.find(':') + 1));
  }
  return list;
}

}  // namespace

int cli_new(const CliOptions& o) {
  int type = 0, band = 0;
  if (!model_for_name(o.model, type, band)) {
    std::string known;
    for (const std::string& name : model_names()) known += (known.empty() ? "" : ", ") + name;
    return bad_input("--model", "no model is named '" + o.model + "' (the models: " + known + ")");
  }
  ModelChoice c;
  c.model_type = static_cast<uint8_t>(type);
  c.radio_band[0] = static_cast<uint8_t>(band);
  if (!o.range.empty()) {
    const int r = range_named(band, o.range);
    if (r < 0)
      return bad_input("--range", "no " + std::string(band_name(band)) + " range is named '" + o.range +
                                      "' (the ranges: " + ranges_of(band) + ")");
    c.band_range[0] = static_cast<uint8_t>(r);
  }
  c.head_config = o.head == "dual" ? 1 : 0;
  if (!o.radio2.empty()) {
    if (c.head_config == 1) return bad_input("--radio2", "a Dual Control Head set is always Single Band");
    bool found = false;
    for (int b = 0; b < band_count && !found; ++b)
      if (const int r = range_named(b, o.radio2); r >= 0 && o.radio2.find(':') != std::string::npos) {
        c.radio_band[1] = static_cast<uint8_t>(b);
        c.band_range[1] = static_cast<uint8_t>(r);
        found = true;
      }
    if (!found)
      return bad_input("--radio2", "'" + o.radio2 + "' is no band range as info shows it, as \"VHF Hi :150 - 174\"");
    c.band_config = 1;
  }
  for (int r : o.scrambler) {
    if (r != 1 && !(r == 2 && c.band_config == 1))
      return bad_input("--scrambler", c.band_config ? "names radio 1 or 2" : "names radio 1 (a Single Band set has one radio)");
    c.scrambler_fitted[static_cast<size_t>(r - 1)] = 1;
  }
  EditData d;
  new_set(c, d);
  std::string path;
  if (!data_output_path(o.output, d, path)) return exit_bad_input;
  const std::string right = model_extension(d.model_type, d.radio_band[0]);
  if (path != "-" && !same_ext(extension_of(path), right))
    return bad_input(path, "wrong extension: the data files of a " + o.model + " set end in " + right);
  return write_output(o, path, set_file_bytes(d), OutputKind::data_file);
}

}  // namespace marlo
