// Standard output, whole files and directories for the subcommands.
#include "platform/cli_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/bounded_read.h"
#include "platform/hostfile.h"

namespace marlo {

namespace {

// A write may take only part of the text, so this loops on what is left. On an error the rest is
// dropped and the caller isn't told.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    // Interrupted before any byte went out: text is unchanged, so the same write is repeated.
    if (n < 0 && errno == EINTR) continue;
    // Zero stops here too, since a write that takes nothing would loop forever.
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void write_stdout(std::string_view text) { write_all(STDOUT_FILENO, text); }
void write_stderr(std::string_view text) { write_all(STDERR_FILENO, text); }
bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

namespace {

// Always false, so a caller can set the message and return in one statement; error may be null.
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
  // For "out/" with no such directory, the check above finds nothing, so the trailing slash is
  // caught here. An empty path has no back() to look at.
  if (!path.empty() && path.back() == '/') return failed(error, "no such directory");
  HostFileResult r = write_file_atomic(path, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (r == HostFileResult::ok) return true;
  if (error) {
    switch (r) {
      case HostFileResult::not_found: *error = "no such directory"; break;
      case HostFileResult::write_protect: *error = "write protected (permission denied or a read-only file system)"; break;
      case HostFileResult::not_ready: *error = "the device is not ready"; break;
      case HostFileResult::disk_full: *error = "the disk is full"; break;
      default: *error = "cannot be written"; break;
    }
  }
  return false;
}

// stat follows symbolic links, so a link to a directory counts. A failed stat gives false.
bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// False also for a dangling link or a path that can't be searched.
bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace marlo
