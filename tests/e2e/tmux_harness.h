#pragma once
// The real program in a private tmux server: a fresh home and current
// directory, a clean environment, keys sent and the pane read back.
//
// Every wait polls a condition against a generous deadline, so a loaded
// machine (parallel ctest, the sanitizer build) only makes a test slower,
// never wrong. Every server has a socket of its own, never reused, so a
// server still shutting down can never answer for the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

namespace marlo::e2e {

namespace fs = std::filesystem;

// How long a wait goes on before it gives up: far beyond what any step takes
// even on a loaded machine; a wait that succeeds returns as soon as it can.
inline constexpr std::chrono::seconds kPatience{30};

// Polls cond every 20 ms until it holds (true) or the bound has passed
// (false, after one last look).
template <class Cond>
bool poll_until(Cond cond, std::chrono::milliseconds bound = kPatience) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

// Runs a command line; its standard output, its exit status in *status and
// its error output in *err.
inline std::string run(const std::string& cmd, int* status = nullptr, std::string* err = nullptr) {
  std::string errfile;
  std::string line = cmd + " 2>/dev/null";
  if (err) {
    char tmpl[] = "/tmp/marlo-e2e-err-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd >= 0) {
      ::close(fd);
      errfile = tmpl;
      line = cmd + " 2>" + errfile;
    }
  }
  std::string out;
  int rc = -1;
  if (FILE* p = ::popen(line.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
  }
  if (status) *status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  if (err) {
    err->clear();
    if (!errfile.empty()) {
      std::ifstream in(errfile);
      err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      ::unlink(errfile.c_str());
    }
  }
  return out;
}

// Waits (polling, at most kPatience) until the file exists.
inline bool wait_for_file(const fs::path& file) {
  return poll_until([&] { return fs::exists(file); });
}

// The data file after channel 1 was typed as 460, 465, tone 67.0 into a new
// Basic set and saved: (460 - 69.375) x 80 = 31250, 465 x 80 = 37200,
// 67.0 Hz = 0xC000 + 670.
inline void expect_channel_1_saved(const std::string& bytes) {
  auto word_at = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(word_at(192), 0x7A12);
  EXPECT_EQ(word_at(194), 0x9150);
  EXPECT_EQ(word_at(196), 0xC29E);
  EXPECT_EQ(word_at(198), 0xFFFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFE);  // channel 1 scanned, the rest not
  EXPECT_EQ(static_cast<uint8_t>(bytes[38]), 0);     // first channel
}

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline bool have_tmux() {
  int status = -1;
  run("tmux -V", &status);
  return status == 0;
}

// A fresh home and current directory under a temporary directory.
struct Fresh {
  Fresh() {
    char tmpl[] = "/tmp/marlo-e2e-XXXXXX";
    if (::mkdtemp(tmpl)) work = tmpl;
    home = work / "home";
    cwd = work / "cwd";
    fs::create_directories(home);
    fs::create_directories(cwd);
  }
  ~Fresh() {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  fs::path work, home, cwd;
};

class Tmux {
 public:
  Tmux(const Fresh& f, const std::string& name) : name_(name), fresh_(f) {
    conf_ = f.work / "tmux.conf";
    std::ofstream(conf_) << "set -g status off\nset -g default-terminal screen-256color\nset -sg escape-time 0\n";
    socket_ = next_socket();
  }
  ~Tmux() { stop_server(); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string tmux(const std::string& args, int* status = nullptr, std::string* err = nullptr) {
    return run("env -u TMUX tmux -S " + quote(socket_) + " -f " + quote(conf_.string()) + " " + args, status, err);
  }

  // A shell (by default /bin/sh, else the path given, which is also the
  // pane's $SHELL) in a cols x rows pane with a clean environment: nothing
  // but a home directory, a path, the shell, the terminal tmux gives the
  // pane and a UTF-8 locale. Its prompt is "e2e$ ". A server that does not
  // start is tried again on a new socket; what tmux said each time goes to
  // the test's output.
  // env: more NAME=value words for the environment, shell-quoted.
  bool start_shell(int cols = 80, int rows = 25, const std::string& shell = "/bin/sh", const std::string& env = "") {
    shell_name_ = fs::path(shell).filename().string();
    std::string cmd = "env -i HOME=" + quote(fresh_.home.string()) + " PATH=/usr/local/bin:/usr/bin:/bin SHELL=" +
                      quote(shell) + " TERM=screen-256color LANG=C.UTF-8 PS1='e2e$ ' " + env + " " + quote(shell);
    for (int attempt = 1; attempt <= 5; ++attempt) {
      if (attempt > 1) {
        stop_server();
        socket_ = next_socket();
        // A machine short of processes or terminals for a moment: give it
        // longer each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(500 * (attempt - 1)));
      }
      int status = -1;
      std::string err;
      tmux("new-session -d -s e2e -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
               quote(fresh_.cwd.string()) + " " + quote(cmd),
           &status, &err);
      if (status == 0 && wait_for("e2e$")) return true;
      std::string what = "tmux server " + socket_ + ", attempt " + std::to_string(attempt) +
                         ": new-session exit status " + std::to_string(status) + (err.empty() ? "" : ": " + err) +
                         (status == 0 ? " (no prompt)\n" : "\n");
      std::cerr << what;
      errors_ += what;
    }
    return false;
  }

  // What went wrong while starting the server, for a failure message.
  const std::string& errors() const { return errors_; }

  // The pane's text now.
  std::string screen() { return tmux("capture-pane -p -t e2e"); }

  // A tmux format expanded for the pane, such as "#{alternate_on}", with
  // its newline.
  std::string display(const std::string& format) { return tmux("display -p -t e2e " + quote(format)); }

  // Waits (polling, at most kPatience) until the pane shows text.
  bool wait_for(const std::string& text) {
    return poll_until([&] { return screen().find(text) != std::string::npos; });
  }

  // Waits (polling, at most kPatience) until the pane no longer shows text.
  bool wait_gone(const std::string& text) {
    return poll_until([&] { return screen().find(text) == std::string::npos; });
  }

  // Waits (polling, at most kPatience) until the shell of the pane has its
  // terminal back: the program started from it has ended, so keys sent now
  // reach the shell, in the terminal's normal mode.
  bool wait_for_shell() {
    return poll_until([&] { return display("#{pane_current_command}") == shell_name_ + "\n"; });
  }

  // True once the program in the pane has rung the bell (the flag stays).
  bool bell_rung() { return display("#{window_bell_flag}") == "1\n"; }

  // Bytes typed into the pane that no program has read yet; -1 when that
  // cannot be told.
  int pending_input() {
    std::string tty = display("#{pane_tty}");
    if (!tty.empty() && tty.back() == '\n') tty.pop_back();
    int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int n = -1;
    if (::ioctl(fd, FIONREAD, &n) != 0) n = -1;
    ::close(fd);
    return n;
  }

#ifdef MARLO_BINARY
  // Starts the program from the shell, args typed after its path as they
  // stand; true once its title screen asks for a key.
  bool start_program(const std::string& args = "") {
    keys(quote(std::string(MARLO_BINARY) + args) + " Enter");
    return wait_for("Hit any key to start.");
  }
#endif

  // Passes the title screen with Enter; true once the screen shows `shown`.
  bool pass_title(const std::string& shown) {
    keys("Enter");
    return wait_for(shown);
  }

  // From the open File menu: Save, and Ok once the name dialog shows `name`;
  // false when it does not show.
  bool save_file(const std::string& name) {
    keys("s");
    if (!wait_for("Save File Name : " + name)) return false;
    keys("o");
    return true;
  }

  // From the open File menu: Exit, confirmed; true once the shell is back.
  bool exit_program() {
    if (!wait_for("│ Exit    │")) return false;
    keys("x");
    if (!wait_for("Return to DOS !")) return false;
    keys("Enter");
    return wait_for_shell();
  }

  void keys(const std::string& k) {
    int status = -1;
    std::string err;
    tmux("send-keys -t e2e " + k, &status, &err);
    if (status != 0) std::cerr << "tmux send-keys " << k << ": exit status " << status << ": " << err << "\n";
  }

 private:
  // A socket no other server of this machine has had: in the fresh
  // directory, named after the test, the process and a count of the servers
  // this process has started. It goes with the fresh directory.
  std::string next_socket() const {
    static std::atomic<int> count{0};
    std::string test;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      test = std::string(info->test_suite_name()) + "." + info->name();
    std::string safe;
    for (char c : test.substr(0, 32))
      safe += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return (fresh_.work / (name_ + "-" + safe + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
        .string();
  }

  // Ends the server and waits until it no longer answers.
  void stop_server() {
    tmux("kill-server");
    poll_until([&] {
      int status = -1;
      tmux("has-session", &status);
      return status != 0;
    });
    std::error_code ec;
    fs::remove(socket_, ec);
  }

  std::string name_;
  std::string socket_;
  std::string shell_name_ = "sh";
  std::string errors_;
  fs::path conf_;
  const Fresh& fresh_;
};

}  // namespace marlo::e2e
