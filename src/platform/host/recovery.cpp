// The recovery folder of edit data kept when the terminal was lost (recovery.h).
#include "platform/host/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/host/hostfile.h"
#include "platform/process/options.h"
#include "platform/host/bounded_read.h"

namespace marlo {

namespace {

namespace fs = std::filesystem;

// The longest format used here gives 19 characters, so the 32-byte buffer holds the text and its
// terminator.
std::string local_time(std::time_t t, const char* format) {
  std::tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

}  // namespace

std::string recovery_save(const uint8_t* data, size_t n, const std::string& ext, std::string* error) {
  const std::string dir = recovery_dir();
  std::error_code ec;
  // An existing folder is no error here; ec is set only when the folder cannot be made.
  fs::create_directories(dir, ec);
  if (ec) {
    if (error) *error = dir + ": " + ec.message();
    return {};
  }
  const std::string stamp = local_time(std::time(nullptr), "%Y%m%d-%H%M%S");
  // A second loss within the same second gets a name of its own.
  std::string path;
  // The first free name wins: if 20261122-143005.F12 exists, i = 2 gives 20261122-143005-2.F12.
  // The suffix goes before ext, so the extension stays last.
  for (int i = 1; i < 1000; ++i) {
    path = dir + "/" + stamp + (i > 1 ? "-" + std::to_string(i) : std::string()) + ext;
    if (!fs::exists(path, ec)) break;
  }
  HostFileResult r = write_file_atomic(path, data, n);
  if (r != HostFileResult::ok) {
    if (error) *error = path + ": " + (r == HostFileResult::disk_full ? "disk full" : "cannot be written");
    return {};
  }
  return path;
}

std::vector<RecoveryFile> recovery_files() {
  std::vector<RecoveryFile> files;
  std::error_code ec;
  // With ec given, a missing folder yields an end iterator instead of throwing, so the list comes
  // back empty.
  for (const auto& e : fs::directory_iterator(recovery_dir(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || !e.is_regular_file(ec)) continue;  // temporary files start with "."
    RecoveryFile f;
    f.path = e.path().string();
    f.name = name;
    struct stat st {};
    // When stat fails, time stays empty and the file is still listed.
    if (::stat(f.path.c_str(), &st) == 0) f.time = local_time(st.st_mtime, "%Y-%m-%d %H:%M:%S");
    f.data.resize(4096);
    int got = read_file_bounded(f.path, f.data.data(), static_cast<int>(f.data.size()));
    // A failed read (-1) leaves data empty; a short file shrinks it to the bytes read.
    f.data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    files.push_back(std::move(f));
  }
  // Names begin with a fixed-width stamp, year first, so plain byte order puts an earlier stamp
  // first.
  std::sort(files.begin(), files.end(), [](const RecoveryFile& a, const RecoveryFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace marlo
