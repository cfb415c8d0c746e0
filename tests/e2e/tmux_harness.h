#pragma once
// The real program in a private tmux server: a fresh home and current
// directory, a clean environment, keys sent and the pane read back.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace marlo::e2e {

namespace fs = std::filesystem;

// Runs a command line; its standard output, and its exit status in *status.
inline std::string run(const std::string& cmd, int* status = nullptr) {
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
  Tmux(const Fresh& f, const std::string& name)
      : socket_("marlo-" + name + "-" + std::to_string(::getpid())), fresh_(f) {
    conf_ = f.work / "tmux.conf";
    std::ofstream(conf_) << "set -g status off\nset -g default-terminal screen-256color\nset -sg escape-time 0\n";
  }
  ~Tmux() { tmux("kill-server"); }

  std::string tmux(const std::string& args, int* status = nullptr) {
    return run("tmux -L " + socket_ + " -f " + quote(conf_.string()) + " " + args, status);
  }

  // A shell in a cols x rows pane with a clean environment: nothing but a
  // home directory, a path, a shell and the terminal tmux gives the pane.
  bool start_shell(int cols = 80, int rows = 25) {
    std::string shell = "env -i HOME=" + quote(fresh_.home.string()) +
                        " PATH=/usr/local/bin:/usr/bin:/bin SHELL=/bin/sh TERM=screen-256color PS1='e2e$ ' /bin/sh";
    int status = -1;
    tmux("new-session -d -s e2e -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
             quote(fresh_.cwd.string()) + " " + quote(shell),
         &status);
    return status == 0 && wait_for("e2e$");
  }

  // The pane's text now.
  std::string screen() { return tmux("capture-pane -p -t e2e"); }

  // A tmux format expanded for the pane, such as "#{alternate_on}", with
  // its newline.
  std::string display(const std::string& format) { return tmux("display -p -t e2e " + quote(format)); }

  // Waits (polling, at most about 10 s) until the pane shows text.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits (polling, at most about 10 s) until the shell of the pane has its
  // terminal back: the program started from it has ended, so keys sent now
  // reach the shell, in the terminal's normal mode.
  bool wait_for_shell() {
    for (int i = 0; i < 200; ++i) {
      if (display("#{pane_current_command}") == "sh\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void keys(const std::string& k) { tmux("send-keys -t e2e " + k); }

 private:
  std::string socket_;
  fs::path conf_;
  const Fresh& fresh_;
};

}  // namespace marlo::e2e
