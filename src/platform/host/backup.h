#pragma once
// Copies of what went to and came from a radio: each image saved as a data
// file of its own in a backup folder, named by the date, the time and the
// direction, never written over.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace marlo {

// The folder the backups go to unless the configuration names another:
// $XDG_STATE_HOME/marlo/backups (~/.local/state/marlo/backups).
std::string default_backup_dir();

// The name of a backup made at local time when: "20261222-143005-read.F12"
// for what "read" and ext ".F12"; a copy number above 1 comes before the
// extension ("20261222-143005-read-2.F12").
std::string backup_name(const std::tm& when, std::string_view what, std::string_view ext, int copy = 1);

// Saves n bytes of data as a new file in dir (created when missing), named
// by backup_name at the time given (the local time now when omitted). The
// file appears whole or not at all, and a name already taken is never
// written over: the next copy number is used. Returns the path of the new
// file, or "" with the reason in *why.
std::string save_backup(const std::string& dir, std::string_view what, std::string_view ext, const uint8_t* data,
                        size_t n, std::string* why = nullptr);
std::string save_backup(const std::string& dir, std::string_view what, std::string_view ext, const uint8_t* data,
                        size_t n, std::time_t when, std::string* why = nullptr);

}  // namespace marlo
