// LPT1 on Linux: a file or device path, or a command fed on its standard input.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/config.h"

namespace marlo {

namespace {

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

// Starts the printer command with its standard input on a pipe and its
// output thrown away; its error output goes to err_fd when that is open.
// Returns the pipe's writing end, or -1 when the command cannot be started.
int spawn_printer(const std::string& prog, std::vector<std::string> words, int err_fd, pid_t* pid_out) {
  // Everything the child needs is made before fork: after it, only calls that
  // are safe in a child of a threaded program.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return -1;
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // A command that ends early must not end the program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(pipefd[0], 0);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(err_fd >= 0 ? err_fd : null_fd, 2);
    }
    ::execv(prog.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipefd[0]);
  if (null_fd >= 0) ::close(null_fd);
  if (pid < 0) {
    ::close(pipefd[1]);
    return -1;
  }
  *pid_out = pid;
  return pipefd[1];
}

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

// The first line of what the command wrote to its error output, blanks at
// both ends taken away; empty when it wrote nothing.
std::string first_error_line(int fd) {
  char buf[256];
  ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<size_t>(n));
  text = text.substr(0, text.find('\n'));
  size_t b = text.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t\r");
  return text.substr(b, e - b + 1);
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

PrintResult run_to_command(const std::string& setting, const uint8_t* bytes, size_t n, std::string& why) {
  auto words = printer_command_words(setting);
  std::string prog = words.empty() ? std::string() : find_program(words[0]);
  if (prog.empty()) {
    why = words.empty() ? "No printer command." : words[0] + ": command not found";
    return PrintResult::not_ready;
  }
  // The command as the user knows it, for the messages.
  const std::string name = words[0].substr(words[0].find_last_of('/') + 1);
  int err_fd = ::memfd_create("marlo-printer-errors", MFD_CLOEXEC);
  pid_t pid = -1;
  int in = spawn_printer(prog, words, err_fd, &pid);
  if (in < 0) {
    if (err_fd >= 0) ::close(err_fd);
    why = name + ": cannot be started";
    return PrintResult::not_ready;
  }
  const bool sent = write_all(in, bytes, n);
  const int send_errno = errno;
  ::close(in);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  PrintResult result = PrintResult::ok;
  if (!exited_ok || !sent) {
    result = PrintResult::failed;
    why = err_fd >= 0 ? first_error_line(err_fd) : std::string();
    if (why.empty()) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        why = name + ": cannot be started";
      else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        why = name + " ended with status " + std::to_string(WEXITSTATUS(status));
      else if (WIFSIGNALED(status))
        why = name + " ended by signal " + std::to_string(WTERMSIG(status));
      else
        why = name + ": " + (send_errno == EPIPE ? std::string("took only part of the output") : errno_text(send_errno));
    }
  }
  if (err_fd >= 0) ::close(err_fd);
  return result;
}

}  // namespace

PrintResult printer_run(const std::string& setting, const uint8_t* bytes, size_t n, std::string* detail) {
  std::string why;
  PrintResult r = PrintResult::not_ready;
  if (setting.empty())
    why = "No printer is set.";
  else
    r = is_command(setting) ? run_to_command(setting, bytes, n, why) : run_to_file(setting, bytes, n, why);
  if (detail) *detail = r == PrintResult::ok ? std::string() : why;
  return r;
}

PrintResult platform_print(const uint8_t* bytes, size_t n, std::string* detail) {
  return printer_run(config().printer, bytes, n, detail);
}

std::vector<std::string> printer_command_words(const std::string& setting) {
  std::vector<std::string> words;
  size_t i = is_command(setting) ? 1 : 0;
  std::string word;
  for (; i <= setting.size(); ++i) {
    char c = i < setting.size() ? setting[i] : ' ';
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

int printer_ready(const std::string& setting) {
  if (setting.empty()) return -1;
  if (is_command(setting)) {
    auto words = printer_command_words(setting);
    return !words.empty() && !find_program(words[0]).empty() ? 1 : -1;
  }
  return path_writable(setting) ? 1 : -1;
}

int platform_printer_ready() { return printer_ready(config().printer); }

PrinterSink::~PrinterSink() { close(); }

bool PrinterSink::open(const std::string& setting) {
  close();
  failed_ = false;
  if (setting.empty()) return false;
  if (!is_command(setting)) {
    fd_ = ::open(setting.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0644);
    return fd_ >= 0;
  }
  auto words = printer_command_words(setting);
  if (words.empty()) return false;
  std::string prog = find_program(words[0]);
  if (prog.empty()) return false;
  pid_t pid = -1;
  int in = spawn_printer(prog, words, -1, &pid);
  if (in < 0) return false;
  fd_ = in;
  pid_ = pid;
  return true;
}
bool PrinterSink::write(const uint8_t* bytes, size_t n) {
  if (fd_ < 0 || failed_) return false;
  while (n > 0) {
    ssize_t w = ::write(fd_, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool PrinterSink::close() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
  }
  return ok;
}

}  // namespace marlo
