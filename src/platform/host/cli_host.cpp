// Standard output, whole files and directories for the subcommands.
#include "platform/host/cli_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/host/hostfile.h"
#include "platform/host/bounded_read.h"

namespace marlo {

namespace {

// 0 when all of text went to fd, else the errno of the failure.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The first failure of standard output; the mutex orders the writes of a
// command's threads (the progress lines and a read to standard output).
std::mutex stdout_lock;
int stdout_failure = 0;
bool stdout_closed = false;

}  // namespace

bool write_stdout(std::string_view text) {
  std::lock_guard<std::mutex> hold(stdout_lock);
  if (stdout_failure != 0) return false;
  if (stdout_closed) {
    stdout_failure = EBADF;
    return false;
  }
  // A reader that went away is a failed write to say, not a silent end.
  static const bool pipe_signal_off = (::signal(SIGPIPE, SIG_IGN), true);
  (void)pipe_signal_off;
  stdout_failure = write_all(STDOUT_FILENO, text);
  return stdout_failure == 0;
}

int stdout_error() {
  std::lock_guard<std::mutex> hold(stdout_lock);
  return stdout_failure;
}

int close_stdout() {
  std::lock_guard<std::mutex> hold(stdout_lock);
  if (stdout_closed || stdout_failure != 0) return stdout_failure;
  stdout_closed = true;
  // A standard output that was never open (>&-) fails at the first write,
  // not here: a command that wrote nothing has lost nothing.
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR && errno != EBADF) stdout_failure = errno;
  return stdout_failure;
}

void write_stderr(std::string_view text) { (void)write_all(STDERR_FILENO, text); }
bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

namespace {

bool failed(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool read_stdin(std::string& data, size_t max, std::string* error) {
  return read_bounded_fd(STDIN_FILENO, max, data, error) == HostFileResult::ok;
}

bool read_whole_file(const std::string& path, std::string& data, size_t max, std::string* error) {
  return read_bounded(path, max, data, error) == HostFileResult::ok;
}

bool write_whole_file(const std::string& path, std::string_view data, std::string* error) {
  // Never a file beside or inside the directory instead: the user meant another path.
  if (is_directory(path)) return failed(error, "is a directory");
  if (!path.empty() && path.back() == '/') return failed(error, "no such directory");
  int e = 0;
  HostFileResult r = write_file_atomic(path, reinterpret_cast<const uint8_t*>(data.data()), data.size(), {}, &e);
  if (r == HostFileResult::ok) return true;
  return failed(error, e == EISDIR ? "is a directory" : e ? std::strerror(e) : "cannot be written");
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// True when the chain of links at path passes through one of the kernel's
// links to an open file (/dev/stdout and /dev/fd/N lead to /proc/self/fd/N):
// the name stands for a descriptor, whatever file it has open, and a
// sibling beside it (/dev/stdout.F14) is never what was meant.
bool names_open_file(const std::string& path) {
  constexpr long proc_super_magic = 0x9fa0;  // the kernel's /proc, as linux/magic.h has it
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : p.substr(0, slash + 1);
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == proc_super_magic) return true;
    std::string to(4096, '\0');
    const ssize_t len = ::readlink(p.c_str(), to.data(), to.size());
    if (len <= 0 || static_cast<size_t>(len) >= to.size()) return false;
    to.resize(static_cast<size_t>(len));
    p = to[0] == '/' ? to : (slash == std::string::npos ? to : p.substr(0, slash + 1) + to);
  }
  return false;
}

}  // namespace

bool is_special_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return !S_ISREG(st.st_mode) || names_open_file(path);
}

bool is_terminal_path(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // Opened without becoming the controlling terminal and without waiting
  // for a carrier.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool tty = ::isatty(fd) == 1;
  ::close(fd);
  return tty;
}

}  // namespace marlo
