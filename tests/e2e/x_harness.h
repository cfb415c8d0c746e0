#pragma once
// Programs on a virtual X display of their own: the server started on a
// display number it finds free itself (the test skips when it cannot start),
// programs started in process groups of their own, keys through xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {

inline bool on_path(const std::string& program) {
  int status = -1;
  run("command -v " + program + " >/dev/null", &status);
  return status == 0;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

  bool started() const { return pid_ > 0 || exited_; }
  pid_t pid() const { return pid_; }
  // True while the program runs.
  bool running() {
    if (pid_ <= 0) return false;
    int status;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return pid_ > 0;
  }
  // The exit status once the program has ended (-1 before).
  int status() const { return status_; }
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
  bool exited_ = false;
  int status_ = -1;
};

// A virtual X display; display is empty (and why says why) when no server
// could start here.
class XServer {
 public:
  XServer(const Fresh& f, const std::string& size = "1280x800x24") {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
      why_ = "no pipe";
      return;
    }
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"},
        std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin:/bin"}, f.work / "xvfb.log", f.work, pipe_fds[1]);
    ::close(pipe_fds[1]);
    std::string number;
    poll_until([&] {
      pollfd p{pipe_fds[0], POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) {
        char buf[16];
        ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
        if (n > 0) number.append(buf, static_cast<size_t>(n));
        if (n == 0) return true;  // the server gave up
      }
      return number.find('\n') != std::string::npos;
    });
    ::close(pipe_fds[0]);
    if (number.find('\n') == std::string::npos) {
      why_ = "no display server could start here: " + read_file(f.work / "xvfb.log");
      return;
    }
    number.pop_back();
    display_ = ":" + number;
    // The server has named its display; a client is let in only once it
    // answers, which under load can come a little later.
    if (!poll_until([&] {
          int status = -1;
          xdotool("getdisplaygeometry", &status);
          return status == 0;
        })) {
      why_ = "the display server " + display_ + " answers no client: " + read_file(f.work / "xvfb.log");
      display_.clear();
    }
  }

  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }
  // xdotool on this display, with its arguments.
  std::string xdotool(const std::string& args, int* status = nullptr) {
    return run("DISPLAY=" + display_ + " xdotool " + args, status);
  }
  // Gives the input focus to a window; true once it has it.
  bool focus(const std::string& window) {
    xdotool("windowfocus " + window);
    return poll_until([&] { return xdotool("getwindowfocus") == window + "\n"; });
  }

 private:
  std::unique_ptr<Child> server_;
  std::string display_, why_;
};

}  // namespace marlo::e2e
