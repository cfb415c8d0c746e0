#pragma once
// Small files in the current directory (the setup file), read and written
// without ever leaving a half-written file behind.
#include <cstddef>
#include <cstdint>
#include <string>

namespace marlo {

// How a file operation ended, in the terms the program reports to the user.
enum class HostFileResult : uint8_t {
  ok,
  not_found,      // no such file (reading)
  write_protect,  // read-only file system, or the write was refused
  not_ready,      // the device is missing or failed
  disk_full,      // no space left
  failed,         // anything else (not a regular file, ...)
};

// Reads at most max bytes from the start of the regular file at path
// (relative to the current directory). Returns the number of bytes read, or
// -1 when the file could not be opened or is not a regular file (why, when
// given, tells which). Never blocks on a pipe or device of that name.
int read_file_prefix(const std::string& path, uint8_t* buf, int max, HostFileResult* why = nullptr);

// Writes exactly n bytes as the whole new content of path: into a temporary
// file beside it, flushed to the disk, then renamed over the old file. On any
// failure the temporary file is removed and the old file stays as it was.
// A write-protect or not-ready failure is also raised through the
// critical-error entry (crit_entry.h), as DOS would have done.
HostFileResult write_file_atomic(const std::string& path, const uint8_t* data, size_t n);

}  // namespace marlo
