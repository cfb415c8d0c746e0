/*
 * Checks that a printer setting is either a path, whose file is appended to, or a command after
 * '|', which gets the bytes on its standard input. A setting is tried for readiness first, then
 * output goes through a PrinterSink in the order open, put or write, close. Results are read back
 * only after close(), and failures show as false from whichever of these calls meets them. Each
 * test works in a fresh directory that the fixture makes and removes.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/config.h"

namespace marlo {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/marlo-printer-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // A printer command that keeps what it is sent in the file it is given.
    save_ = dir_ + "/save.sh";
    // The unnamed stream closes at the end of this statement. A script still open for writing
    // could not be executed.
    std::ofstream(save_) << "#!/bin/sh\ncat > \"$1\"\n";
    chmod(save_.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::string dir_, save_;
};

TEST_F(PrinterTest, ReadyWhenTheCommandIsFoundOrThePathCanBeWritten) {
  struct Case {
    std::string setting;
    int ready;
  };
  for (const Case& c : std::vector<Case>{
           {"", -1},
           {"|", -1},
           {"|sh", 1},                               // found in PATH
           {"|/bin/cat -u", 1},                      // a path with arguments
           {"|marlo-no-such-printer-command", -1},   // not installed
           {"|" + dir_ + "/missing.sh", -1},
           {dir_ + "/report.txt", 1},                // a new file in a directory that takes it
           {dir_ + "/no/such/dir/report.txt", -1},
           {dir_, -1},                               // a directory is no printer
           {"/dev/null", 1},                         // a device that opens
       }) {
    EXPECT_EQ(printer_ready(c.setting), c.ready) << "'" << c.setting << "'";
  }
  config().printer = "|sh";
  EXPECT_EQ(platform_printer_ready(), 1);
  config().printer = "";
  EXPECT_EQ(platform_printer_ready(), -1);
}

TEST_F(PrinterTest, FileRunsAreAppended) {
  std::string path = dir_ + "/report.txt";
  // Each text gets a sink of its own: an open that truncated would leave only the second one.
  for (const char* text : {"first\n\r\f", "second\n\r\f"}) {
    PrinterSink p;
    ASSERT_TRUE(p.open(path));
    for (const char* c = text; *c; ++c) EXPECT_TRUE(p.put(static_cast<uint8_t>(*c)));
    EXPECT_TRUE(p.close());
  }
  EXPECT_EQ(slurp(path), "first\n\r\fsecond\n\r\f");
}

TEST_F(PrinterTest, CommandGetsTheBytesOnItsInputWithoutAShell) {
  // The setting is split into words; nothing in it is interpreted.
  std::string out = dir_ + "/out$(id);`x`|y.txt";
  PrinterSink p;
  // A shell would run id and x and cut the name at ';' and '|'. The file read back below exists
  // under this exact name only if the word arrives untouched.
  ASSERT_TRUE(p.open("|" + save_ + " " + out));
  std::string bytes = "LINE\n\r\xb3\xc4\x0c";
  bytes.push_back('\0');
  EXPECT_TRUE(p.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(slurp(out), bytes);
  EXPECT_EQ(printer_command_words("|lp  -d\toffice "), (std::vector<std::string>{"lp", "-d", "office"}));
}

TEST_F(PrinterTest, FailingCommandIsReportedAndDoesNotEndTheProgram) {
  PrinterSink quits;  // takes nothing: the bytes cannot be delivered
  ASSERT_TRUE(quits.open("|/bin/true"));
  // Up to four writes of 1 MiB, far more than a pipe holds, so one must fail even if the command
  // has not yet exited at the first.
  std::string lots(1 << 20, 'x');
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) ok = quits.write(reinterpret_cast<const uint8_t*>(lots.data()), lots.size());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(quits.close());

  PrinterSink fails;
  ASSERT_TRUE(fails.open("|/bin/false"));
  // Nothing was written, so only the exit status, seen at close(), can tell of the failure.
  EXPECT_FALSE(fails.close());

  PrinterSink missing;
  EXPECT_FALSE(missing.open("|marlo-no-such-printer-command"));
  EXPECT_FALSE(missing.open(dir_ + "/no/such/dir/x.txt"));
  EXPECT_FALSE(missing.write(reinterpret_cast<const uint8_t*>("x"), 1));
}

}  // namespace
}  // namespace marlo
