// Any bytes as marlo.ini: the reader either takes the file or names what is
// wrong in one message, and a configuration it took, written out again as
// settings, reads back to the same configuration.
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "platform/process/config.h"
#include "platform/process/options.h"
#include "platform/printer/printer.h"

using namespace marlo;

namespace {

int load(const std::string& file, Config& cfg, std::string& out) {
  std::string opt = "--config", path = file;
  char prog[] = "marlo";
  char* argv[] = {prog, opt.data(), path.data(), nullptr};
  return load_config(3, argv, cfg, out);
}

void write(const std::string& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string quoted(const std::string& v) { return "\"" + v + "\""; }

// The settings file that gives cfg: every value in quotes, so blanks at its
// ends stay; a default drive that cfg lacks is set to nothing.
std::string settings_of(const Config& cfg) {
  std::string s;
  s += "access_code = " + quoted(cfg.access_code) + "\n";
  s += "com1 = " + quoted(cfg.com1) + "\n";
  s += "com2 = " + quoted(cfg.com2) + "\n";
  s += "printer = " + quoted(cfg.printer) + "\n";
  s += "help_install = " + quoted(cfg.help_install) + "\n";
  s += "trace = " + quoted(cfg.trace) + "\n";
  for (char l = 'A'; l <= 'Z'; ++l) {
    auto it = cfg.drives.find(l);
    s += std::string("drive_") + static_cast<char>(l - 'A' + 'a') + " = " +
         quoted(it == cfg.drives.end() ? std::string() : it->second) + "\n";
  }
  return s;
}

bool same(const Config& a, const Config& b) {
  return a.access_code == b.access_code && a.com1 == b.com1 && a.com2 == b.com2 && a.printer == b.printer &&
         a.help_install == b.help_install && a.trace == b.trace && a.drives == b.drives;
}

}  // namespace

FUZZ_TARGET(config) {
  static const std::string file = fuzz::scratch_dir() + "/marlo.ini";
  static const std::string file2 = fuzz::scratch_dir() + "/again.ini";
  write(file, std::string(reinterpret_cast<const char*>(data), size));
  Config cfg;
  std::string out;
  const int rc = load(file, cfg, out);
  FUZZ_CHECK(rc == -1 || rc == 2);
  if (rc == 2) {
    FUZZ_CHECK(out.rfind("marlo: ", 0) == 0);
    FUZZ_CHECK(!out.empty() && out.back() == '\n');
    return 0;
  }
  FUZZ_CHECK(out.empty());
  for (const auto& [letter, dir] : cfg.drives) {
    FUZZ_CHECK(letter >= 'A' && letter <= 'Z');
    FUZZ_CHECK(!dir.empty());
  }
  if (!cfg.printer.empty() && cfg.printer[0] == '|') {
    // One word of the command, or nothing.
    const std::string program = printer_command_program(cfg.printer);
    FUZZ_CHECK(program.find_first_of(" \t") == std::string::npos);
    FUZZ_CHECK(cfg.printer.find(program) != std::string::npos);
  }

  // A value that cannot be put in quotes on a line of its own has no
  // settings form; everything else must come back as it was.
  std::string text = settings_of(cfg);
  for (const std::string* v : {&cfg.access_code, &cfg.com1, &cfg.com2, &cfg.printer, &cfg.help_install, &cfg.trace})
    if (v->find_first_of("\n") != std::string::npos) return 0;
  for (const auto& d : cfg.drives)
    if (d.second.find_first_of("\n") != std::string::npos) return 0;
  write(file2, text);
  Config back;
  std::string out2;
  FUZZ_CHECK(load(file2, back, out2) == -1);
  FUZZ_CHECK(same(back, cfg));
  return 0;
}
