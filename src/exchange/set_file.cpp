// Loading and building data files for the subcommands.
#include "exchange/set_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "exchange/text/set_values.h"
#include "platform/host/cli_host.h"
#include "radio/image_map.h"

namespace marlo {

EditData fresh_edit_data() {
  EditData d;
  load_radio_defaults(d);
  return d;
}

void decode_set(const MemImage& image, int size, RadioSet& set) {
  // The whole image is kept beside the decoded data, so that bytes no field holds can be found
  // again when the set is written back.
  set.image = image;
  set.size = size;
  // Decoding starts from the defaults, so nothing of an earlier set remains in data.
  set.data = fresh_edit_data();
  decode_image(set.image, set.data);
}

std::string extension_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "sets.d/list" has no extension, while
  // "sets.d/list.F14" gives ".F14", dot included.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

namespace {

std::string model_words(int type, int band) {
  // The blanks that pad the name are dropped, so that exactly one stands between model and band.
  std::string name = model_name_text(type);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name + " " + band_name(band);
}

// The model a data file extension stands for, as text; "" when it is none.
std::string extension_model(const std::string& ext) {
  // The given extension is upper-cased first, so ".f14" is found as ".F14".
  for (int type = 0; type < model_type_count; ++type)
    for (int band = 0; band < band_count; ++band)
      if (upper(ext) == model_extension(type, band))
        return model_words(type, band);
  return {};
}

// The extension of the data file that bytes are, when they leave no doubt:
// an identification block as the program builds it (the type and mounting
// digits, the radio code of radio 1's band) naming a model whose data file
// has exactly this many bytes; "" otherwise.
std::string certain_extension(const std::string& bytes) {
  const int id = image_at::model_id;
  // The identification block must be there in full, since its bytes are read directly below.
  if (static_cast<int>(bytes.size()) < id + image_at::model_id_bytes) return {};
  MemImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  EditData d = fresh_edit_data();
  decode_image(image, d);
  // The model must be known before its size is asked for. A known model with another byte count is
  // still not certain.
  if (!model_defined(d) || image_used_size(d.model_type) != static_cast<int>(bytes.size())) return {};
  // The raw block is compared as well as the decoded model: a UHF radio 1 needs "254M" in the last
  // four of its eight bytes, high VHF "253M", any other band "252M".
  const char digit = d.radio_band[0] == BAND_UHF ? '4' : d.radio_band[0] == BAND_VHF_HI ? '3' : '2';
  const std::string code = bytes.substr(static_cast<size_t>(id) + 4, 4);
  if (bytes[id] < '0' || bytes[id] > '2' || bytes[id + 3] < '0' || bytes[id + 3] > '3' ||
      code != std::string("25") + digit + "M")
    return {};
  return model_extension(d.model_type, d.radio_band[0]);
}

}  // namespace

std::string extension_for_model(std::string_view words) {
  for (int type = 0; type < model_type_count; ++type)
    for (int band = 0; band < band_count; ++band)
      if (same_text(words, model_words(type, band))) return model_extension(type, band);
  return {};
}

bool model_for_name(std::string_view words, int& type, int& band) {
  // The caller's type and band are the loop counters themselves. They stand on the match after
  // true, but one past the last model and band after false, so they must not be used then.
  for (type = 0; type < model_type_count; ++type)
    for (band = 0; band < band_count; ++band)
      if (same_text(words, model_words(type, band))) return true;
  return false;
}

std::vector<std::string> model_names() {
  std::vector<std::string> names;
  // Names come type by type with the bands inside, the order in which model_for_name searches.
  for (int type = 0; type < model_type_count; ++type)
    for (int band = 0; band < band_count; ++band) names.push_back(model_words(type, band));
  return names;
}

bool load_set(const std::string& path, RadioSet& set, std::string& error, const std::string& stdin_ext) {
  std::string bytes;
  // The size of the image is passed as the reading limit, because the bytes are later copied into
  // an image of that fixed size.
  const bool read = path == "-" ? read_stdin(bytes, image_size, &error) : read_whole_file(path, bytes, image_size, &error);
  if (!read) {
    // The reader's message is recognised by its first word, so this depends on how that text
    // begins.
    if (error.rfind("larger", 0) == 0) error = "larger than a radio's 4096 bytes: not a data file";
    return false;
  }
  std::string ext = path == "-" ? stdin_ext : extension_of(path);
  // Standard input has no name: its bytes tell the model when they are
  // certain about it, and only then.
  if (path == "-" && ext.empty()) {
    ext = certain_extension(bytes);
    if (ext.empty()) {
      error = "the data does not tell its model for certain (" + std::to_string(bytes.size()) +
              " bytes): give its extension with --ext (as .F14) or its model with --model";
      return false;
    }
  }
  // The extension is checked before the content, so a file of another kind is refused by its name
  // whatever its bytes are.
  if (extension_model(ext).empty()) {
    error = (ext.empty() ? std::string("no extension") : "the extension " + ext + " is not a data file's") +
            " (data files end in .B34, .B94, .A34, .A94, .F34, .F14 and the like)";
    return false;
  }
  // A shorter file would decode an identification filled up with the image's zeros instead of its
  // own bytes.
  const int id_end = image_at::model_id + image_at::model_id_bytes;
  if (static_cast<int>(bytes.size()) < id_end) {
    error = "too short: " + std::to_string(bytes.size()) + " bytes, without the model identification at bytes 176..183";
    return false;
  }
  MemImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  // Decoding goes into a local set, and the caller's set is assigned only after the last check, so
  // a refusal leaves it untouched.
  RadioSet loaded;
  decode_set(image, static_cast<int>(bytes.size()), loaded);
  const EditData& d = loaded.data;
  // This comes before the size and name lookups below, which need a known model type.
  if (!model_defined(d)) {
    error = "the model identification at bytes 176..183 names no model this program knows";
    return false;
  }
  const int need = image_used_size(d.model_type);
  const std::string model = model_words(d.model_type, d.radio_band[0]);
  if (static_cast<int>(bytes.size()) != need) {
    error = std::string(static_cast<int>(bytes.size()) < need ? "too short" : "too long") + ": " +
            std::to_string(bytes.size()) + " bytes, a " + model + " data file has " + std::to_string(need);
    return false;
  }
  const std::string right = model_extension(d.model_type, d.radio_band[0]);
  // The data decides the model, and the name has to agree: a file renamed to another model's
  // extension is refused.
  if (upper(ext) != right) {
    error = "wrong extension: " + ext + " is the extension of another model, the data is " + model + " (" + right + ")";
    return false;
  }
  set = loaded;
  return true;
}

std::string set_file_bytes(const EditData& d) {
  // The image starts as zeros and is cut to the model's used size, so a byte that encoding does
  // not set is written as 0.
  MemImage image{};
  encode_image(d, image);
  return std::string(reinterpret_cast<const char*>(image.data()), static_cast<size_t>(image_used_size(d.model_type)));
}

bool set_file_bytes_onto(const EditData& d, const RadioSet& onto, std::string& bytes, std::string& error) {
  // Three images are compared: the file as loaded, what its own values encode to, and what the
  // changed values encode to. Where the first two differ, the file holds something its values do
  // not explain.
  MemImage loaded{}, edited{};
  encode_image(onto.data, loaded);
  encode_image(d, edited);
  const int n = image_used_size(d.model_type);
  const int at = keep_file_values(onto.image, loaded, edited, n, d.model_type);
  // A result of 0 or more is the offset of a byte that cannot be kept. If the file holds 5A where
  // its values give 00 and the import would write 01, the import is refused.
  if (at >= 0) {
    char where[32];
    std::snprintf(where, sizeof where, "byte %d (0x%03X)", at, static_cast<unsigned>(at));
    error = std::string(where) + " of the data file holds " + hex_byte(onto.image[at]) + ", not the " +
            hex_byte(loaded[at]) + " its values give (changed in the memory map, say), and this import would " +
            "make it " + hex_byte(edited[at]) + ": nothing is written, so that the byte is not lost";
    return false;
  }
  bytes.assign(reinterpret_cast<const char*>(edited.data()), static_cast<size_t>(n));
  return true;
}

std::vector<ByteDifference> byte_differences(const MemImage& a, const MemImage& b, int n) {
  std::vector<ByteDifference> out;
  // The second bound keeps the loop inside the images when n is larger than they are.
  for (int i = 0; i < n && i < image_size; ++i)
    if (a[i] != b[i]) out.push_back({i, a[i], b[i]});
  return out;
}

std::string hex_byte(int b) {
  char buf[8];
  // The mask keeps the result at two digits even for a negative int: -1 gives "FF".
  std::snprintf(buf, sizeof buf, "%02X", b & 0xFF);
  return buf;
}

std::string byte_difference_line(const ByteDifference& d) {
  return "byte " + std::to_string(d.offset) + ": " + hex_byte(d.a) + " -> " + hex_byte(d.b);
}

std::string with_extension(const std::string& path, const EditData& d) {
  // An extension already there is kept even if it belongs to another model; load_set would refuse
  // such a file later.
  if (!extension_of(path).empty()) return path;
  return path + model_extension(d.model_type, d.radio_band[0]);
}

}  // namespace marlo
