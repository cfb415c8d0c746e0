// Command lines a user mistypes: each is said in the program's own words,
// naming what was expected, with exit status 2, and never in the wording of
// the option parser underneath. Also marlo help.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli_support.h"
#include "link/link_support.h"

namespace marlo::test {
namespace {

// Phrases of the option parser that a user must never meet.
const char* const parser_wording[] = {"The following argument", "were not expected", "required but received",
                                      "is required", "Could not convert", "not in {", "REQUIRED", "Print this help",
                                      "At Most", "At least", "Expected", "INI was"};

void expect_own_words(const std::string& text, const std::string& what) {
  for (const char* phrase : parser_wording) EXPECT_EQ(text.find(phrase), std::string::npos) << what << ": " << text;
}

// A help line names each value by what it is (FILE, DEVICE, MS), never by
// the parser's type ("TEXT", "INT in [0 - 2000]"); TEXT is the name of the
// text file export writes and import reads.
void expect_own_value_names(const std::string& help, const std::string& what) {
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(std::regex_search(line, std::regex("\\b(INT|UINT|FLOAT|NUMBER)\\b| in \\["))) << what << ": " << line;
    if (line.find("text file") == std::string::npos && line.find("Usage: marlo import ") == std::string::npos) {
      EXPECT_EQ(line.find(" TEXT"), std::string::npos) << what << ": " << line;
    }
  }
}

std::string joined(const std::vector<std::string>& args) {
  std::string s = "marlo";
  for (const std::string& a : args) s += " " + a;
  return s;
}

TEST(Usage, EveryMistakeIsSaidInTheProgramsOwnWords) {
  const std::string none;  // standard input a pipe: no terminal for the full screen
  struct Case {
    std::vector<std::string> args;
    std::string first_line;  // the start of the first line on stderr
  } cases[] = {
      // A misspelt command, wherever the options stand.
      {{"exprot", "X.F14", "-o", "x.toml"}, "marlo: 'exprot' is not a command; did you mean 'export'?"},
      {{"--com1", "/dev/ttyUSB0", "imprt", "x.toml", "-o", "X"}, "marlo: 'imprt' is not a command; did you mean 'import'?"},
      {{"bogusword"}, "marlo: 'bogusword' is not a command (the commands: info, diff, export,"},
      // A misspelt option.
      {{"info", "--jsno", "X.F14"}, "marlo: info: --jsno is not an option of info; did you mean --json?"},
      {{"--comm1", "/dev/ttyUSB0"}, "marlo: --comm1 is not an option of marlo; did you mean --com1?"},
      {{"info", "-o", "x", "X.F14"}, "marlo: info: -o is not an option of info (marlo info --help lists them)"},
      {{"--bogus"}, "marlo: --bogus is not an option of marlo (marlo --help lists them)"},
      // ... also where the file it takes is missing too: the misspelling is the mistake to say.
      {{"info", "--jsno"}, "marlo: info: --jsno is not an option of info; did you mean --json?"},
      {{"import-csv", "--strcit", "a.csv"}, "marlo: import-csv: --strcit is not an option of import-csv; did you mean --strict?"},
      // An option of the command before it: the line that puts it right.
      {{"-q", "info", "X.F14"}, "marlo: -q is an option of info and goes after it: marlo info -q X.F14"},
      {{"--json", "diff", "A.F14", "B.F14"}, "marlo: --json is an option of diff and goes after it: marlo diff --json A.F14 B.F14"},
      {{"-o", "x.toml", "export", "X.F14"}, "marlo: -o is an option of export and goes after it: marlo export -o x.toml X.F14\n"},
      {{"--ext", ".F14", "info", "-"}, "marlo: --ext is an option of info and goes after it: marlo info --ext .F14 -\n"},
      {{"--ext=.F14", "info", "-"}, "marlo: --ext is an option of info and goes after it: marlo info --ext=.F14 -\n"},
      // ... and one of the program's after the command.
      {{"write", "-p", "COM1", "--com1", "/dev/ttyUSB0", "X.F14"},
       "marlo: --com1 is an option of marlo and goes before the command: marlo --com1 /dev/ttyUSB0 write -p COM1 X.F14\n"},
      {{"info", "--config=m.ini", "X.F14"},
       "marlo: --config is an option of marlo and goes before the command: marlo --config=m.ini info X.F14\n"},
      // Missing, one too many, a value that is none.
      {{"info"}, "marlo: info: FILE is missing: data file (- for standard input)"},
      {{"info", "A.F14", "B.F14"}, "marlo: info: 1 FILE (data file (- for standard input)) is taken, not 2"},
      {{"diff", "A.F14"}, "marlo: diff: 2 FILES (the two data files A B"},
      {{"import", "x.toml"}, "marlo: import: -o FILE is missing: data file to write"},
      // Every command that makes a data file writes it where -o says, never over its input unasked.
      {{"import-csv", "a.csv", "X.F14"}, "marlo: import-csv: -o FILE is missing: data file to write (FILE itself writes over it"},
      {{"info", "X.F14", "--ext"}, "marlo: info: --ext EXT needs its value"},
      {{"ports", "X"}, "marlo: ports: 'X' was not expected: ports takes no file names"},
      {{"import-csv", "--first-location", "abc", "a.csv", "X.F14"},
       "marlo: import-csv: --first-location N takes a whole number, not 'abc'"},
      {{"--esc-delay", "5000"}, "marlo: --esc_delay MS is a whole number from 0 to 2000, not '5000'"},
      {{"--esc-delay", "abc"}, "marlo: --esc_delay MS is a whole number from 0 to 2000, not 'abc'"},
      {{"info", "--json=x", "X.F14"}, "marlo: info: --json takes no value (or yes or no), not 'x'"},
      {{"read", "--port", "COM1", "-o", "x", "-o", "y"}, "marlo: read: -o FILE|DIR is given more than once"},
      {{"export-csv", "X.F14", "--format", "tsv"}, "marlo: export-csv: --format FORMAT is marlo or chirp, not 'tsv'"},
      {{"completion", "fish"}, "marlo: completion: SHELL is bash or zsh, not 'fish'"},
      {{"help", "exprot"}, "marlo: help: 'exprot' is not a command; did you mean 'export'? (the commands:"},
  };
  for (const Case& c : cases) {
    const Ran r = run_marlo(c.args, &none);
    EXPECT_EQ(r.status, 2) << joined(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, "") << joined(c.args);
    EXPECT_EQ(r.err.rfind(c.first_line, 0), 0u) << joined(c.args) << ":\n" << r.err;
    expect_own_words(r.err, joined(c.args));
  }
}

TEST(Usage, HelpIsACommandAndItsLinesAreTheProgramsOwn) {
  const Ran top = run_marlo({"help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(top.out, run_marlo({"--help"}).out);
  expect_own_value_names(top.out, "marlo --help");
  EXPECT_NE(top.out.find("--esc_delay,--esc-delay MS=25\n"), std::string::npos) << top.out;
  for (const char* cmd : {"info", "diff", "export", "import", "export-csv", "import-csv", "read", "write", "verify",
                          "ports", "report", "new", "completion", "help"}) {
    const Ran help = run_marlo({"help", cmd});
    EXPECT_EQ(help.status, 0) << cmd;
    EXPECT_EQ(help.out, run_marlo({cmd, "--help"}).out) << cmd;
    EXPECT_NE(help.out.find(std::string("Usage: marlo ") + cmd), std::string::npos) << cmd;
    expect_own_words(help.out, cmd);
    expect_own_value_names(help.out, cmd);
  }
}

}  // namespace
}  // namespace marlo::test
