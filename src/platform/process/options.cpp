// The configuration file and the command line, read with CLI11.
#include "platform/process/options.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/host/backup.h"
#include "platform/printer/printer.h"
#include "platform/host/recovery.h"
#include "platform/host/bounded_read.h"
#include "platform/excerpt.h"

namespace marlo {

std::string exe_dir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG base directory: the variable when it holds an absolute path, else
// the fallback under the home directory.
std::string xdg_dir(const char* var, const char* fallback) {
  std::string v = env(var);
  if (!v.empty() && v[0] == '/') return v;
  return home_dir() + "/" + fallback;
}

// "~" and "~/..." as the shell would have expanded them on a command line.
std::string expand_home(const std::string& path) {
  if (path == "~") return home_dir();
  if (path.rfind("~/", 0) == 0) return home_dir() + path.substr(1);
  return path;
}

bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The installed help file: in share/marlo beside the program's folder (the
// installed tree, bin/marlo and share/marlo/MARLO.HLP, and the build tree,
// which copies it to the same place), in the source tree the program was
// built in, or in the system's data directories.
std::string find_help_install() {
  std::string dir = exe_dir();
  std::vector<std::string> candidates;
  if (!dir.empty()) {
    candidates.push_back(std::filesystem::path(dir + "/../share/marlo/MARLO.HLP").lexically_normal().string());
    std::string up = dir;
    for (int i = 0; i < 4 && !up.empty(); ++i) {
      candidates.push_back(up + "/data/MARLO.HLP");
      size_t slash = up.find_last_of('/');
      up = slash == std::string::npos ? std::string() : up.substr(0, slash);
    }
  }
  std::string dirs = env("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::stringstream ss(dirs);
  for (std::string d; std::getline(ss, d, ':');)
    if (!d.empty()) candidates.push_back(d + "/marlo/MARLO.HLP");
  for (const auto& c : candidates)
    if (is_file(c)) return c;
  return {};
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The configuration file: "key = value" lines, comment lines starting with #
// or ;. A value is taken whole, blanks included ("printer = |lp -d office"),
// and may be put in quotes.
class IniFile : public CLI::Config {
 public:
  std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }
  std::vector<CLI::ConfigItem> from_config(std::istream& in) const override {
    std::vector<CLI::ConfigItem> items;
    std::string section;
    for (std::string line; std::getline(in, line);) {
      line = trim(line);
      if (line.empty() || line[0] == '#' || line[0] == ';') continue;
      if (line.front() == '[' && line.back() == ']') {
        section = trim(line.substr(1, line.size() - 2));
        continue;
      }
      CLI::ConfigItem item;
      size_t eq = line.find('=');
      item.name = trim(line.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
      if (eq == std::string::npos) value = "true";
      if (!section.empty()) item.parents.push_back(section);
      item.inputs.push_back(value);
      items.push_back(std::move(item));
    }
    return items;
  }
};

// Larger than any settings file: a few dozen settings of a line each, with
// room for comments.
constexpr size_t config_file_max = 1u << 20;

// A message of the option parser as it is shown: it may quote a value of the
// settings file or the command line, and quotes no more than a short piece
// of each word of it, and of the whole.
std::string short_message(const std::string& what) {
  std::string out;
  size_t at = 0;
  while (at < what.size()) {
    size_t end = what.find(' ', at);
    if (end == std::string::npos) end = what.size();
    out += excerpt(std::string_view(what).substr(at, end - at));
    if (end < what.size()) out += ' ';
    at = end + 1;
  }
  return excerpt(out, 4 * excerpt_most);
}

// A path setting longer than any path the system opens is no setting but
// junk (a hostile file's megabyte value): "" when every one fits, else the
// message, which quotes a short piece of it rather than the whole.
std::string path_too_long(const Config& cfg, const std::map<char, std::string>& drive_opts,
                          const std::vector<std::string>& drive_pairs) {
  std::vector<std::pair<std::string, const std::string*>> paths = {
      {"com1", &cfg.com1},   {"com2", &cfg.com2},       {"help_install", &cfg.help_install},
      {"trace", &cfg.trace}, {"backup_dir", &cfg.backup_dir}, {"font", &cfg.font},
      {"workdir", &cfg.workdir}};
  if (cfg.printer.empty() || cfg.printer[0] != '|') paths.push_back({"printer", &cfg.printer});
  for (const auto& [letter, dir] : drive_opts)
    paths.push_back({std::string("drive_") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), &dir});
  for (const std::string& pair : drive_pairs) paths.push_back({"--drive", &pair});
  for (const auto& [name, value] : paths)
    if (value->size() >= PATH_MAX)
      return name + ": a path of " + std::to_string(value->size()) + " bytes, longer than any (" +
             std::to_string(PATH_MAX - 1) + " at most): '" + excerpt(*value) + "'";
  return {};
}

const char* const keys_text =
    "Keys: terminals that cannot report Alt or Ctrl pressed on their own use\n"
    "  F12 (or Ctrl+Space) for Alt pressed and released alone, and\n"
    "  F11 for Ctrl held: the information window shows until the next key.\n"
    "Terminals with the kitty keyboard protocol, and the window (--window), report\n"
    "Alt and Ctrl themselves.\n";

}  // namespace

std::string config_file_path() { return xdg_dir("XDG_CONFIG_HOME", ".config") + "/marlo/marlo.ini"; }

std::string recovery_dir() { return xdg_dir("XDG_STATE_HOME", ".local/state") + "/marlo/recovery"; }

void set_host_defaults(Config& cfg) {
  cfg.drives['A'] = xdg_dir("XDG_DATA_HOME", ".local/share") + "/marlo/A";
  cfg.drives['C'] = home_dir();
  cfg.backup_dir = default_backup_dir();
}

std::string default_printer() { return printer_ready("|lp") == 1 ? "|lp" : ""; }

std::string default_help_install() { return find_help_install(); }

int load_config(int argc, char** argv, Config& cfg, std::string& out, const CommandHook& add_commands,
                const UsageHook& explain) {
  set_host_defaults(cfg);
  out.clear();

  CLI::App app("marlo: programs land-mobile radios over a serial cable.", "marlo");
  app.footer(std::string(keys_text) + "Configuration: " + config_file_path() +
             "\n  one setting a line, named as the long options: drive_a = ~/floppy,\n"
             "  com1 = /dev/ttyUSB0, printer = |lp -d office, access_code = ...\n");
  app.set_help_flag("-h,--help", "show this help and exit");  // the commands take it over
  app.set_version_flag("--version", std::string("marlo ") + MARLO_VERSION, "show the version and exit");
  app.config_formatter(std::make_shared<IniFile>());
  // The settings file is read after the command line (below), not by the
  // parser itself.
  std::string config_path = config_file_path();
  CLI::Option* config_opt = app.add_option("--config", config_path, "Read the settings from this file instead")
                                ->type_name("FILE")
                                ->capture_default_str()
                                ->configurable(false);
  // A misspelt setting would silently do nothing: say so instead.
  app.allow_config_extras(CLI::config_extras_mode::error);

  app.add_option("--com1", cfg.com1, "Serial device of COM1")->type_name("DEVICE")->capture_default_str();
  app.add_option("--com2", cfg.com2, "Serial device of COM2")->type_name("DEVICE")->capture_default_str();
  CLI::Option* printer_opt =
      app.add_option("--printer", cfg.printer, "LPT1: a device or file path, or |command, run by /bin/sh -c with the output on its input")
          ->type_name("PRINTER");
  CLI::Option* help_opt =
      app.add_option("--help_install,--help-install", cfg.help_install, "The installed help file MARLO.HLP")
          ->type_name("FILE");
  app.add_flag("--recover", cfg.recover,
               "List the edit data kept when the terminal was lost, the window closed or Exit left edits not saved (" +
                   recovery_dir() + ")")
      ->configurable(false);
  app.add_flag("--window", cfg.window,
               "Show the screen in a window of its own (80 x 25 in the PC's font and colours, every key as on the PC)");
  app.add_option("--font", cfg.font, "The window's font: an 8 x 16 TrueType or PSF file (default: the IBM VGA font)")
      ->type_name("FILE");
  app.add_option("--workdir", cfg.workdir,
                 "Run the screens in DIR, made when missing: the setup file port.bk is read and written there "
                 "(the menu entry gives ~/.local/share/marlo)")
      ->type_name("DIR");
  app.add_option("--esc_delay,--esc-delay", cfg.esc_delay,
                 "Milliseconds a lone Esc waits for the rest of a key's sequence, 0 to 2000 (more for a slow remote link)")
      ->type_name("MS")
      ->check(CLI::Range(0, 2000).description(""))  // the help shows MS, not the parser's "INT in [0 - 2000]"
      ->capture_default_str();
  app.add_option("--trace", cfg.trace, "Write a trace of the serial line to FILE")->type_name("FILE");
  app.add_option("--backup_dir,--backup-dir", cfg.backup_dir,
                 "Keep a copy of every image read from or written to a radio in DIR (empty: none)")
      ->type_name("DIR")
      ->capture_default_str();
  // The default is not shown: the access code opens the hidden mode.
  app.add_option("--access_code,--access-code", cfg.access_code, "Code that opens the memory map mode")
      ->type_name("CODE");

  std::vector<std::string> drive_pairs;
  app.add_option("--drive", drive_pairs, "Map drive L: to a directory (repeatable; drive_l = DIR in the file)")
      ->type_name("L=DIR")
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all();
  // One setting per drive letter, for the configuration file (hidden from --help).
  std::map<char, std::string> drive_opts;
  std::vector<CLI::Option*> drive_options;
  for (char l = 'a'; l <= 'z'; ++l) {
    std::string name = std::string("--drive_") + l;
    drive_options.push_back(app.add_option(name, drive_opts[static_cast<char>(std::toupper(l))])->group(""));
  }
  app.add_option("code", cfg.args, "Compared with access_code: the right code opens the memory map")->type_name("");
  if (add_commands) add_commands(app);

  bool in_file = false;
  try {
    app.parse(argc, argv);
    if (const std::string why = path_too_long(cfg, drive_opts, drive_pairs); !why.empty()) {
      out = "marlo: " + why + "\n";
      return 2;
    }
    // Then the settings file fills in what the command line left: a FIFO
    // or /dev/zero of its name would hang the start or fill the memory.
    // A missing file is no mistake unless it was named.
    std::string text, why;
    const HostFileResult r = read_bounded(config_path, config_file_max, text, &why);
    if (r == HostFileResult::ok) {
      in_file = true;
      std::istringstream in(text);
      app.parse_from_stream(in);
      if (const std::string why = path_too_long(cfg, drive_opts, drive_pairs); !why.empty()) {
        out = "marlo: " + config_path + ": " + why + "\n";
        return 2;
      }
    } else if (r != HostFileResult::not_found || config_opt->count() > 0) {
      if (why.rfind("larger", 0) == 0) why += ": not a settings file";
      out = "marlo: " + config_path + ": " + why + "\n";
      return 2;
    }
  } catch (const CLI::CallForHelp&) {
    // The help of the subcommand that was asked about ("Usage: marlo write
    // ..."), else the program's with the defaults found on this machine.
    if (app.get_subcommands().empty()) {
      printer_opt->default_str(default_printer());
      help_opt->default_str(default_help_install());
    }
    out = app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out = app.version() + "\n";
    return 0;
  } catch (const CLI::ConfigError& e) {
    std::string what = e.what();
    const std::string extra = "INI was not able to parse ";
    if (what.rfind(extra, 0) == 0) what = "unknown setting '" + excerpt(what.substr(extra.size())) + "'";
    else what = short_message(what);
    out = "marlo: " + config_path + ": " + what + "\n";
    return 2;
  } catch (const CLI::ParseError& e) {
    // A value of the file that the option does not take.
    if (in_file) {
      out = "marlo: " + config_path + ": " + short_message(e.what()) + "\n";
      return 2;
    }
    if (explain) {
      out = explain(app, e, std::vector<std::string>(argv + 1, argv + argc), cfg.access_code);
      if (!out.empty()) return 2;
    }
    std::string cmd = "marlo";
    for (const CLI::App* sub : app.get_subcommands()) cmd += " " + sub->get_name();
    out = "marlo: " + short_message(e.what()) + "\nRun '" + cmd + " --help' for the options.\n";
    return 2;
  }

  for (size_t i = 0; i < drive_options.size(); ++i) {
    if (drive_options[i]->count() == 0) continue;
    char letter = static_cast<char>('A' + i);
    const std::string& dir = drive_opts[letter];
    if (dir.empty()) cfg.drives.erase(letter);
    else cfg.drives[letter] = expand_home(dir);
  }
  for (const std::string& pair : drive_pairs) {
    if (pair.size() < 2 || pair[1] != '=' || !std::isalpha(static_cast<unsigned char>(pair[0]))) {
      out = "marlo: --drive takes a letter and a directory, as in --drive B=/media/floppy (got '" + excerpt(pair) + "')\n";
      return 2;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pair[0])));
    std::string dir = pair.substr(2);
    if (dir.empty()) cfg.drives.erase(letter);
    else cfg.drives[letter] = expand_home(dir);
  }
  // The full-screen program looks for what was not set; a command needs neither.
  if (app.get_subcommands().empty()) {
    if (printer_opt->count() == 0) cfg.printer = default_printer();
    if (help_opt->count() == 0) cfg.help_install = default_help_install();
  }
  cfg.help_install = expand_home(cfg.help_install);
  cfg.trace = expand_home(cfg.trace);
  cfg.font = expand_home(cfg.font);
  cfg.workdir = expand_home(cfg.workdir);
  cfg.backup_dir = expand_home(cfg.backup_dir);
  if (!cfg.printer.empty() && cfg.printer[0] != '|') cfg.printer = expand_home(cfg.printer);
  return -1;
}

}  // namespace marlo
