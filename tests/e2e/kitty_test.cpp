// The real program in a terminal that speaks the kitty keyboard protocol,
// with real key press and release events: kitty on a virtual X display,
// keys pressed and released through the X server, the screen read back
// through kitty's remote control. Alt tapped alone and Ctrl held reach the
// program as they did on the PC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

bool on_path(const std::string& program) {
  int status = -1;
  run("command -v " + program + " >/dev/null", &status);
  return status == 0;
}

// A program started by the test in a process group of its own, given its
// environment, its output going to a file; ended with the object.
class Child {
 public:
  // extra_fd: a descriptor of the test's that the program gets as fd 3.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log,
        const fs::path& dir, int extra_fd = -1) {
    std::vector<char*> args, envp;
    std::vector<std::string> a = argv, e = env;
    for (auto& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      int null_in = ::open("/dev/null", O_RDONLY);
      ::dup2(null_in, 0);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      if (extra_fd == 3) ::fcntl(3, F_SETFD, 0);
      else if (extra_fd >= 0) ::dup2(extra_fd, 3);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execvpe(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
    if (out >= 0) ::close(out);
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // True while the program runs.
  bool running() {
    if (pid_ <= 0) return false;
    int status;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    if (!poll_until([&] { return !running(); }, std::chrono::seconds(10))) {
      ::kill(-pid_, SIGKILL);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Rows of the screen text, one string each.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at <= text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    rows.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return rows;
}

TEST(KittyKeyboard, AltTappedAloneAndCtrlHeldAsOnThePc) {
  for (const char* program : {"Xvfb", "kitty", "xdotool"})
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
  Fresh f;

  // A virtual X display on a number the server finds free itself.
  int pipe_fds[2];
  ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  Child xvfb({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
             {"PATH=/usr/local/bin:/usr/bin:/bin"}, f.work / "xvfb.log", f.work, pipe_fds[1]);
  ::close(pipe_fds[1]);
  std::string display_number;
  poll_until([&] {
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      char buf[16];
      ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
      if (n > 0) display_number.append(buf, static_cast<size_t>(n));
      if (n == 0) return true;  // the server gave up
    }
    return display_number.find('\n') != std::string::npos;
  });
  ::close(pipe_fds[0]);
  if (display_number.find('\n') == std::string::npos)
    GTEST_SKIP() << "no display server could start here: " << read_file(f.work / "xvfb.log");
  display_number.pop_back();
  const std::string display = ":" + display_number;

  // kitty with remote control on a socket of the fresh directory, running
  // the program in the fresh current directory.
  const std::string sock = (f.work / "kitty.sock").string();
  Child kitty({"kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", "unix:" + sock, "-o",
               "initial_window_width=100c", "-o", "initial_window_height=30c", "-o", "remember_window_size=no", "-o",
               "confirm_os_window_close=0", MARLO_BINARY},
              {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + f.home.string(), "DISPLAY=" + display,
               "LIBGL_ALWAYS_SOFTWARE=1", "LANG=C.UTF-8"},
              f.work / "kitty.log", f.cwd);
  ASSERT_TRUE(kitty.started());
  auto screen = [&] { return run("kitty @ --to " + quote("unix:" + sock) + " get-text"); };
  auto wait_for = [&](const std::string& text) {
    return poll_until([&] { return screen().find(text) != std::string::npos; });
  };
  auto wait_gone = [&](const std::string& text) {
    return poll_until([&] { return screen().find(text) == std::string::npos; });
  };
  const std::string x = "DISPLAY=" + display + " xdotool ";
  ASSERT_TRUE(wait_for("Hit any key to start.")) << screen() << read_file(f.work / "kitty.log");

  // The keys go to kitty's window: it has the input focus.
  std::string window;
  ASSERT_TRUE(poll_until([&] {
    window = run(x + "search --class kitty");
    return !window.empty();
  }));
  window = window.substr(0, window.find('\n'));
  int status = -1;
  run(x + "windowfocus " + window, &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(poll_until([&] { return run(x + "getwindowfocus") == window + "\n"; }));

  run(x + "key Return");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << screen();

  // Alt pressed and released alone opens the menu bar, and again closes it.
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_for("│ Exit    │")) << screen();
  EXPECT_NE(screen().find("│ File │"), std::string::npos) << screen();
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_gone("│ Exit    │")) << screen();
  EXPECT_TRUE(wait_for("Alt:Goto Menu")) << screen();

  // Ctrl held shows the information window of the set, until it is let go.
  run(x + "keydown Control_L");
  ASSERT_TRUE(wait_for("Information")) << screen();
  const std::vector<std::string> rows = rows_of(screen());
  ASSERT_GE(rows.size(), 19u);
  auto row_has = [&](size_t r, const std::string& text) { return rows[r].find(text) != std::string::npos; };
  EXPECT_TRUE(row_has(11, "║               Information               ║")) << rows[11];
  EXPECT_TRUE(row_has(13, "Home Channel :")) << rows[13];
  EXPECT_TRUE(row_has(14, "Priority 1   : None")) << rows[14];
  EXPECT_TRUE(row_has(15, "Priority 2   : None")) << rows[15];
  EXPECT_TRUE(row_has(16, "OPT KEY      : Voice Scrambler")) << rows[16];
  EXPECT_TRUE(row_has(17, "AUX KEY      : Auxiliary")) << rows[17];
  run(x + "keyup Control_L");
  ASSERT_TRUE(wait_gone("Information")) << screen();
  EXPECT_NE(screen().find("Alt:Goto Menu"), std::string::npos) << screen();

  // And out through the menu, as a user leaves.
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_for("│ Exit    │")) << screen();
  run(x + "key x");
  ASSERT_TRUE(wait_for("Return to DOS !")) << screen();
  run(x + "key Return");
  EXPECT_TRUE(poll_until([&] { return !kitty.running(); })) << screen();
  EXPECT_TRUE(fs::exists(f.cwd / "port.bk"));
}

}  // namespace
}  // namespace marlo::e2e
