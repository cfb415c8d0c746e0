#pragma once
// DOS drives on the host: drive letters mapped to host directories, DOS paths
// ("A:\MARLO\DATA\TEST.B34") resolved component by component without regard
// to case, and the DOS file services the program uses on them: access check,
// find-first/find-next, read, write, delete and free space.
//
// Disk errors reach the program as DOS reported them, through the
// critical-error entry (crit_entry.h): a read-only file system or a refused
// write as write-protect (DI 0), an unmapped drive or a missing drive
// directory as not ready (DI 2). A full disk is no critical error: the write
// reports disk_full and the old file stays as it was.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/hostfile.h"

namespace marlo {

// The drive map in force: upper-case letter -> host directory. Start-up hands
// over the configuration's map; tests hand their own. Letters are folded to
// upper case; an empty directory leaves the letter unmapped.
void drives_set(const std::map<char, std::string>& map);
// Host directory of a drive letter (either case); "" when it is not mapped.
std::string drive_dir(char letter);

// First start: gives drive A: the directories MARLO and MARLO\DATA (and the
// drive's own directory) when they are missing, and a copy of the installed
// help file (help_install, a host file path; may be empty) as
// A:\MARLO\MARLO.HLP when none is there yet. Does nothing when A: is not
// mapped. Never reports an error: a directory that cannot be made shows up
// later as "Drive or Path not found.".
void drives_first_start(const std::string& help_install);

// A valid DOS 8.3 name: a base of 1 to 8 characters, optionally a full stop
// and an extension of 1 to 3, each character a letter (either case), a digit
// or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool valid_83_name(std::string_view name);
// A DOS wildcard pattern ("*.B34", "MARLO.HLP", "?EST.*") matches an 8.3
// name, without regard to case.
bool match_83(std::string_view pattern, std::string_view name);

// The host path a DOS path names. Each component is matched against the
// names that exist, the exact name first, then without regard to case; with
// create_last the last component may be missing and is then taken in upper
// case. Empty components (doubled backslashes) are skipped; "." and ".."
// are refused, so a path never leaves its drive's directory. Returns ok and
// the host path, not_found (no such file or directory, or a refused
// component), or not_ready (the drive is not mapped, or its directory is
// missing). Raises nothing.
HostFileResult drive_resolve(std::string_view dos_path, std::string& host, bool create_last = false);

// DOS access check: the file or directory exists. ok or not_found; an
// unmapped drive or missing drive directory raises not ready and gives
// not_ready.
HostFileResult drive_access(std::string_view dos_path);

// Get Disk Free Space: the bytes available to the program on the file system
// that holds a DOS path (a drive's directories may span several on the
// host), or its deepest directory that exists; -1 when it
// cannot tell (an unmapped drive raises not ready).
int64_t drive_free_space(std::string_view dos_path);

// DOS find-first/find-next over the normal files of a directory whose names
// match a pattern: the last component of pattern_path is the pattern
// ("A:\MARLO\DATA\*.B34"). Only regular files with valid 8.3 names are found;
// a name is given in upper case, in ascending byte order within one search,
// and names that differ only in case are given once.
struct DriveFind {
  std::vector<std::string> names;
  size_t next = 0;
};
// The first name, or false when none matches (or the directory is missing;
// an unmapped drive raises not ready).
bool drive_find_first(std::string_view pattern_path, DriveFind& find, std::string& name);
bool drive_find_next(DriveFind& find, std::string& name);

// Reads at most max bytes from the start of a regular file (a FIFO or a
// device of the name is refused unread, see read_bounded). Returns the count
// read, or -1 when the file could not be opened or read (why, when given,
// says why). A drive that is not ready, or a device error, raises not ready.
int drive_read(std::string_view dos_path, uint8_t* buf, int max, HostFileResult* why = nullptr);

// Writes exactly n bytes as the whole new content of a file: an existing file
// of that name (in any case) is replaced, a new one is created with the name
// in upper case. The bytes go to a temporary file beside the target, which
// is renamed over it only when every byte was written and the file closed;
// on any failure the old file stays as it was and the temporary file is
// removed. write_protect and not_ready are raised; disk_full is not.
HostFileResult drive_write(std::string_view dos_path, const uint8_t* data, size_t n);

// DOS delete of a file. A refused delete raises write-protect.
HostFileResult drive_delete(std::string_view dos_path);

// For tests where a read-only or missing medium cannot be made for real:
// while set, every write and delete fails as on a write-protected disk
// (read_only) or every operation as on an empty drive (not_ready).
struct DriveFaults {
  bool read_only = false;
  bool not_ready = false;
};
DriveFaults& drive_faults();

}  // namespace marlo
