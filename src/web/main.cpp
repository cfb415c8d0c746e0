// The browser edition's program: the configuration a page has (its drives
// in the browser's storage, COM1 and COM2 through Web Serial, the print
// page), the page's screen, the run; and the page's own controls beside the
// screen (a data file uploaded, the text form and both CSV layouts imported
// and exported through the same code the commands use).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "app/recovery.h"
#include "cli/channel_csv.h"
#include "cli/chirp_csv.h"
#include "cli/set_file.h"
#include "cli/set_text.h"
#include "platform/config.h"
#include "platform/drives.h"
#include "platform/options.h"
#include "platform/recovery.h"
#include "platform/platform.h"
#include "platform/screen/web.h"
#include "platform/terminal.h"
#include "radio/radio.h"

namespace marlo {
namespace {

// Where the page put the help file it was served with.
constexpr const char* help_file = "/usr/share/marlo/MARLO.HLP";
constexpr const char* data_dir = "A:\\MARLO\\DATA";
constexpr int data_max = 4096;

// The recovery copy made when the page was hidden: kept if it is never seen
// again (the tab closed), thrown away when it is.
std::string hidden_copy;

void page_hidden() {
  std::string error;
  if (hidden_copy.empty()) hidden_copy = save_recovery_copy(&error);
}

void page_shown() {
  if (!hidden_copy.empty()) std::remove(hidden_copy.c_str());
  hidden_copy.clear();
}

std::string reply;  // what a page control's call answers

const char* answer(std::string text) {
  reply = std::move(text);
  return reply.c_str();
}

// The host path of a file of A:\MARLO\DATA; "" when name is no 8.3 name.
std::string data_file(const std::string& name, std::string& error) {
  if (!valid_83_name(name)) {
    error = name + ": not a DOS file name (8 letters or digits, a full stop, 3 more)";
    return {};
  }
  std::string host;
  if (drive_resolve(std::string(data_dir) + "\\" + name, host, true) != HostFileResult::ok) {
    error = std::string(data_dir) + " cannot be reached";
    return {};
  }
  return host;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Writes a data file's bytes under name in A:\MARLO\DATA. "" or the reason.
std::string put_data_file(const std::string& name, const std::string& bytes) {
  std::string error;
  if (data_file(name, error).empty()) return error;
  const HostFileResult r = drive_write(std::string(data_dir) + "\\" + name,
                                       reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return r == HostFileResult::ok ? "" : name + ": the browser's storage refused the file";
}

bool load_data_file(const std::string& name, RadioSet& set, std::string& error) {
  const std::string host = data_file(name, error);
  if (host.empty()) return false;
  if (!load_set(host, set, error)) {
    error = name + ": " + error;
    return false;
  }
  return true;
}

}  // namespace
}  // namespace marlo

using namespace marlo;

extern "C" {

// A data file the user gives the page, kept in A:\MARLO\DATA when it is one
// the program would have written (its size and its extension those of the
// model it names). "" when it was kept, else the reason.
EMSCRIPTEN_KEEPALIVE const char* web_upload(const char* name, const uint8_t* data, int n) {
  const std::string dos = upper(name);
  std::string error;
  if (n > data_max) return answer(dos + ": larger than any data file (4096 bytes)");
  if (data_file(dos, error).empty()) return answer(error);
  // The same check as every command's: through a file of its own name.
  const std::string probe = "/tmp/" + dos;
  if (std::FILE* f = std::fopen(probe.c_str(), "wb")) {
    const bool ok = std::fwrite(data, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
    if (std::fclose(f) != 0 || !ok) return answer(dos + ": cannot be read");
  }
  RadioSet set;
  const bool loaded = load_set(probe, set, error);
  std::remove(probe.c_str());
  if (!loaded) return answer(dos + ": " + error);
  return answer(put_data_file(dos, std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n))));
}

// A text form (kind 0) becomes the data file base + the model's extension;
// a CSV of either layout (kind 1) replaces the channels of the data file
// name. "" when the file was written, else the reason.
EMSCRIPTEN_KEEPALIVE const char* web_import(int kind, const char* name, const char* text) {
  std::string error;
  if (kind == 0) {
    EditData d;
    std::string bytes;
    if (!import_set_text(text, d, error, &bytes)) return answer(error);
    std::string base = upper(name);
    base = base.substr(0, base.find('.'));
    if (base.empty() || base.size() > 8) base = "IMPORT";
    return answer(put_data_file(base + model_extension(d.model_type, d.radio_band[0]), bytes));
  }
  RadioSet set;
  if (!load_data_file(upper(name), set, error)) return answer(error);
  CsvImport how;
  const std::string csv = text;
  const bool taken = is_chirp_csv(csv) ? import_chirp_csv(csv, set.data, error, &how)
                                       : import_channel_csv(csv, set.data, error, &how);
  if (!taken) return answer(error);
  return answer(put_data_file(upper(name), how.bytes));
}

// The text form (kind 0), the channel CSV (1) or the exchange CSV (2) of a
// data file; "" when it cannot be read (web_export_error says why).
std::string export_error;
EMSCRIPTEN_KEEPALIVE const char* web_export(int kind, const char* name) {
  RadioSet set;
  export_error.clear();
  if (!load_data_file(upper(name), set, export_error)) return answer("");
  return answer(kind == 0 ? export_set_text(set.data) : kind == 1 ? export_channel_csv(set.data)
                                                                  : export_chirp_csv(set.data));
}
EMSCRIPTEN_KEEPALIVE const char* web_export_error() { return export_error.c_str(); }

// The host folders the page lists for downloads: 0 the data files of
// A:\MARLO\DATA, 1 the copies of every image read or written, 2 the edit
// data kept when a page was closed.
EMSCRIPTEN_KEEPALIVE const char* web_folder(int which) {
  std::string host;
  if (which == 0) drive_resolve(data_dir, host);
  if (which == 1) host = config().backup_dir;
  if (which == 2) host = recovery_dir();
  return answer(host);
}

}  // extern "C"

int main(int argc, char** argv) {
  Config& cfg = config();
  set_host_defaults(cfg);
  cfg.com1 = "COM1";
  cfg.com2 = "COM2";
  cfg.help_install = help_file;
  // The page's arguments: the access code, when the address gives one.
  for (int i = 1; i < argc; ++i) cfg.args.push_back(argv[i]);
  // port.bk lives in the current folder: the browser's storage.
  if (const char* home = std::getenv("HOME")) (void)::chdir(home);
  drives_set(cfg.drives);
  drives_first_start(cfg.help_install);
  std::unique_ptr<Terminal> term = open_web_screen(page_hidden, page_shown);
  RealClock clock;
  sys().term = term.get();
  sys().clock = &clock;
  const int status = app_main(cfg.args);
  sys() = Services{};
  return status;
}
