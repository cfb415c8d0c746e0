// The edit data kept when the terminal is lost, and --recover (recovery.h).
#include "app/recovery.h"

#include <cstdio>

#include "platform/host/recovery.h"
#include "radio/radio.h"

namespace marlo {

namespace {

struct Outcome {
  bool lost = false;
  std::string path, error;
};
Outcome outcome;

// "Full 160ch    UHF" from an image's identification bytes.
std::string model_of(const std::vector<uint8_t>& data) {
  if (data.size() < 184) return "(not an image)";
  MemImage img{};
  std::copy(data.begin(), data.end(), img.begin());
  EditData d;
  load_radio_defaults(d);
  decode_image(img, d);
  if (image_model_type(img) >= model_type_count || !model_defined(d)) return "(unknown model)";
  std::string text = model_name_text(d.model_type);
  text.erase(text.find_last_not_of(' ') + 1);
  text += " ";
  text += band_name(d.radio_band[0]);
  if (d.band_config == 1) text += std::string(" + ") + band_name(d.radio_band[1]);
  return text;
}

}  // namespace

std::string save_recovery_copy(std::string* error) {
  MemImage img;
  encode_image(edit, img);
  int n = image_used_size(edit.model_type);
  if (n <= 0) n = image_size;
  std::string ext = model_extension(edit.model_type, edit.radio_band[0]);
  if (ext.empty()) ext = ".IMG";  // a model no data file is named for
  return recovery_save(img.data(), static_cast<size_t>(n), ext, error);
}

void keep_edit_data() {
  outcome = Outcome{};
  outcome.lost = true;
  outcome.path = save_recovery_copy(&outcome.error);
}

std::string recovery_note() {
  if (!outcome.lost) return {};
  if (!outcome.path.empty())
    return "marlo: the terminal was lost; the edit data is kept in " + outcome.path +
           "\n  (marlo --recover lists the kept files; File Load reads one copied into the data path)\n";
  return "marlo: the terminal was lost and the edit data could not be kept: " + outcome.error + "\n";
}

std::string recovery_listing() {
  const std::vector<RecoveryFile> files = recovery_files();
  if (files.empty()) return "No edit data is kept in " + recovery_dir() + ".\n";
  std::string out = "Edit data kept when the terminal was lost, in " + recovery_dir() + ":\n";
  for (const RecoveryFile& f : files) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-19s  %-26s  %s\n", f.time.c_str(), model_of(f.data).c_str(), f.name.c_str());
    out += line;
  }
  out += "Copy one into the data path (A:\\MARLO\\DATA) to load it with File Load.\n";
  return out;
}

}  // namespace marlo
