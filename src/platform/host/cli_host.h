#pragma once
// What the command-line subcommands need of the machine: standard output and
// error, whether they are terminals, whole files, directories.
#include <cstddef>
#include <string>
#include <string_view>

namespace marlo {

// Standard output of a command, every write checked: after the first
// failure (a full disk, a closed pipe) nothing more is written, the reason
// is kept, and false is returned, for that write and every later one. A
// closed pipe is such a failure, never the end of the process: SIGPIPE is
// ignored from the first write on.
bool write_stdout(std::string_view text);
// The errno of the first failed write to standard output; 0 when none.
int stdout_error();
// Closes standard output after the last write, as a full disk on a network
// file system may only say then. 0 when every write and the close went
// through, else the errno of the first failure.
int close_stdout();
void write_stderr(std::string_view text);
bool stdout_is_terminal();
bool stdin_is_terminal();

// All of standard input, at most max bytes. False, with the reason in words
// in *error, when it cannot be read or holds more.
bool read_stdin(std::string& data, size_t max, std::string* error);

// The whole content of a regular file of at most max bytes. False, with the
// reason in words in *error, when it cannot be read or is larger.
bool read_whole_file(const std::string& path, std::string& data, size_t max, std::string* error);

// The whole new content of path, written to a temporary file beside it and
// renamed over the old one: a failure leaves the old file as it was (see
// write_file_atomic: a device is written as it is, a link through). A
// directory (or a path ending in '/') is refused with "is a directory".
// False, with the reason in words in *error ("No space left on device"),
// on failure.
bool write_whole_file(const std::string& path, std::string_view data, std::string* error);

bool is_directory(const std::string& path);
bool path_exists(const std::string& path);
// True when path exists and is neither a regular file nor a directory: a
// device, a pipe, a terminal, a socket (links followed); or when it names an
// open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N), whatever it has
// open, a redirection's file too. Such a path is written as it is.
bool is_special_file(const std::string& path);
// True when path is a terminal (links followed).
bool is_terminal_path(const std::string& path);

}  // namespace marlo
