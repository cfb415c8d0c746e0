// The real program's terminal handling in tmux: a window too small for the
// picture, and the terminal given back when the program is killed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string sh(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string q(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// A tmux server of its own with one pane running a plain shell in a fresh
// home directory.
class Pane {
 public:
  Pane(int cols, int rows) {
    char tmpl[] = "/tmp/marlo-e2e-platform-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    fs::create_directories(dir_ / "home");
    conf_ = dir_ / "tmux.conf";
    std::ofstream(conf_) << "set -g status off\nset -g default-terminal screen-256color\nset -sg escape-time 0\n";
    socket_ = "marlo-e2e-platform-" + std::to_string(::getpid());
    std::string shell = "env -i HOME=" + q((dir_ / "home").string()) +
                        " PATH=/usr/local/bin:/usr/bin:/bin SHELL=/bin/sh TERM=screen-256color PS1='e2e$ ' /bin/sh";
    int status = -1;
    tmux("new-session -d -s p -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
             q(dir_.string()) + " " + q(shell),
         &status);
    started_ = status == 0 && wait_for("e2e$");
  }
  ~Pane() {
    tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string tmux(const std::string& args, int* status = nullptr) {
    return sh("tmux -L " + socket_ + " -f " + q(conf_.string()) + " " + args, status);
  }
  std::string screen() { return tmux("capture-pane -p -t p"); }
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void keys(const std::string& k) { tmux("send-keys -t p " + k); }
  // Starts the program from the pane's shell; its process id is written
  // to a file so that the test can signal it.
  void start_marlo() {
    keys(q("sh -c 'echo $$ > " + (dir_ / "pid").string() + "; exec \"$0\"' " + std::string(MARLO_BINARY)) +
         " Enter");
  }
  pid_t marlo_pid() {
    for (int i = 0; i < 100; ++i) {
      std::ifstream f(dir_ / "pid");
      pid_t pid = 0;
      if (f >> pid && pid > 0) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  bool started() const { return started_; }

 private:
  fs::path dir_, conf_;
  std::string socket_;
  bool started_ = false;
};

bool have_tmux() {
  int status = -1;
  sh("tmux -V", &status);
  return status == 0;
}

TEST(PlatformInTmux, SmallWindowAsksForALargerOneAndThePictureComesBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Pane p(70, 20);
  ASSERT_TRUE(p.started()) << p.screen();
  p.start_marlo();
  ASSERT_TRUE(p.wait_for("This window is 70 x 20.")) << p.screen();
  EXPECT_TRUE(p.wait_for("Please make it at least 80 x 25.")) << p.screen();
  p.tmux("resize-window -t p -x 80 -y 25");
  ASSERT_TRUE(p.wait_for("MARLO RADIO PROGRAMMING SOFTWARE")) << p.screen();
  EXPECT_EQ(p.screen().find("This window is"), std::string::npos) << p.screen();
  p.keys("Enter");  // the keys still work
  EXPECT_TRUE(p.wait_for("Alt:Goto Menu")) << p.screen();
}

TEST(PlatformInTmux, KilledProgramGivesTheTerminalBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Pane p(80, 25);
    ASSERT_TRUE(p.started()) << p.screen();
    p.start_marlo();
    ASSERT_TRUE(p.wait_for("Hit any key to start.")) << p.screen();
    EXPECT_EQ(p.tmux("display -p -t p '#{alternate_on}'"), "1\n");
    pid_t pid = p.marlo_pid();
    ASSERT_GT(pid, 0);
    ::kill(pid, sig);
    // The shell takes commands again: normal screen, cursor shown, line
    // editing and echo on.
    p.keys(q("echo back-$((6*7)); stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' | sed 's/^/mode:/'") +
           " Enter");
    ASSERT_TRUE(p.wait_for("back-42")) << "signal " << sig << "\n" << p.screen();
    std::string s = p.screen();
    EXPECT_NE(s.find("mode:icanon"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_NE(s.find("mode:echo"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_EQ(s.find("Hit any key"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_EQ(p.tmux("display -p -t p '#{alternate_on} #{cursor_flag}'"), "0 1\n") << "signal " << sig;
  }
}

}  // namespace
