#include "platform/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/crit_entry.h"

namespace marlo {

namespace {

HostFileResult from_errno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return HostFileResult::not_found;
    case EROFS:
    case EACCES:
    case EPERM:
      return HostFileResult::write_protect;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return HostFileResult::disk_full;
    case EIO:
    case ENXIO:
    case ENODEV:
      return HostFileResult::not_ready;
    default:
      return HostFileResult::failed;
  }
}

// The directory part of path, with its slash ("" for a bare name).
std::string dir_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A refused write and a missing device reach the program as DOS reported
// them: through the critical-error entry (DI 0 write-protect, 2 not ready).
HostFileResult raised(HostFileResult r) {
  if (r == HostFileResult::write_protect) crit_raise(0, 0);
  if (r == HostFileResult::not_ready) crit_raise(0, 2);
  return r;
}

}  // namespace

int read_file_prefix(const std::string& path, uint8_t* buf, int max, HostFileResult* why) {
  auto fail = [&](HostFileResult r) {
    if (why) *why = r;
    return -1;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(from_errno(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(HostFileResult::failed);
  }
  int got = 0;
  while (got < max) {
    ssize_t r = ::read(fd, buf + got, static_cast<size_t>(max - got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      int e = errno;
      ::close(fd);
      return fail(from_errno(e));
    }
    if (r == 0) break;
    got += static_cast<int>(r);
  }
  ::close(fd);
  if (why) *why = HostFileResult::ok;
  return got;
}

HostFileResult write_file_atomic(const std::string& path, const uint8_t* data, size_t n) {
  // A device or a pipe is written as it is: renaming a file over it would
  // put a plain file in its place (/dev/null as an output, for one).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return HostFileResult::failed;
    int dev = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (dev < 0) return raised(from_errno(errno));
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::write(dev, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        int e = w < 0 ? errno : ENOSPC;
        ::close(dev);
        return raised(from_errno(e));
      }
      done += static_cast<size_t>(w);
    }
    ::close(dev);
    return HostFileResult::ok;
  }
  std::string tmp;
  int fd = -1;
  // A fresh name beside the target; O_EXCL never reuses an existing file.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", static_cast<long>(::getpid()), attempt);
    tmp = dir_of(path) + "." + path.substr(dir_of(path).size()) + suffix;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return raised(from_errno(errno));
  }
  if (fd < 0) return HostFileResult::failed;

  auto give_up = [&](int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return raised(from_errno(e));
  };
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return give_up(errno);
    if (w == 0) return give_up(ENOSPC);
    done += static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) return give_up(errno);
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return raised(from_errno(e));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return raised(from_errno(e));
  }
  return HostFileResult::ok;
}

}  // namespace marlo
