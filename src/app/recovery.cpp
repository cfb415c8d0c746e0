// The edit data kept when the terminal is lost, and --recover (recovery.h).
#include "app/recovery.h"

#include <cstdio>

#include "platform/host/recovery.h"
#include "platform/process/config.h"
#include "platform/process/hangup.h"
#include "platform/process/host.h"
#include "radio/radio.h"

namespace marlo {

namespace {

// Why the edit data was kept: the terminal lost (a hang-up, SIGTERM, its
// input gone), the window closed, or File Exit with edits not saved.
enum class Kept { nothing, lost, window_closed, exit };
struct Outcome {
  Kept why = Kept::nothing;
  std::string path, error;
};
Outcome outcome;

void keep(Kept why) {
  outcome = Outcome{};
  outcome.why = why;
  outcome.path = save_recovery_copy(&outcome.error);
}

// "Full 160ch    UHF" from an image's identification bytes.
std::string model_of(const std::vector<uint8_t>& data) {
  // An image shorter than the full size is still accepted, since save_recovery_copy writes just
  // the model's used bytes; the zeroed img fills the rest.
  if (data.size() < 184) return "(not an image)";
  MemImage img{};
  std::copy(data.begin(), data.end(), img.begin());
  EditData d;
  load_radio_defaults(d);
  decode_image(img, d);
  if (image_model_type(img) >= model_type_count || !model_defined(d)) return "(unknown model)";
  std::string text = model_name_text(d.model_type);
  // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the text is
  // emptied.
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
  // Without a known size for the model the whole image is written.
  if (n <= 0) n = image_size;
  std::string ext = model_extension(edit.model_type, edit.radio_band[0]);
  if (ext.empty()) ext = ".IMG";  // a model no data file is named for
  return recovery_save(img.data(), static_cast<size_t>(n), ext, error);
}

void keep_edit_data() {
  // Closing the window is the way a desktop user ends the program: with
  // nothing unsaved there is nothing to keep. A terminal lost is never
  // meant, so its edit data is always kept.
  const bool window_closed = config().window && hangup_signal() == 0;
  if (window_closed && !edit_unsaved()) {
    outcome = Outcome{};
    return;
  }
  keep(window_closed ? Kept::window_closed : Kept::lost);
}

void keep_unsaved_edits() {
  outcome = Outcome{};
  if (edit_unsaved()) keep(Kept::exit);
}

std::string recovery_note() {
  const std::string listed = " (marlo --recover lists the kept files)";
  switch (outcome.why) {
    case Kept::nothing: return {};
    case Kept::lost: {
      // A window ended by a signal (a desktop session that ends) has no
      // terminal to lose.
      const std::string what = config().window ? "the window was ended" : "the terminal was lost";
      if (!outcome.path.empty())
        return "marlo: " + what + "; the edit data is kept in " + outcome.path +
               "\n  (marlo --recover lists the kept files; File Load reads one copied into the data path)\n";
      return "marlo: " + what + " and the edit data could not be kept: " + outcome.error + "\n";
    }
    case Kept::window_closed:
      if (!outcome.path.empty())
        return "marlo: the window was closed with edits not saved; they are kept in " + outcome.path + listed + "\n";
      return "marlo: the window was closed with edits not saved, and they could not be kept: " + outcome.error + "\n";
    case Kept::exit:
      if (!outcome.path.empty()) return "marlo: the edits not saved are kept in " + outcome.path + listed + "\n";
      return "marlo: the edits not saved could not be kept: " + outcome.error + "\n";
  }
  return {};
}

void recovery_notify() {
  const bool closed = outcome.why == Kept::window_closed;
  if (!closed && !(outcome.why == Kept::exit && config().window)) return;
  const std::string how = closed ? "The window was closed" : "File Exit ended the program";
  if (!outcome.path.empty())
    desktop_notify("marlo: edits not saved are kept", how + " before its edits were saved. They are kept in " +
                                                          outcome.path + "; marlo --recover lists the kept files.");
  else
    desktop_notify("marlo: edits not saved are lost",
                   how + " before its edits were saved, and they could not be kept: " + outcome.error);
}

std::string recovery_listing() {
  const std::vector<RecoveryFile> files = recovery_files();
  if (files.empty()) return "No edit data is kept in " + recovery_dir() + ".\n";
  std::string out = "Edit data kept (a terminal lost, a window closed, Exit with edits not saved), in " +
                    recovery_dir() + ":\n";
  for (const RecoveryFile& f : files) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-19s  %-26s  %s\n", f.time.c_str(), model_of(f.data).c_str(), f.name.c_str());
    out += line;
  }
  out += "Copy one into the data path (A:\\MARLO\\DATA) to load it with File Load.\n";
  return out;
}

}  // namespace marlo
