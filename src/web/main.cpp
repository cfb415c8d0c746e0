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
#include <vector>

#include "app/app.h"
#include "app/recovery.h"
#include "exchange/csv/channel_csv.h"
#include "exchange/csv/chirp_csv.h"
#include "exchange/set_file.h"
#include "exchange/text/set_text.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/process/options.h"
#include "platform/host/recovery.h"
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
// A text form or CSV: as much as the commands take.
constexpr size_t text_max = 4u << 20;

// clang-format off
// The page is told that the program has ended (after an await, main's
// return reaches nobody).
EM_JS(void, js_ended, (int status), { Module.page.ended(status); });
// clang-format on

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

// The page's controls, asked while the program waits for a key. Each
// answer is "+" and what was asked for, or "-" and the reason it cannot be.
std::string ok(const std::string& text) { return "+" + text; }
std::string refused(const std::string& why) { return "-" + why; }

// A data file the user gives the page, kept in A:\MARLO\DATA when it is one
// the program would have written (its size and its extension those of the
// model it names), through the same check as every command's.
std::string upload(const std::string& name, const std::string& bytes) {
  const std::string dos = upper(name);
  std::string error;
  if (bytes.size() > static_cast<size_t>(data_max)) return refused(dos + ": larger than any data file (4096 bytes)");
  if (data_file(dos, error).empty()) return refused(error);
  const std::string probe = "/tmp/" + dos;
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return refused(dos + ": cannot be read");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) return refused(dos + ": cannot be read");
  RadioSet set;
  const bool loaded = load_set(probe, set, error);
  std::remove(probe.c_str());
  if (!loaded) return refused(dos + ": " + error);
  error = put_data_file(dos, bytes);
  return error.empty() ? ok(dos) : refused(error);
}

// A text form becomes the data file of its base name and the model's
// extension; a CSV of either layout replaces the channels of the data file
// into.
std::string import_text(const std::string& name, const std::string& text) {
  if (text.size() > text_max) return refused(name + ": larger than " + std::to_string(text_max) + " bytes");
  EditData d;
  std::string bytes, error;
  if (!import_set_text(text, d, error, &bytes)) return refused(name + ": " + error);
  std::string base = upper(name);
  base = base.substr(0, base.find('.'));
  if (!valid_83_name(base)) base = "IMPORT";
  const std::string dos = base + model_extension(d.model_type, d.radio_band[0]);
  error = put_data_file(dos, bytes);
  return error.empty() ? ok(dos) : refused(error);
}

std::string import_csv(const std::string& into, const std::string& csv) {
  RadioSet set;
  std::string error;
  const std::string dos = upper(into);
  if (csv.size() > text_max) return refused("larger than " + std::to_string(text_max) + " bytes");
  if (!load_data_file(dos, set, error)) return refused(error);
  CsvImport how;
  const bool taken = is_chirp_csv(csv) ? import_chirp_csv(csv, set.data, error, &how)
                                       : import_channel_csv(csv, set.data, error, &how);
  if (!taken) return refused(error);
  error = put_data_file(dos, how.bytes);
  return error.empty() ? ok(dos) : refused(error);
}

// The text form ("text"), the channel CSV ("csv") or the exchange CSV
// ("exchange") of a data file.
std::string export_file(const std::string& kind, const std::string& name) {
  RadioSet set;
  std::string error;
  if (!load_data_file(upper(name), set, error)) return refused(error);
  if (kind == "text") return ok(export_set_text(set.data));
  if (kind == "csv") return ok(export_channel_csv(set.data));
  return ok(export_chirp_csv(set.data));
}

// The host folders the page lists for downloads: the data files of
// A:\MARLO\DATA, the copies of every image read or written, the edit data
// kept when a page was closed.
std::string folders() {
  std::string data;
  drive_resolve(data_dir, data);
  return ok(data + "\n" + config().backup_dir + "\n" + recovery_dir());
}

std::string control(const std::string& name, const std::vector<std::string>& a) {
  if (name == "upload" && a.size() == 2) return upload(a[0], a[1]);
  if (name == "import-text" && a.size() == 2) return import_text(a[0], a[1]);
  if (name == "import-csv" && a.size() == 2) return import_csv(a[0], a[1]);
  if (name == "export" && a.size() == 2) return export_file(a[0], a[1]);
  if (name == "folders") return folders();
  return refused("the program has no " + name);
}

}  // namespace
}  // namespace marlo

using namespace marlo;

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
  std::unique_ptr<Terminal> term = open_web_screen(PageHooks{page_hidden, page_shown, control});
  RealClock clock;
  sys().term = term.get();
  sys().clock = &clock;
  const int status = app_main(cfg.args);
  sys() = Services{};
  term.reset();
  js_ended(status);
  return status;
}
