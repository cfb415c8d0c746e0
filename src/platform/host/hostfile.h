#pragma once
// Whole files written without ever leaving a half-written file, or
// a temporary one, behind: the data files, the setup file, the recovery
// files, the backups and the commands' output files.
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

// The result a failed system call's errno stands for.
HostFileResult host_file_result(int err);

// Writes exactly n bytes as the whole new content of path: into a new file
// beside it, flushed to the disk, then put in the old file's place in one
// step. On any failure the new file is removed and the old file stays as it
// was. The new file keeps the old one's permissions (and its owner and group
// where this user may give them). A device or pipe of that name is written
// to as it is, never replaced. A symbolic link is written through, as
// editors save: the file it names is replaced the same way, the link stays;
// with confine (a folder) given, only a link that leads to a place inside
// it is, and any other link is replaced by the file itself (the screens'
// drives never reach out of their folders), and a device or pipe there is
// not written (failed, never waited for). Temporary files of earlier saves
// into the folder whose process is gone are removed first
// (sweep_dead_temporaries). A write-protect or not-ready failure is also
// raised through the critical-error entry (crit_entry.h), as DOS would have
// done. error, when given, gets the errno of a failure.
HostFileResult write_file_atomic(const std::string& path, const uint8_t* data, size_t n,
                                 const std::string& confine = {}, int* error = nullptr);

// A file being made in a folder before it takes its name. Where the file
// system can, it has no name at all until it is published (O_TMPFILE), so a
// process killed meanwhile leaves nothing behind; elsewhere it is named
// ".BASE.<pid>.<n>.tmp" beside its target, a name sweep_dead_temporaries
// knows.
struct NewFile {
  int fd = -1;
  std::string dir;    // the folder, ending in "/" ("" for the current one)
  std::string base;   // what the temporary names are made from
  std::string named;  // the temporary file's path while it has one
};

// Writes the n bytes into a new file in dir (ending in "/", "" for the
// current directory) and flushes them to the disk; base names its
// temporary names. mode is applied as given (no umask) when not -1; owner
// and group, when not -1, are given where this user may (else left). False,
// with errno set and nothing left behind, on failure.
bool new_file_write(NewFile& f, const std::string& dir, const std::string& base, const uint8_t* data, size_t n,
                    int mode = -1, long owner = -1, long group = -1);

// Gives a written file the name path: in place of a file of that name
// (replace), or only when the name is free. 1 done, 0 the name is taken (not
// replacing), -1 failed with errno set. The NewFile is closed either way
// unless the name is taken.
int new_file_publish(NewFile& f, const std::string& path, bool replace);

// Closes and removes a file that was not published.
void new_file_discard(NewFile& f);

// Removes the temporary files that a save into dir (ending in "/", "" for
// the current directory) left behind when its process was killed: regular
// files of this user named ".BASE.<pid>.<n>.tmp" whose process no longer
// exists. Nothing else is touched.
void sweep_dead_temporaries(const std::string& dir);

// The process id in a temporary file's name ".BASE.<pid>.<n>.tmp", or 0
// when the name is not one.
long temporary_pid(const std::string& name);

}  // namespace marlo
