#pragma once
// What the command-line subcommands need of the machine: standard output and
// error, whether they are terminals, whole files, directories.
#include <cstddef>
#include <string>
#include <string_view>

namespace marlo {

void write_stdout(std::string_view text);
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
// renamed over the old one: a failure leaves the old file as it was. A
// directory (or a path ending in '/') is refused with "is a directory".
// False, with the reason in words in *error, on failure.
bool write_whole_file(const std::string& path, std::string_view data, std::string* error);

bool is_directory(const std::string& path);
bool path_exists(const std::string& path);

}  // namespace marlo
