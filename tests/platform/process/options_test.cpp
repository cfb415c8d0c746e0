// The configuration file and the command-line options.
#include "platform/process/options.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace marlo {
namespace {

namespace fs = std::filesystem;

// A home directory of its own, with the XDG variables pointing into it, and
// a PATH that holds only the programs a test puts there.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marlo-options-XXXXXX";
    home_ = mkdtemp(tmpl);
    fs::create_directories(home_ + "/bin");
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PATH"}) {
      const char* old = std::getenv(v);
      // nullopt keeps a variable that was unset apart from one that was empty, so TearDown can
      // unset it again instead of leaving it set to "".
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // The directory is still empty here, so an lp installed on the machine is not found and cannot
    // change the default printer.
    setenv("PATH", (home_ + "/bin").c_str(), 1);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(home_);
  }

  // Without a path this writes the file that load_config reads by default. Parent directories are
  // made as needed, and an earlier file at the same place is replaced.
  void write_ini(const std::string& text, const std::string& path = "") {
    std::string p = path.empty() ? home_ + "/.config/marlo/marlo.ini" : path;
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p) << text;
  }

  // Calls load_config with arguments laid out as main() gets them: {"--help"} becomes argc 2 and
  // three pointers, the last one null. The words are all in place before their addresses are
  // taken, since a growing vector would move them. The result is -1 when the program should go on,
  // 0 when it ends after help or version, and 2 after a mistake.
  int load(std::initializer_list<const char*> args, Config& cfg, std::string& out, const CommandHook& commands = {}) {
    std::vector<std::string> words{"marlo"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return load_config(static_cast<int>(words.size()), argv.data(), cfg, out, commands);
  }

  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OptionsTest, DefaultsWithoutFileOrOptions) {
  Config cfg;
  std::string out;
  EXPECT_EQ(load({}, cfg, out), -1) << out;
  EXPECT_EQ(cfg.access_code, "7QVZKDRT");
  EXPECT_EQ(cfg.com1, "/dev/ttyS0");
  EXPECT_EQ(cfg.com2, "/dev/ttyS1");
  EXPECT_EQ(cfg.printer, "");  // no lp installed
  EXPECT_EQ(cfg.trace, "");
  ASSERT_EQ(cfg.drives.size(), 2u);
  EXPECT_EQ(cfg.drives['A'], home_ + "/.local/share/marlo/A");
  EXPECT_EQ(cfg.drives['C'], home_);
  EXPECT_TRUE(cfg.args.empty());
  EXPECT_FALSE(cfg.window);  // the terminal
  EXPECT_EQ(cfg.font, "");
  EXPECT_EQ(cfg.esc_delay, 25);
  EXPECT_EQ(config_file_path(), home_ + "/.config/marlo/marlo.ini");

  setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
  // Paths in the XDG variables must be absolute. The relative one is passed over for ~/.config,
  // while the absolute data directory above moves drive A.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  Config xdg;
  EXPECT_EQ(load({}, xdg, out), -1);
  EXPECT_EQ(xdg.drives['A'], home_ + "/data/marlo/A");
  EXPECT_EQ(config_file_path(), home_ + "/.config/marlo/marlo.ini");
}

TEST_F(OptionsTest, PrinterDefaultsToLpWhenInstalled) {
  std::string lp = home_ + "/bin/lp";
  std::ofstream(lp) << "#!/bin/sh\ncat >/dev/null\n";
  chmod(lp.c_str(), 0755);
  Config cfg;
  std::string out;
  // The same empty arguments as in the defaults test, where the printer was ""; only the lp in the
  // PATH differs.
  EXPECT_EQ(load({}, cfg, out), -1);
  EXPECT_EQ(cfg.printer, "|lp");
  EXPECT_EQ(load({"--help"}, cfg, out), 0);
  EXPECT_NE(out.find("--printer PRINTER=|lp"), std::string::npos) << out;

  // A command prints nothing, so it does not look for the printer or the
  // help file; one set by the user is kept.
  CommandHook info = [](CLI::App& app) { app.add_subcommand("info", "")->allow_extras(); };
  Config cmd;
  // lp is still in the PATH, so an empty printer here means that the search was skipped, not that
  // it failed.
  EXPECT_EQ(load({"info"}, cmd, out, info), -1) << out;
  EXPECT_EQ(cmd.printer, "");
  EXPECT_EQ(cmd.help_install, "");
  Config given;
  EXPECT_EQ(load({"--printer", "|lp -d office", "info"}, given, out, info), -1) << out;
  EXPECT_EQ(given.printer, "|lp -d office");
}

