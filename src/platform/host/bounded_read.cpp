#include "platform/host/bounded_read.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marlo {

namespace {

HostFileResult failed(HostFileResult r, std::string* why, const std::string& words) {
  if (why) *why = words;
  return r;
}

HostFileResult failed_errno(int e, std::string* why) { return failed(host_file_result(e), why, std::strerror(e)); }

HostFileResult too_large(size_t max, std::string* why) {
  return failed(HostFileResult::failed, why, "larger than " + std::to_string(max) + " bytes");
}

// What a name that is not a regular file names instead, in words.
std::string not_regular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  const char* what = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a file";
  return std::string("is ") + what + ", not a regular file";
}

// The null device reads as an empty file and never waits: "--config
// /dev/null" is the usual way to say "no settings file".
bool null_device(const struct stat& st) { return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3; }

// Reads fd until its end or until limit bytes are in data. A descriptor left
// non-blocking by whoever handed it over is waited on, not spun on.
bool read_up_to(int fd, size_t limit, std::string& data, int& err) {
  char buf[65536];
  while (data.size() < limit) {
    const size_t want = std::min(sizeof buf, limit - data.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n > 0) {
      data.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    err = errno;
    return false;
  }
  return true;
}

}  // namespace

HostFileResult read_bounded(const std::string& path, size_t max, std::string& data, std::string* why, Longer longer) {
  data.clear();
  // Judged by name first, so that a device is not even opened (opening one
  // can act: a tape rewinds, a modem line rises).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed_errno(errno, why);
  if (null_device(st)) return HostFileResult::ok;
  if (!S_ISREG(st.st_mode)) return failed(HostFileResult::failed, why, not_regular(st.st_mode));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed_errno(errno, why);
  HostFileResult r = HostFileResult::ok;
  if (::fstat(fd, &st) != 0) {
    r = failed_errno(errno, why);
  } else if (!S_ISREG(st.st_mode)) {
    r = failed(HostFileResult::failed, why, not_regular(st.st_mode));
  } else if (longer == Longer::refused && static_cast<uintmax_t>(st.st_size) > max) {
    r = too_large(max, why);
  } else {
    // One byte past the bound tells a file that grew since it was looked at.
    const size_t limit = longer == Longer::refused ? max + 1 : max;
    data.reserve(std::min(limit, static_cast<size_t>(st.st_size)));
    int err = 0;
    if (!read_up_to(fd, limit, data, err)) r = failed_errno(err, why);
    else if (data.size() > max) r = too_large(max, why);
  }
  ::close(fd);
  if (r != HostFileResult::ok) data.clear();
  return r;
}

HostFileResult read_bounded_fd(int fd, size_t max, std::string& data, std::string* why) {
  data.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failed(HostFileResult::failed, why, "is a directory");
    // A redirected file tells its size: what is left of it past the bound is
    // refused without being read.
    const off_t at = S_ISREG(st.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (at >= 0 && st.st_size > at && static_cast<uintmax_t>(st.st_size - at) > max) return too_large(max, why);
  }
  int err = 0;
  if (!read_up_to(fd, max + 1, data, err)) {
    data.clear();
    return failed_errno(err, why);
  }
  if (data.size() > max) {
    data.clear();
    return too_large(max, why);
  }
  return HostFileResult::ok;
}

int read_file_bounded(const std::string& path, uint8_t* buf, int max, HostFileResult* why, Longer longer) {
  std::string data;
  const HostFileResult r = read_bounded(path, max > 0 ? static_cast<size_t>(max) : 0, data, nullptr, longer);
  if (why) *why = r;
  if (r != HostFileResult::ok) return -1;
  std::memcpy(buf, data.data(), data.size());
  return static_cast<int>(data.size());
}

}  // namespace marlo
