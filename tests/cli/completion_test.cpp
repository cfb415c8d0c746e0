// The completion, the help and the manual pages, each checked against the
// options the program really has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli_support.h"
#include "link/link_support.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;
using Words = std::set<std::string>;

// Both tests that loop over every command take it from here. The first completion test compares
// this list with marlo --help as a set, so a command added to or dropped from the program fails
// there until the list follows.
const std::vector<std::string> commands{"info", "diff",  "export", "import", "export-csv", "import-csv", "read",
                                        "write", "verify", "ports", "report", "new", "completion", "help"};


// The options a --help lists: "  -o,--output TEXT ..." gives -o and --output.
Words help_options(const std::string& help) {
  Words out;
  bool in_options = false;
  // Matched against the whole piece, so a piece that is not one or two dashes and then a name is
  // left out of the set.
  static const std::regex name("^-{1,2}[A-Za-z0-9][A-Za-z0-9_-]*");
  for (const std::string& line : lines_of(help)) {
    // A blank line or another heading ends the section. Emptiness is tested first because back()
    // on an empty string is undefined.
    if (line == "Options:") in_options = true;
    else if (line.empty() || line.back() == ':') in_options = line == "Options:";
    // rfind at position 0 is a prefix test. A wrapped description, indented deeper, has a space
    // where the dash must be and is skipped.
    if (!in_options || line.rfind("  -", 0) != 0) continue;
    // For "  -o,--output TEXT" the search from 2 stops at the space at 13, and 13 - 2 = 11
    // characters give "-o,--output". With neither space nor '=' the rest of the line is taken.
    std::string first = line.substr(2, line.find_first_of(" =", 2) - 2);
    std::stringstream names(first);
    for (std::string n; std::getline(names, n, ',');)
      if (std::regex_match(n, name)) out.insert(n);
  }
  return out;
}

// The subcommands marlo --help lists.
Words help_commands(const std::string& help) {
  Words out;
  bool in = false;
  for (const std::string& line : lines_of(help)) {
    // The list runs until the first line not indented by two spaces, a blank one included. "  info
    // ..." gives the four characters from 2 up to the space at 6.
    if (line == "Subcommands:") in = true;
    else if (in && line.rfind("  ", 0) == 0) out.insert(line.substr(2, line.find(' ', 2) - 2));
    else if (in) in = false;
  }
  return out;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = temp_path("completion.bash");
    // The temporary stream closes at the end of this statement, so the script is whole on disk
    // before bash sources it.
    std::ofstream(script_) << run_marlo({"completion", "bash"}).out;
  }
  // What bash completes for the words of a command line (the last is the one being typed).
  Words complete(const std::vector<std::string>& words) {
    // Stands in for what bash sets up on a Tab. The single quotes keep an empty last word, or one
    // with a space such as "Full 160", as one array element; a word must not hold a single quote
    // itself.
    std::string line = "source '" + script_ + "'; COMP_WORDS=(";
    for (const std::string& w : words) line += "'" + w + "' ";
    // COMP_CWORD is the index of the last word, 2 for three words, so words must not be empty. One
    // reply a line keeps replies with spaces whole; no replies print one blank line, dropped
    // below.
    line += "); COMP_CWORD=" + std::to_string(words.size() - 1) + "; _marlo; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const Ran r = run_program({"bash", "--norc", "-c", line});
    EXPECT_EQ(r.status, 0) << r.err;
    // The exit status is that of the final printf, so an error inside the script or _marlo shows
    // only here.
    EXPECT_EQ(r.err, "");
    Words out;
    for (const std::string& w : lines_of(r.out))
      if (!w.empty()) out.insert(w);
    return out;
  }
  std::string script_;
};

TEST_F(Completion, OffersExactlyTheCommandsAndOptionsOfTheHelp) {
  const std::string top = run_marlo({"--help"}).out;
  EXPECT_EQ(complete({MARLO_BIN, ""}), help_commands(top));
  EXPECT_EQ(help_commands(top), Words(commands.begin(), commands.end()));
  EXPECT_EQ(complete({MARLO_BIN, "-"}), help_options(top));
  for (const std::string& cmd : commands) {
    const Words help = help_options(run_marlo({cmd, "--help"}).out);
    // Without this, a help that parsed to nothing would agree with a completion that offers
    // nothing.
    EXPECT_FALSE(help.empty()) << cmd;
    EXPECT_EQ(complete({MARLO_BIN, cmd, "-"}), help) << cmd;
    // After global options and their values as well.
    EXPECT_EQ(complete({MARLO_BIN, "--com1", "/dev/ttyS0", "--recover", cmd, "x", "-"}), help) << cmd;
  }
  EXPECT_EQ(complete({MARLO_BIN, "completion", ""}), Words({"bash", "zsh"}));
  EXPECT_EQ(complete({MARLO_BIN, "info", "--ext", ".F1"}), Words({".F12", ".F13", ".F14"}));
  EXPECT_EQ(complete({MARLO_BIN, "info", "--model", "Full 160"}),
            Words({"Full 160ch UHF", "Full 160ch VHF Hi", "Full 160ch VHF Low"}));
}