TEST_F(OptionsTest, FileThenCommandLine) {
  write_ini(
      "# the bench laptop\n"
      "com1 = /dev/ttyUSB0\n"
      "com2 = \"/dev/ttyUSB1\"\n"
      "\n"
      "; blanks in a value are kept\n"
      "printer = |lp -d office\n"
      "access_code = SECRET12\n"
      "drive_b = ~/floppy\n"
      "drive_c =\n"
      "help_install = /opt/marlo/MARLO.HLP\n"
      "trace = ~/serial.log\n"
      "window = yes\n"
      "font = ~/fonts/vga.psf\n");
  Config cfg;
  std::string out;
  // The drive letter is given in lower case and ends up under 'D'. The bare word at the end is no
  // option and goes to cfg.args.
  ASSERT_EQ(load({"--com1", "/dev/ttyACM0", "--drive", "d=/mnt/d", "SECRET12"}, cfg, out), -1) << out;
  EXPECT_EQ(cfg.com1, "/dev/ttyACM0");  // the command line wins
  EXPECT_EQ(cfg.com2, "/dev/ttyUSB1");
  EXPECT_EQ(cfg.printer, "|lp -d office");
  EXPECT_EQ(cfg.access_code, "SECRET12");
  EXPECT_EQ(cfg.help_install, "/opt/marlo/MARLO.HLP");
  EXPECT_EQ(cfg.trace, home_ + "/serial.log");
  EXPECT_TRUE(cfg.window);
  EXPECT_EQ(cfg.font, home_ + "/fonts/vga.psf");
  EXPECT_EQ(cfg.drives['B'], home_ + "/floppy");
  EXPECT_EQ(cfg.drives['D'], "/mnt/d");
  // count() rather than [], which would add an empty entry for C.
  EXPECT_EQ(cfg.drives.count('C'), 0u);  // unmapped by the empty setting
  // Drives are merged letter by letter: A is named in neither place and keeps its default.
  EXPECT_EQ(cfg.drives['A'], home_ + "/.local/share/marlo/A");
  EXPECT_EQ(cfg.args, std::vector<std::string>{"SECRET12"});
}

TEST_F(OptionsTest, EveryFileKeyIsAnOption) {
  Config cfg;
  std::string out;
  // Values are given both after '=' and as the next word. --window takes none, so the word after
  // it is read as the next option.
  ASSERT_EQ(load({"--com2=/dev/ttyS5", "--printer", "report.txt", "--access_code", "ABC", "--help_install", "/x.hlp",
                  "--trace", "/tmp/t.log", "--window", "--font", "/f.ttf", "--esc_delay", "150", "--drive_b", "/media/b", "--drive", "A=/media/a", "first", "second"},
                 cfg, out),
            -1)
      << out;
  EXPECT_EQ(cfg.com2, "/dev/ttyS5");
  EXPECT_EQ(cfg.printer, "report.txt");
  EXPECT_EQ(cfg.access_code, "ABC");
  EXPECT_EQ(cfg.help_install, "/x.hlp");
  EXPECT_EQ(cfg.trace, "/tmp/t.log");
  EXPECT_TRUE(cfg.window);
  EXPECT_EQ(cfg.font, "/f.ttf");
  EXPECT_EQ(cfg.esc_delay, 150);
  // Both spellings fill the same map: --drive_b names the letter in the option, --drive in its
  // value, where it replaces the default of A.
  EXPECT_EQ(cfg.drives['B'], "/media/b");
  EXPECT_EQ(cfg.drives['A'], "/media/a");
  EXPECT_EQ(cfg.args, (std::vector<std::string>{"first", "second"}));
}

