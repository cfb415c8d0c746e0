// The command processor and the equipment word on Linux.
#include "platform/host.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/serial.h"

namespace marlo {

namespace {

bool runnable(const std::string& path) {
  struct stat st {};
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The user's login shell when $SHELL names one that can run, else /bin/sh.
std::string user_shell() {
  const char* env = std::getenv("SHELL");
  std::string shell = env ? env : "";
  return runnable(shell) ? shell : "/bin/sh";
}

}  // namespace

int run_shell() {
  std::string shell = user_shell();
  char* argv[] = {shell.data(), nullptr};
  // While the shell runs, the keyboard's interrupt and quit keys are the
  // shell's business, not the program's.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = ::fork();
  if (pid == 0) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(shell.c_str(), argv);
    ::_exit(127);
  }
  int result = -1;
  if (pid > 0) {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 127) result = WEXITSTATUS(status);
    else if (r == pid && WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

int serial_port_count(const Config& cfg) { return serial_device_exists(cfg.com2) ? 2 : 1; }

int floppy_count(const Config& cfg) {
  auto b = cfg.drives.find('B');
  return b != cfg.drives.end() && !b->second.empty() ? 2 : 1;
}

}  // namespace marlo
