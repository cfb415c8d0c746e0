// The command processor and the equipment word on Linux.
#include "platform/process/host.h"
#ifdef __EMSCRIPTEN__
#include "platform/screen/web.h"
#endif

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial/serial.h"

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

// A text as one word of a POSIX shell.
std::string sh_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A shell variable given back the value it had in the environment.
std::string restore_var(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(name) + "=" + sh_quote(v) + "\n" : std::string("unset ") + name + "\n";
}

// Typed at the prompt, EXIT ends the shell as exit does.
constexpr const char* exit_word = "EXIT() { exit \"$@\"; }\n";

// How the shell is started so that EXIT comes back too: each shell's own
// way of reading one more start-up file after the user's, with the user's
// files and environment as they are. The files live in a private directory
// that is removed when the shell has ended.
class ShellStart {
 public:
  explicit ShellStart(const std::string& shell) {
    const std::string name = shell.substr(shell.rfind('/') + 1);
    if (name == "bash") {
      // An interactive bash reads the --rcfile in place of ~/.bashrc.
      if (!make_dir()) return;
      const std::string rc = write("bashrc", "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n" + std::string(exit_word));
      if (!rc.empty()) args_ = {"--rcfile", rc};
    } else if (name == "sh" || name == "dash" || name == "ash" || name == "ksh" || name == "mksh" ||
               name == "ksh93" || name == "posh" || name == "yash") {
      // An interactive POSIX shell reads the file $ENV names.
      if (!make_dir()) return;
      const std::string rc = write("env", restore_var("ENV") + "if [ -n \"${ENV-}\" ] && [ -r \"$ENV\" ]; then . \"$ENV\"; fi\n" +
                                               exit_word);
      if (!rc.empty()) env_ = {"ENV", rc};
    } else if (name == "zsh") {
      // zsh reads .zshenv and .zshrc from $ZDOTDIR: ours read the user's
      // (wherever the user's .zshenv points ZDOTDIR) and give it back.
      if (!make_dir()) return;
      const std::string env = write(".zshenv", restore_var("ZDOTDIR") +
                                                   "if [[ -r ${ZDOTDIR:-$HOME}/.zshenv ]]; then . ${ZDOTDIR:-$HOME}/.zshenv; fi\n"
                                                   "if (( ${+ZDOTDIR} )); then __marlo_zdotdir=$ZDOTDIR; fi\n"
                                                   "ZDOTDIR=" + sh_quote(dir_) + "\n");
      const std::string rc = write(".zshrc",
                                   "if (( ${+__marlo_zdotdir} )); then ZDOTDIR=$__marlo_zdotdir; unset __marlo_zdotdir; "
                                   "else unset ZDOTDIR; fi\n"
                                   "if [[ -r ${ZDOTDIR:-$HOME}/.zshrc ]]; then . ${ZDOTDIR:-$HOME}/.zshrc; fi\n" +
                                       std::string(exit_word));
      if (!env.empty() && !rc.empty()) env_ = {"ZDOTDIR", dir_};
    }
    // Any other shell starts as it is: exit still comes back.
  }
  ~ShellStart() {
    if (dir_.empty()) return;
    for (const std::string& f : files_) ::unlink(f.c_str());
    ::rmdir(dir_.c_str());
  }
  ShellStart(const ShellStart&) = delete;
  ShellStart& operator=(const ShellStart&) = delete;

  // The shell's command line and environment, made before the fork so that
  // the child only has to call execve.
  void prepare(const std::vector<std::string>& terminal, const std::string& shell) {
    argv_s_ = terminal;
    via_path_ = !terminal.empty();
    argv_s_.push_back(shell);
    argv_s_.insert(argv_s_.end(), args_.begin(), args_.end());
    const std::string prefix = env_.first + "=";
    for (char** e = environ; *e; ++e)
      if (env_.first.empty() || std::string_view(*e).substr(0, prefix.size()) != prefix) env_s_.emplace_back(*e);
    if (!env_.first.empty()) env_s_.push_back(prefix + env_.second);
    for (std::string& a : argv_s_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (std::string& e : env_s_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
  }
  // In the child: the shell replaces it.
  void exec() const {
    if (via_path_) ::execvpe(argv_[0], argv_.data(), envp_.data());
    else ::execve(argv_[0], argv_.data(), envp_.data());
  }

 private:
  bool make_dir() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    std::string base = run && *run && ::access(run, W_OK) == 0 ? run : (tmp && *tmp ? tmp : "/tmp");
    std::string tmpl = base + "/marlo-shell-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return false;
    dir_ = tmpl;
    return true;
  }
  // Writes a file of the private directory; its path, or "" on failure.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    files_.push_back(path);
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok ? path : "";
  }

  std::string dir_;
  std::vector<std::string> files_;
  std::vector<std::string> args_;
  std::pair<std::string, std::string> env_;
  std::vector<std::string> argv_s_, env_s_;
  std::vector<char*> argv_, envp_;
  bool via_path_ = false;
};

ShellPlace& shell_place() {
  static ShellPlace place;
  return place;
}

}  // namespace

void set_shell_place(ShellPlace place) { shell_place() = std::move(place); }

int run_shell() {
#ifdef __EMSCRIPTEN__
  // A page cannot start programs of the machine.
  web_notice(7, "The DOS shell is not available in a browser: hit any key to return to MARLO.");
  return -1;
#endif
  std::string shell = user_shell();
  ShellStart start(shell);
  start.prepare(shell_place().terminal, shell);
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
    start.exec();
    ::_exit(127);
  }
  int result = -1;
  if (pid > 0) {
    int status = 0;
    pid_t r = pid;
    if (shell_place().wait) status = shell_place().wait(pid);
    else
      while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 127) result = WEXITSTATUS(status);
    else if (r == pid && WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

bool enter_workdir(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) std::filesystem::current_path(dir, ec);
  if (ec) error = dir + ": " + ec.message();
  return !ec;
}

bool desktop_notify(const std::string& summary, const std::string& body) {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  std::vector<std::string> args = {"notify-send", "--app-name=marlo", "--icon=marlo", summary, body};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its output and errors are not the program's; nothing waits for it (a
  // desktop without a notification service can keep it a while).
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, "notify-send", &fa, nullptr, argv.data(), ::environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0;
}

int serial_port_count(const Config& cfg) { return serial_device_exists(cfg.com2) ? 2 : 1; }

int floppy_count(const Config& cfg) {
  auto b = cfg.drives.find('B');
  return b != cfg.drives.end() && !b->second.empty() ? 2 : 1;
}

}  // namespace marlo