// The example settings file installed with the documentation names every
// setting, each line commented out: as it stands it changes nothing, and
// with every setting taken in it is read without a complaint.
TEST_F(OptionsTest, ExampleSettingsFileHasEverySetting) {
  std::ifstream in(std::string(MARLO_SOURCE_DIR) + "/data/marlo.ini");
  ASSERT_TRUE(in) << "data/marlo.ini";
  std::string taken_in;
  std::set<std::string> named;
  // Only a line of the form "# name = value" counts as a setting, with single blanks as shown;
  // other comment lines are passed over.
  const std::regex setting(R"(^# ([a-z0-9_]+) = (.*)$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, setting)) continue;
    named.insert(m[1]);
    // Dropping the first two characters takes the line in: "# com1 = /dev/ttyS0" becomes "com1 =
    // /dev/ttyS0".
    taken_in += line.substr(2) + "\n";
  }

  Config plain, as_is, every;
  std::string out;
  ASSERT_EQ(load({}, plain, out), -1) << out;
  ASSERT_EQ(load({"--config", MARLO_SOURCE_DIR "/data/marlo.ini"}, as_is, out), -1) << out;
  EXPECT_EQ(as_is.com1, plain.com1);
  EXPECT_EQ(as_is.drives, plain.drives);
  EXPECT_EQ(as_is.access_code, plain.access_code);
  write_ini(taken_in, home_ + "/every.ini");
  // An unknown key or a value that cannot be read would give 2 here, so -1 vouches for every line
  // taken in.
  ASSERT_EQ(load({"--config", (home_ + "/every.ini").c_str()}, every, out), -1) << out << taken_in;
  // One value is looked at to show that the settings really were read, not skipped as comments.
  EXPECT_EQ(every.printer, "|lp -d office");

  // Every option of --help that is also a setting.
  ASSERT_EQ(load({"--help"}, plain, out), 0);
  // Takes the long name from a help line that starts with blanks, with or without a short form
  // such as "-h," before it.
  const std::regex option(R"(^ +(?:-\w,)?--([a-z0-9_]+))");
  std::istringstream lines(out);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, option)) continue;
    const std::string name = m[1];
    // These are left out of the comparison: the example file need not name them.
    if (name == "help" || name == "version" || name == "config" || name == "recover") continue;
    ++options;
    // The help has one --drive for all letters, while the file has a key for each; drive_a stands
    // for them.
    if (name == "drive") EXPECT_TRUE(named.count("drive_a")) << "drive_a ... drive_z";
    else EXPECT_TRUE(named.count(name)) << name << " is not in data/marlo.ini";
  }
  // Without this a change in the layout of the help could leave the pattern matching nothing, and
  // the loop would pass having compared nothing.
  EXPECT_GE(options, 7) << out;
}

TEST_F(OptionsTest, ConfigOptionNamesAnotherFile) {
  write_ini("com1 = /dev/ttyUSB7\n", home_ + "/other.ini");
  Config cfg;
  std::string out;
  // No file is written at the default place, so the port can only come from the one named here.
  ASSERT_EQ(load({"--config", (home_ + "/other.ini").c_str()}, cfg, out), -1) << out;
  EXPECT_EQ(cfg.com1, "/dev/ttyUSB7");
}

TEST_F(OptionsTest, HelpAndVersionEndTheProgram) {
  Config cfg;
  std::string out;
  EXPECT_EQ(load({"--help"}, cfg, out), 0);
  EXPECT_NE(out.find("F12"), std::string::npos) << out;
  EXPECT_NE(out.find("F11"), std::string::npos);
  EXPECT_NE(out.find("--drive"), std::string::npos);
  EXPECT_NE(out.find("marlo.ini"), std::string::npos);
  EXPECT_EQ(out.find("7QVZKDRT"), std::string::npos);  // the access code is not shown
  // --drive_b is accepted all the same, as the test of every key shows; such options are just not
  // listed.
  EXPECT_EQ(out.find("--drive_q"), std::string::npos);  // nor 26 drive options
  EXPECT_EQ(load({"--version"}, cfg, out), 0);
  // rfind with position 0 looks only at the start, so the text has to begin with the program's
  // name.
  EXPECT_EQ(out.rfind("marlo ", 0), 0u) << out;
}

TEST_F(OptionsTest, MistakesAreReportedAndEndTheProgram) {
  struct Case {
    std::vector<const char*> args;
    std::string ini;
    const char* says;
  };
  // Each case gives its mistake in the arguments or in the file, and a piece of text that the
  // message must contain. For esc_delay both a word and a number that is too large are refused,
  // while 150 passes in the test above.
  for (const Case& c : std::vector<Case>{
           {{"--colour"}, "", "--colour"},
           {{"--drive", "B"}, "", "--drive"},
           {{"--drive", "1=/x"}, "", "--drive"},
           {{"--com1"}, "", "com1"},
           {{}, "baud = 9600\n", "baud"},
           {{"--esc-delay", "-1"}, "", "esc"},
           {{}, "esc_delay = soon\n", "esc_delay"},
           {{}, "esc_delay = 99999\n", "esc_delay"},
           {{"--config", "/nonexistent/marlo.ini"}, "", "/nonexistent/marlo.ini"},
       }) {
    if (!c.ini.empty()) write_ini(c.ini);
    std::vector<std::string> words{"marlo"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // Built by hand because load() takes an initializer_list, which cannot be made from a vector.
    // There is no null at the end here, so argv.size() is the argument count itself.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    Config cfg;
    std::string out;
    EXPECT_EQ(load_config(static_cast<int>(argv.size()), argv.data(), cfg, out), 2) << c.says;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // A bad file left behind would spoil the next case: "baud" would still be there when
    // --esc-delay is tried. Removing a file that was never written is no error.
    fs::remove(home_ + "/.config/marlo/marlo.ini");
  }
}

}  // namespace
}  // namespace marlo
