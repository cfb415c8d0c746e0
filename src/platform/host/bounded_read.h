#pragma once
// Every file the program takes in from outside (the setup file, the
// settings file, the help file, the font, the data files, the commands'
// texts and tables) is read here, and only as what it is meant to be: a
// regular file no larger than any valid one could be. A FIFO of that name
// would hang the program, /dev/zero would fill the memory, a terminal would
// become the program's controlling one: each is refused before a byte is
// read. Standard input, where a command takes it, is read with the same
// bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/hostfile.h"

namespace marlo {

// What a file larger than the bound gives: nothing (refused), or its first
// bytes, for a format whose reader takes a fixed number of them and never
// looks further.
enum class Longer : uint8_t { refused, first_part };

// Reads the file at path (relative to the current directory) into data when
// it is a regular file of at most max bytes. The name is looked at before it
// is opened, and the open descriptor again before it is read, so a name that
// changes meanwhile is judged as what was opened. On failure data is empty,
// the kind of failure is returned (not_found for a missing file, failed for
// one that is not a regular file or is too large) and *why, when given, says
// it in words: "is a FIFO, not a regular file", "larger than 4096 bytes".
HostFileResult read_bounded(const std::string& path, size_t max, std::string& data, std::string* why = nullptr,
                            Longer longer = Longer::refused);

// Everything an open descriptor gives up to its end (standard input: a pipe,
// a terminal, a redirected file), at most max bytes: more is refused with
// "larger than max bytes" as soon as it arrives, never read on.
HostFileResult read_bounded_fd(int fd, size_t max, std::string& data, std::string* why = nullptr);

// read_bounded into a buffer of max bytes: the number of bytes read, or -1
// (the kind of failure in *why, when given).
int read_file_bounded(const std::string& path, uint8_t* buf, int max, HostFileResult* why = nullptr,
                      Longer longer = Longer::refused);

}  // namespace marlo
