// LPT1 on Linux: a file or device path, or a command fed on its standard input.
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/process/config.h"
#include "platform/cp437.h"

namespace marlo {

namespace {

constexpr const char* shell = "/bin/sh";
// How long a command has, after SIGTERM, to end on its own before SIGKILL.
constexpr int stop_grace_ms = 2000;
// What is read of the command's error output: far more than the box shows.
constexpr size_t error_text_max = 4096;

bool is_command(const std::string& setting) { return !setting.empty() && setting[0] == '|'; }

bool executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a command word names: itself when it holds a slash, else the
// first match in PATH. Empty when there is none.
std::string find_program(const std::string& word) {
  if (word.empty()) return {};
  if (word.find('/') != std::string::npos) return executable_file(word) ? word : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + word;
    if (executable_file(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

std::string parent_dir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool path_writable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // A new file: its directory must take it.
    std::string dir = parent_dir(path);
    struct stat ds {};
    return ::stat(dir.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
  }
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode)) return ::access(path.c_str(), W_OK) == 0;
  // A device or a pipe: ready when it opens now (a printer that is switched
  // off or unplugged does not).
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The command text after the bar, blanks at both ends taken away.
std::string_view command_text(const std::string& setting) {
  std::string_view text(setting);
  text.remove_prefix(is_command(setting) ? 1 : 0);
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  text.remove_prefix(b);
  return text.substr(0, text.find_last_not_of(" \t") + 1);
}

// The first word of a command, up to a blank or an operator of the shell.
std::string_view first_word(std::string_view text) { return text.substr(0, text.find_first_of(" \t|&;<>()")); }

// Starts sh -c command with its standard input on a non-blocking pipe, its
// output thrown away and its error output on err_fd (when open), in a
// process group of its own. Returns the pipe's writing end, or -1 when it
// cannot be started.
int spawn_command(const std::string& command, int err_fd, pid_t* pid_out) {
  // Everything the child needs is made before fork: after it, only calls that
  // are safe in a child of a threaded program.
  std::string sh = shell, dash_c = "-c", cmd = command;
  char* argv[] = {sh.data(), dash_c.data(), cmd.data(), nullptr};
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return -1;
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // A command that ends early must not end the program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(pipefd[0], 0);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(err_fd >= 0 ? err_fd : null_fd, 2);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(pipefd[0]);
  if (null_fd >= 0) ::close(null_fd);
  if (pid < 0) {
    ::close(pipefd[1]);
    return -1;
  }
  // Also here, so that a stop that comes at once finds the group made.
  ::setpgid(pid, pid);
  ::fcntl(pipefd[1], F_SETFL, ::fcntl(pipefd[1], F_GETFL) | O_NONBLOCK);
  *pid_out = pid;
  return pipefd[1];
}

// A descriptor that becomes readable when the process has ended; -1 where
// the kernel has none.
int open_pid_fd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Writes all n bytes; errno tells why when it returns false.
bool write_all(int fd, const uint8_t* bytes, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string errno_text(int err) {
  switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return "Disk full.";
    case EROFS:
    case EACCES:
    case EPERM:
      return "Write Protect.";
    default:
      return std::strerror(err);
  }
}

// Text for the screen: plain ASCII, every run of blanks and line ends one
// blank, none at either end.
std::string one_line(std::string_view text) {
  std::string out;
  for (char c : ascii_of_utf8(text)) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What the command wrote to its error output, as one line; empty when it
// wrote nothing.
std::string error_text(int fd) {
  std::string buf(error_text_max, '\0');
  ssize_t n = ::pread(fd, buf.data(), buf.size(), 0);
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return one_line(buf);
}

PrintResult run_to_file(const std::string& path, const uint8_t* bytes, size_t n, std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errno_text(errno);
    return PrintResult::not_ready;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool ok = write_all(fd, bytes, n);
  if (!ok) {
    why = errno_text(errno);
    // Nothing half printed stays behind the reports printed before.
    if (regular) (void)::ftruncate(fd, st.st_size);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno_text(errno);
  }
  return ok ? PrintResult::ok : PrintResult::failed;
}

bool shell_builtin(std::string_view word) {
  for (const char* b : {"exec", "command", "eval", "cd", "export", "umask", "set", ".", "!", "{", "if", "for",
                        "while", "until", "case"})
    if (word == b) return true;
  return false;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::string printer_command_program(const std::string& setting) {
  const std::string_view word = first_word(command_text(setting));
  if (word.empty() || shell_builtin(word) || word.find_first_of("'\"`$\\=*?[]{}~#!") != std::string_view::npos)
    return {};
  return std::string(word);
}

int printer_ready(const std::string& setting) {
  if (setting.empty()) return -1;
  if (is_command(setting)) {
    if (command_text(setting).empty() || !executable_file(shell)) return -1;
    const std::string program = printer_command_program(setting);
    // A command the shell takes apart first: the shell tells.
    if (program.empty()) return 1;
    return find_program(program).empty() ? -1 : 1;
  }
  return path_writable(setting) ? 1 : -1;
}

int platform_printer_ready() { return printer_ready(config().printer); }

PrintJob::~PrintJob() {
  if (running()) stop();
  close_fd(err_fd_);
}

void PrintJob::start(const std::string& setting, const uint8_t* bytes, size_t n) {
  if (running()) stop();
  close_fd(err_fd_);
  state_ = State::done;
  result_ = PrintResult::not_ready;
  detail_.clear();
  if (setting.empty()) {
    detail_ = "No printer is set.";
    return;
  }
  if (!is_command(setting)) {
    result_ = run_to_file(setting, bytes, n, detail_);
    if (result_ == PrintResult::ok) detail_.clear();
    detail_ = one_line(detail_);
    return;
  }
  bytes_.assign(reinterpret_cast<const char*>(bytes), n);
  start_command(setting);
}

void PrintJob::start_command(const std::string& setting) {
  const std::string_view text = command_text(setting);
  const std::string program = printer_command_program(setting);
  if (text.empty() || printer_ready(setting) != 1) {
    detail_ = text.empty() ? "No printer command." : one_line(program + ": command not found");
    return;
  }
  // The command as the user knows it, for the messages.
  std::string first(program.empty() ? first_word(text) : std::string_view(program));
  name_ = one_line(first.substr(first.find_last_of('/') + 1));
  if (name_.empty()) name_ = "The printer command";
  err_fd_ = ::memfd_create("marlo-printer-errors", MFD_CLOEXEC);
  in_fd_ = spawn_command(std::string(text), err_fd_, &pid_);
  if (in_fd_ < 0) {
    detail_ = name_ + ": cannot be started";
    return;
  }
  pid_fd_ = open_pid_fd(pid_);
  sent_ = 0;
  send_failed_ = false;
  send_errno_ = 0;
  state_ = State::sending;
}

int PrintJob::wait_fd() const {
  switch (state_) {
    case State::sending: return in_fd_;
    case State::waiting: return pid_fd_;
    case State::done: break;
  }
  return -1;
}

short PrintJob::wait_events() const { return state_ == State::sending ? POLLOUT : POLLIN; }

void PrintJob::step() {
  if (state_ == State::sending) {
    while (sent_ < bytes_.size()) {
      ssize_t w = ::write(in_fd_, bytes_.data() + sent_, bytes_.size() - sent_);
      if (w > 0) {
        sent_ += static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) return;  // the command takes more later
      send_failed_ = true;
      send_errno_ = w < 0 ? errno : ENOSPC;
      break;
    }
    // All sent, or the command takes no more: its input ends.
    close_fd(in_fd_);
    state_ = State::waiting;
    bytes_.clear();
    bytes_.shrink_to_fit();
  }
  if (state_ != State::waiting) return;
  int status = 0;
  // Without a pid descriptor there is nothing to poll: wait for the end here.
  const int flags = pid_fd_ >= 0 ? WNOHANG : 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, flags)) < 0 && errno == EINTR) {
  }
  if (got == 0) return;  // not ended yet
  finish(got == pid_ ? status : -1);
}

void PrintJob::finish(int status) {
  close_fd(in_fd_);
  close_fd(pid_fd_);
  pid_ = -1;
  state_ = State::done;
  const bool exited_ok = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (exited_ok && !send_failed_) {
    result_ = PrintResult::ok;
    detail_.clear();
    return;
  }
  result_ = PrintResult::failed;
  detail_ = err_fd_ >= 0 ? error_text(err_fd_) : std::string();
  if (!detail_.empty()) return;
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
    detail_ = name_ + ": cannot be started";
  else if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
    detail_ = name_ + " ended with status " + std::to_string(WEXITSTATUS(status));
  else if (status >= 0 && WIFSIGNALED(status))
    detail_ = name_ + " ended by signal " + std::to_string(WTERMSIG(status));
  else
    detail_ = one_line(name_ + ": " +
                       (send_errno_ == EPIPE ? std::string("took only part of the output") : errno_text(send_errno_)));
}

void PrintJob::stop() {
  if (!running()) return;
  close_fd(in_fd_);
  // The whole group: a shell and whatever it started (a pipe of commands).
  ::kill(-pid_, SIGTERM);
  ::kill(-pid_, SIGCONT);
  // Time to end on its own (a print command cancels its job on SIGTERM).
  if (pid_fd_ >= 0) {
    pollfd p{pid_fd_, POLLIN, 0};
    while (::poll(&p, 1, stop_grace_ms) < 0 && errno == EINTR) {
    }
  }
  // Whatever is left of the group goes now, the shell too when it did not
  // end; the shell is not yet waited for, so its group cannot be another's.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);  // should it have missed its own group
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  finish(status);
  result_ = PrintResult::stopped;
  detail_.clear();
}

PrintResult printer_run(const std::string& setting, const uint8_t* bytes, size_t n, std::string* detail) {
  PrintJob job;
  job.start(setting, bytes, n);
  while (job.running()) {
    pollfd p{job.wait_fd(), job.wait_events(), 0};
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
    job.step();
  }
  if (detail) *detail = job.detail();
  return job.result();
}

void platform_print_start(PrintJob& job, const uint8_t* bytes, size_t n) { job.start(config().printer, bytes, n); }

}  // namespace marlo
