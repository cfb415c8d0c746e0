/*
 * Saves a block of bytes as a new file named by local time, without ever replacing an existing
 * one. The data first goes whole into a hidden temporary file in the target folder and is flushed
 * to the disk; only then does it get its final name, so a half-written file never appears under
 * that name. When the name is taken, numbered copies are tried. Failures come back as an empty
 * path with the reason in why, and the temporary file is removed.
 */
#include "platform/backup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace marlo {

namespace {

std::string errno_text(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Moves tmp to name unless name exists. 1 moved, 0 name taken, -1 failed
// (errno set).
int move_no_replace(const std::string& tmp, const std::string& name) {
  // The test for a free name and the move are one step, so two programs saving in the same second
  // cannot overwrite each other.
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  // Only these two errors mean the flag or the call is unsupported; others are real failures and
  // skip the fallback.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link is made only when the name
  // is free, too.
  if (::link(tmp.c_str(), name.c_str()) == 0) {
    ::unlink(tmp.c_str());
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
}

// Writes the whole data into a new temporary file in dir, flushed to the
// disk. Its path, or "" with *why.
std::string write_temp(const std::string& dir, const uint8_t* data, size_t n, std::string* why) {
  // Kept in the target folder because neither a rename nor a hard link can cross file systems.
  // mkostemp replaces the X's in place.
  std::string path = dir + "/.backup-XXXXXX";
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    *why = errno_text("cannot create a file in " + dir, errno);
    return {};
  }
  ::fchmod(fd, 0644);
  size_t done = 0;
  // write may take only part of the data, so the loop goes on from done; an interrupted call is
  // repeated.
  while (done < n) {
    ssize_t k = ::write(fd, data + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  int err = done == n ? 0 : (errno ? errno : EIO);
  if (!err && ::fsync(fd) != 0) err = errno;
  // Closed even after an error so the descriptor is not leaked; the first error is the one
  // reported.
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(path.c_str());
    *why = errno_text("cannot write " + path, err);
    return {};
  }
  return path;
}

}  // namespace

std::string default_backup_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // A relative XDG_STATE_HOME is ignored, as if unset, and the path is built from HOME instead.
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/") + "/.local/state";
  }
  return base + "/marlo/backups";
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions. Copy 1 has no number; copy 2 of
// "read" with ".BIN" ends in "read-2.BIN".
std::string backup_name(const std::tm& when, std::string_view what, std::string_view ext, int copy) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", when.tm_year + 1900, when.tm_mon + 1,
                when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string name = stamp;
  name += what;
  if (copy > 1) name += "-" + std::to_string(copy);
  name += ext;
  return name;
}

std::string save_backup(const std::string& dir, std::string_view what, std::string_view ext, const uint8_t* data,
                        size_t n, std::string* why) {
  return save_backup(dir, what, ext, data, n, std::time(nullptr), why);
}

std::string save_backup(const std::string& dir, std::string_view what, std::string_view ext, const uint8_t* data,
                        size_t n, std::time_t when, std::string* why) {
  // Gives why a target when the caller passed none, so the code below can write to it without a
  // test.
  std::string ignored;
  if (!why) why = &ignored;
  why->clear();
  if (dir.empty()) {
    *why = "no backup folder set";
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *why = "cannot create " + dir + ": " + ec.message();
    return {};
  }
  std::tm tm{};
  if (!localtime_r(&when, &tm)) {
    *why = "no local time";
    return {};
  }
  std::string tmp = write_temp(dir, data, n, why);
  if (tmp.empty()) return {};
  // Only a taken name goes round again, with the same temporary file; copies 1 to 999 are tried.
  for (int copy = 1; copy < 1000; ++copy) {
    std::string path = dir + "/" + backup_name(tm, what, ext, copy);
    int r = move_no_replace(tmp, path);
    if (r == 1) return path;
    if (r < 0) {
      *why = errno_text("cannot name " + path, errno);
      ::unlink(tmp.c_str());
      return {};
    }
  }
  *why = "too many backups named " + backup_name(tm, what, ext);
  ::unlink(tmp.c_str());
  return {};
}

}  // namespace marlo
