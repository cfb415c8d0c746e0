// The printer: readiness, files appended, commands run and stopped.
#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process/config.h"
#include "platform/process_watch.h"

namespace marlo {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marlo-printer-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // A printer command that keeps what it is sent in the file it is given.
    save_ = dir_ + "/save.sh";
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

PrintResult run(const std::string& setting, const std::string& bytes, std::string* why = nullptr) {
  return printer_run(setting, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

TEST_F(PrinterTest, FileRunsAreAppended) {
  std::string path = dir_ + "/report.txt";
  for (const char* text : {"first\n\r\f", "second\n\r\f"}) EXPECT_EQ(run(path, text), PrintResult::ok);
  EXPECT_EQ(slurp(path), "first\n\r\fsecond\n\r\f");
}

TEST_F(PrinterTest, CommandIsRunByTheShellWithTheBytesOnItsInput) {
  // Quotes, options and pipes work as in a shell.
  std::string out = dir_ + "/out put.txt";
  std::string bytes = "LINE\n\r\xb3\xc4\x0c";
  bytes.push_back('\0');
  // More than a pipe holds, so that the bytes go in several steps.
  bytes += std::string(300000, 'x');
  EXPECT_EQ(run("|  cat -u | " + save_ + " '" + out + "'  ", bytes), PrintResult::ok);
  EXPECT_EQ(slurp(out), bytes);
  struct Case {
    const char* setting;
    const char* program;
  };
  for (const Case& c : std::vector<Case>{
           {"|lp  -d\toffice ", "lp"},
           {"| /usr/bin/lpr -P x", "/usr/bin/lpr"},
           {"|lp|tee x", "lp"},
           {"|\"lp\" -d office", ""},       // the shell takes it apart first
           {"|LANG=C lp", ""},
           {"|(cd /tmp; lp)", ""},
           {"|exec lp", ""},
           {"|   ", ""},
       }) {
    EXPECT_EQ(printer_command_program(c.setting), c.program) << c.setting;
  }
}

TEST_F(PrinterTest, FailingCommandIsReportedAndDoesNotEndTheProgram) {
  std::string why;
  // Takes nothing: the bytes cannot be delivered.
  EXPECT_EQ(run("|/bin/true", std::string(1 << 22, 'x'), &why), PrintResult::failed);
  EXPECT_EQ(why, "true: took only part of the output");
  EXPECT_EQ(run("|/bin/false", "x", &why), PrintResult::failed);
  EXPECT_EQ(why, "false ended with status 1");
  EXPECT_EQ(run("|kill -9 $$", "x", &why), PrintResult::failed);
  EXPECT_EQ(why, "kill ended by signal 9");
  // The reason in screen characters: the lines of the error output joined,
  // typographic quotes as quotes, anything else beyond ASCII as '?'.
  EXPECT_EQ(run("|printf '\\342\\200\\230x\\342\\200\\231 \\303\\244 \\342\\200\\234y\\342\\200\\235\\n\\tnext\\033[2J line\\n' >&2; exit 2",
                "x", &why),
            PrintResult::failed);
  EXPECT_EQ(why, "'x' ? \"y\" next [2J line");
  EXPECT_EQ(run("|marlo-no-such-printer-command", "x", &why), PrintResult::not_ready);
  EXPECT_EQ(run(dir_ + "/no/such/dir/x.txt", "x", &why), PrintResult::not_ready);
}

TEST_F(PrinterTest, StopEndsTheCommandAndWhatItStarted) {
  const std::string pid_file = dir_ + "/pid";
  PrintJob job;
  const std::string bytes = "x";
  // A pipe of two commands that never end; the second one tells its pid.
  job.start("|cat >/dev/null | sh -c 'echo $$ > " + pid_file + "; exec sleep 1000'",
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(job.running());
  // Sends the byte; the command is then waited for, and it does not end.
  pollfd p{job.wait_fd(), job.wait_events(), 0};
  ASSERT_EQ(::poll(&p, 1, 30000), 1);
  job.step();
  ASSERT_TRUE(job.running());
  p = pollfd{job.wait_fd(), job.wait_events(), 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  // The sleeping command has started once it has told its pid.
  const int pid = test::pid_written(pid_file);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
  job.stop();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.result(), PrintResult::stopped);
  EXPECT_TRUE(test::process_ended(pid));
}

}  // namespace
}  // namespace marlo
