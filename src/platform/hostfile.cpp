#include "platform/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string_view>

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

namespace {

std::string temporary_name(const NewFile& f, int attempt) {
  return f.dir + "." + f.base + "." + std::to_string(static_cast<long>(::getpid())) + "." +
         std::to_string(attempt) + ".tmp";
}

// True when a file without a name can be given one: the kernel links it
// through its /proc/self/fd entry (AT_EMPTY_PATH would need a capability).
// (The page's file system has no such files.)
[[maybe_unused]] bool can_link_unnamed() {
  static const bool yes = ::access("/proc/self/fd", X_OK) == 0;
  return yes;
}

// A file without a name in dir, or -1 where the kernel or the file system
// cannot make one.
int open_unnamed(const std::string& dir) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  if (!can_link_unnamed()) return -1;
  return ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
  (void)dir;
  return -1;
#endif
}

// Links the unnamed file fd as to. 0 done, -1 with errno (EEXIST: taken).
int link_unnamed(int fd, const std::string& to) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, proc, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
}

// Gives f's file a temporary name of its own beside the target. 0 done, -1
// with errno.
int name_unnamed(NewFile& f) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_name(f, attempt);
    if (link_unnamed(f.fd, name) == 0) {
      f.named = name;
      return 0;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Moves the named file from to to unless to exists. 1 moved, 0 taken, -1
// with errno.
int move_no_replace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The page's file system has one program and no hard links: nothing can
  // take the name between the look and the move.
  if (::access(to.c_str(), F_OK) == 0) return 0;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 1 : -1;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link is made only when the name
  // is free, too.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
#endif
}

}  // namespace

bool new_file_write(NewFile& f, const std::string& dir, const std::string& base, const uint8_t* data, size_t n,
                    unsigned mode) {
  f = NewFile{};
  f.dir = dir;
  f.base = base;
  f.fd = open_unnamed(dir);
  // A fresh name beside the target where there can be no unnamed file;
  // O_EXCL never reuses an existing file.
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    std::string name = temporary_name(f, attempt);
    f.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (f.fd >= 0) f.named = name;
    else if (errno != EEXIST) return false;
  }
  if (f.fd < 0) return false;
  auto give_up = [&](int e) {
    new_file_discard(f);
    errno = e;
    return false;
  };
  if (mode != 0 && ::fchmod(f.fd, static_cast<mode_t>(mode)) != 0) return give_up(errno);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(f.fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return give_up(errno);
    if (w == 0) return give_up(ENOSPC);
    done += static_cast<size_t>(w);
  }
  if (::fsync(f.fd) != 0 && errno != EINVAL) return give_up(errno);
  // A named file is finished here (a late write error shows at close); an
  // unnamed one lives only as long as its descriptor, until it is linked.
  if (!f.named.empty()) {
    int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) return give_up(errno);
  }
  return true;
}

int new_file_publish(NewFile& f, const std::string& path, bool replace) {
  if (f.named.empty()) {
    // A free name takes the unnamed file in one step.
    if (link_unnamed(f.fd, path) == 0) {
      new_file_discard(f);
      return 1;
    }
    if (errno != EEXIST) return -1;
    if (!replace) return 0;
    // No call puts an unnamed file over another: it is named beside the
    // target for the moment of the rename.
    if (name_unnamed(f) != 0) return -1;
  }
  int r;
  if (replace)
    r = ::rename(f.named.c_str(), path.c_str()) == 0 ? 1 : -1;
  else
    r = move_no_replace(f.named, path);
  if (r != 1) return r;
  f.named.clear();
  new_file_discard(f);
  return 1;
}

void new_file_discard(NewFile& f) {
  int e = errno;
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  if (!f.named.empty()) ::unlink(f.named.c_str());
  f.named.clear();
  errno = e;
}

long temporary_pid(const std::string& name) {
  // "." BASE "." PID "." N ".tmp", with BASE not empty.
  constexpr std::string_view ext = ".tmp";
  if (name.size() < 1 + 1 + 2 + 2 + ext.size() || name[0] != '.' ||
      name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return 0;
  std::string_view rest(name);
  rest.remove_suffix(ext.size());
  auto number = [&rest]() -> long {
    size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == rest.size() || rest.size() - dot > 11) return -1;
    long v = 0;
    for (char c : rest.substr(dot + 1)) {
      if (c < '0' || c > '9') return -1;
      v = v * 10 + (c - '0');
    }
    rest = rest.substr(0, dot);
    return v;
  };
  if (number() < 0) return 0;
  long pid = number();
  if (pid <= 0 || rest.size() < 2) return 0;
  return pid;
}

void sweep_dead_temporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const uid_t me = ::geteuid();
  const long self = static_cast<long>(::getpid());
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const long pid = temporary_pid(name);
    if (pid <= 0 || pid == self || pid > std::numeric_limits<pid_t>::max()) continue;
    // A process that exists (EPERM: someone else's) may still be writing.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != me)
      continue;
    ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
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
  const std::string dir = dir_of(path);
  sweep_dead_temporaries(dir);
  NewFile f;
  if (!new_file_write(f, dir, path.substr(dir.size()), data, n)) return raised(from_errno(errno));
  if (new_file_publish(f, path, true) != 1) {
    int e = errno;
    new_file_discard(f);
    return raised(from_errno(e));
  }
  return HostFileResult::ok;
}

}  // namespace marlo