// COM1, COM2 and every device and by-id name that marlo ports lists.
TEST_F(Completion, PortsAreWhatMarloPortsLists) {
  Words expected{"COM1", "COM2"};
  for (const std::string& line : lines_of(run_marlo({"ports"}).out)) {
    std::istringstream words(line);
    std::string first;
    // A successful read means first is not empty, so first[0] is valid. Lines that do not begin
    // with a path are passed over.
    if (words >> first && first[0] == '/') expected.insert(first);
  }
  for (const char* cmd : {"read", "write", "verify"}) {
    EXPECT_EQ(complete({MARLO_BIN, cmd, "--port", ""}), expected) << cmd;
    EXPECT_EQ(complete({MARLO_BIN, cmd, "-p", ""}), expected) << cmd;
  }
  // The global option, before any command, completes to the same ports.
  EXPECT_EQ(complete({MARLO_BIN, "--com1", ""}), expected);
}

// The completion the build makes (and installs) is the program's own.
TEST_F(Completion, TheBuiltScriptIsTheGeneratedOne) {
  const std::string made = run_marlo({"completion", "bash"}).out;
  EXPECT_EQ(slurp(MARLO_BUILD_DIR "/marlo-completion.bash"), made);
  // zsh takes the same through its support for bash completions.
  const std::string zsh = run_marlo({"completion", "zsh"}).out;
  EXPECT_NE(zsh.find(made), std::string::npos);
  const std::string file = fs::path(script_).parent_path().string() + "/completion.zsh";
  std::ofstream(file) << zsh;
  // compinit has to run before the script is sourced, since it sets up _comps, the table from
  // command to completion function that is printed here. -f keeps the user's startup files out and
  // -D writes no dump file.
  const Ran r = run_program({"zsh", "-f", "-c", "autoload -U compinit && compinit -u -D && source '" + file +
                                                    "' && print -r -- ${_comps[marlo]}"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("_bash_complete"), std::string::npos) << r.out << r.err;
}

TEST(Help, EveryCommandsHelpEndsWithOneOrTwoExamples) {
  for (const std::string& cmd : commands) {
    const std::vector<std::string> lines = lines_of(run_marlo({cmd, "--help"}).out);
    auto at = std::find(lines.begin(), lines.end(), "Examples:");
    // Fatal, because at + 1 below is not valid when the heading is missing.
    ASSERT_NE(at, lines.end()) << cmd;
    // Counts every line after the heading: a heading at index 10 of 12 lines gives 1. The examples
    // must therefore be the last thing in the help.
    const long examples = lines.end() - at - 1;
    EXPECT_TRUE(examples == 1 || examples == 2) << cmd;
    for (auto it = at + 1; it != lines.end(); ++it)
      EXPECT_TRUE(it->starts_with("  ") && it->find("marlo " + cmd) != std::string::npos) << cmd << ": " << *it;
  }
}

// ---- the manual pages ------------------------------------------------------

#ifdef MARLO_MANPAGE_DIR
// The page as a terminal shows it, without bold and underline.
std::string rendered(const std::string& page) {
  // The status sh returns is that of col, the last in the pipe; groff's own is checked in
  // RenderWithoutWarnings.
  const Ran r = run_program({"sh", "-c", "groff -man -Tascii -P-c -P-b -P-u '" + page + "' | col -b"});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(ManPages, RenderWithoutWarnings) {
  for (const char* page : {"marlo.1", "marlo-radio-sim.1"}) {
    const Ran r = run_program({"groff", "-ww", "-z", "-man", std::string(MARLO_MANPAGE_DIR "/") + page});
    EXPECT_EQ(r.status, 0) << page;
    // groff can warn and still exit with 0, so its error output must be empty too.
    EXPECT_EQ(r.err, "") << page;
  }
}

// Every command and option of the help is in the page, and every setting.
TEST(ManPages, DescribeEveryCommandAndOption) {
  const std::string page = rendered(MARLO_MANPAGE_DIR "/marlo.1");
  const std::string top = run_marlo({"--help"}).out;
  for (const std::string& option : help_options(top)) EXPECT_NE(page.find(option), std::string::npos) << option;
  for (const std::string& cmd : help_commands(top)) {
    // The seven spaces ask for the command at the page's text indent, so the same word in the
    // middle of a sentence does not count.
    EXPECT_NE(page.find("       " + cmd + " "), std::string::npos) << cmd;
    for (const std::string& option : help_options(run_marlo({cmd, "--help"}).out))
      EXPECT_NE(page.find(option), std::string::npos) << cmd << " " << option;
  }
  for (const char* key : {"drive_a", "com1", "com2", "printer", "help_install", "trace", "access_code", "backup_dir"})
    EXPECT_NE(page.find(key), std::string::npos) << key;
  for (const char* section : {"COMMANDS", "CONFIGURATION", "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "KEYS"})
    EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;

  const std::string sim = rendered(MARLO_MANPAGE_DIR "/marlo-radio-sim.1");
  for (const std::string& option : help_options(run_program({MARLO_RADIO_SIM, "--help"}).out))
    EXPECT_NE(sim.find(option), std::string::npos) << option;
}
#endif

}  // namespace
}  // namespace marlo::test
