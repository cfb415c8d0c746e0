// The command processor and the equipment word.
#include "platform/process/host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace marlo {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marlo-shell-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* old = std::getenv("SHELL");
    if (old) saved_ = old;
    // The shell reads the test's input: give it none.
    saved_stdin_ = dup(0);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    close(null_fd);
  }
  void TearDown() override {
    dup2(saved_stdin_, 0);
    close(saved_stdin_);
    if (saved_) setenv("SHELL", saved_->c_str(), 1);
    else unsetenv("SHELL");
    fs::remove_all(dir_);
  }
  std::string script(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string dir_;
  std::optional<std::string> saved_;
  int saved_stdin_ = -1;
};

TEST_F(ShellTest, RunsTheUsersShellDirectly) {
  // A name no command line would survive: run as it stands, not through sh -c.
  fs::create_directories(dir_ + "/odd dir;$(x)");
  std::string shell = script("odd dir;$(x)/my shell", "echo ran > \"$(dirname \"$0\")/../ran\"\nexit 3\n");
  setenv("SHELL", shell.c_str(), 1);
  EXPECT_EQ(run_shell(), 3);
  EXPECT_TRUE(fs::exists(dir_ + "/ran"));
}

TEST_F(ShellTest, FallsBackToBinShWhenShellIsUnusable) {
  for (const char* shell : {"", "sh", "/nonexistent/shell"}) {
    setenv("SHELL", shell, 1);
    EXPECT_EQ(run_shell(), 0) << "'" << shell << "'";  // /bin/sh, with nothing to read, ends
  }
  unsetenv("SHELL");
  EXPECT_EQ(run_shell(), 0);
}

TEST(Equipment, SerialPortsAndFloppiesFromTheConfiguration) {
  Config cfg;
  cfg.com2 = "/dev/null";  // a character device that exists
  EXPECT_EQ(serial_port_count(cfg), 2);
  cfg.com2 = "/dev/marlo-no-such-port";
  EXPECT_EQ(serial_port_count(cfg), 1);

  cfg.drives = {{'A', "/tmp"}, {'C', "/root"}};
  EXPECT_EQ(floppy_count(cfg), 1);
  cfg.drives['B'] = "/media/b";
  EXPECT_EQ(floppy_count(cfg), 2);
}

}  // namespace
}  // namespace marlo
