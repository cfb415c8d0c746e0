#pragma once
// The recovery folder: the edit data kept when the terminal was lost, one
// image file per loss, named by the local time and the model's extension
// ("20261122-143005.F12"), in $XDG_STATE_HOME/marlo/recovery
// (~/.local/state/marlo/recovery).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marlo {

std::string recovery_dir();

// Writes n bytes as a new file of the folder (made when missing), named by
// the time now and ext; the whole file or nothing (a temporary file renamed).
// Returns its path, or "" with the reason in *error.
std::string recovery_save(const uint8_t* data, size_t n, const std::string& ext, std::string* error = nullptr);

struct RecoveryFile {
  std::string path;
  std::string name;
  std::string time;           // when it was written, "2026-11-22 14:30:05"
  std::vector<uint8_t> data;  // its first 4096 bytes
};
// The files of the folder, oldest first; none when it does not exist.
std::vector<RecoveryFile> recovery_files();

}  // namespace marlo
