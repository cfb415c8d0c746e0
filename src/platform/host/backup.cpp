// The backup folder of images sent to and read from radios (backup.h).
#include "platform/host/backup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/host/hostfile.h"

namespace marlo {

namespace {

// Turns one image into one new file in a backup folder. The name is built from the local time, the
// direction and a copy number. The bytes go to a temporary file first, which then takes the first
// free name, so a half-written image does not appear under a backup name. The save_backup without
// a time passes the present one to the overload that does the work.
std::string errno_text(const std::string& what, int err) { return what + ": " + std::strerror(err); }

}  // namespace

std::string default_backup_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // A relative XDG_STATE_HOME counts as unset, since it would move with the current directory.
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/") + "/.local/state";
  }
  return base + "/marlo/backups";
}

std::string backup_name(const std::tm& when, std::string_view what, std::string_view ext, int copy) {
  char stamp[64];
  // tm counts years from 1900 and months from 0: 126 and 11 print as 2026 and 12.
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
  sweep_dead_temporaries(dir + "/");
  NewFile f;
  if (!new_file_write(f, dir + "/", "backup", data, n, 0644)) {
    *why = errno_text("cannot write a file in " + dir, errno);
    return {};
  }
  // The data is written once and only the name is retried: a second "read" saved in the same
  // second ends in "-read-2". Copy 999 is the last one tried.
  for (int copy = 1; copy < 1000; ++copy) {
    std::string path = dir + "/" + backup_name(tm, what, ext, copy);
    int r = new_file_publish(f, path, false);
    if (r == 1) return path;
    if (r < 0) {
      *why = errno_text("cannot name " + path, errno);
      // The reason is stored before this call, which may change errno.
      new_file_discard(f);
      return {};
    }
  }
  *why = "too many backups named " + backup_name(tm, what, ext);
  new_file_discard(f);
  return {};
}

}  // namespace marlo
