// Whole files read and written atomically on the host (hostfile.h).
#include "platform/host/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/host/crit_entry.h"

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

HostFileResult host_file_result(int err) { return from_errno(err); }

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
                    int mode, long owner, long group) {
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
  // Only root may give a file away; a group this user belongs to anyone
  // may. What cannot be given stays as made. The mode comes after: a change
  // of owner may clear bits of it.
  if ((owner >= 0 || group >= 0) &&
      ::fchown(f.fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0 && owner >= 0 && group >= 0)
    (void)::fchown(f.fd, static_cast<uid_t>(-1), static_cast<gid_t>(group));
  if (mode != -1 && ::fchmod(f.fd, static_cast<mode_t>(mode)) != 0) return give_up(errno);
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

namespace {

// Writes data into what path names as it is (a device, a pipe, a terminal;
// a regular file truncated first with truncate), every write and the close
// checked.
HostFileResult write_in_place(const std::string& path, const uint8_t* data, size_t n, bool truncate, int* error) {
  auto fail = [&](int e) {
    if (error) *error = e;
    return raised(from_errno(e));
  };
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
  if (fd < 0) return fail(errno);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int e = w < 0 ? errno : ENOSPC;
      ::close(fd);
      return fail(e);
    }
    done += static_cast<size_t>(w);
  }
  if (::close(fd) != 0 && errno != EINTR) return fail(errno);
  return HostFileResult::ok;
}

// Where the chain of symbolic links at path ends: the first name that is no
// link (or does not exist), each link's text taken from its own folder.
// path itself when it is no link; "" with errno ELOOP for a chain without end.
std::string link_end(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(4096, '\0');
    ssize_t len = ::readlink(p.c_str(), to.data(), to.size());
    if (len <= 0 || static_cast<size_t>(len) >= to.size()) return p;
    to.resize(static_cast<size_t>(len));
    p = to[0] == '/' ? to : dir_of(p) + to;
  }
  errno = ELOOP;
  return {};
}

// The absolute path of an existing folder, every link in it resolved; ""
// when it cannot be had.
std::string real_dir(const std::string& dir) {
  char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (!real) return {};
  std::string r = real;
  ::free(real);
  return r;
}

// True when path names an entry of the folder root or of a folder below it.
bool lies_inside(const std::string& path, const std::string& root) {
  const std::string dir = dir_of(path), base = path.substr(dir.size());
  if (base.empty() || base == "." || base == "..") return false;
  const std::string real_root = real_dir(root), parent = real_dir(dir);
  if (real_root.empty() || parent.empty()) return false;
  return parent == real_root || real_root == "/" || parent.starts_with(real_root + "/");
}

}  // namespace

HostFileResult write_file_atomic(const std::string& path, const uint8_t* data, size_t n, const std::string& confine,
                                 int* error) {
  auto fail = [&](int e) {
    if (error) *error = e;
    return raised(from_errno(e));
  };
  // A link is written through, into the file it names, the link kept; out
  // of the confining folder it is only a name, replaced like any file.
  std::string target = path;
  bool replace_link = false;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    target = link_end(path);
    if (target.empty()) return fail(ELOOP);
    replace_link = !confine.empty() && !lies_inside(target, confine);
    if (replace_link) target = path;
  }
  struct stat st {};
  const bool have_old = !replace_link && ::stat(path.c_str(), &st) == 0;
  if (have_old) {
    if (S_ISDIR(st.st_mode)) {
      if (error) *error = EISDIR;
      return HostFileResult::failed;
    }
    // A device or a pipe is written as it is: renaming a file over it would
    // put a plain file in its place (/dev/null as an output, for one). In a
    // confining folder (the screens' drives, which hold data files only) it
    // is a file that cannot be opened: a FIFO there would hold the save
    // until some program read it.
    if (!S_ISREG(st.st_mode)) {
      if (!confine.empty()) {
        if (error) *error = ENXIO;
        return HostFileResult::failed;
      }
      return write_in_place(path, data, n, false, error);
    }
    // A file that only the kernel's own links reach (an open file that has
    // lost its name, as /dev/stdout) has no folder to be replaced in: it is
    // written where it is.
    struct stat end {};
    if (::stat(target.c_str(), &end) != 0 || end.st_dev != st.st_dev || end.st_ino != st.st_ino)
      return write_in_place(path, data, n, true, error);
  }
  const std::string dir = dir_of(target);
  sweep_dead_temporaries(dir);
  NewFile f;
  // The file as the user made it: a private file stays private.
  const int mode = have_old ? static_cast<int>(st.st_mode & 0777) : -1;
  if (!new_file_write(f, dir, target.substr(dir.size()), data, n, mode, have_old ? static_cast<long>(st.st_uid) : -1,
                      have_old ? static_cast<long>(st.st_gid) : -1))
    return fail(errno);
  if (new_file_publish(f, target, true) != 1) {
    int e = errno;
    new_file_discard(f);
    return fail(e);
  }
  return HostFileResult::ok;
}

}  // namespace marlo
