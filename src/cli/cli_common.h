#pragma once
// What the subcommands share: loading a data file with the message the
// user sees when it is refused, writing an output, naming the ports.
#include <string>

#include "cli/cli.h"
#include "cli/set_file.h"

namespace marlo {

// "marlo: what: why" on stderr; returns exit_bad_input.
int bad_input(const std::string& what, const std::string& why);

// Loads a data file; on failure the message is on stderr already.
bool load_or_complain(const std::string& path, RadioSet& set);

// Writes text to path (atomically), or to standard output when path is empty.
// False after the message is on stderr.
bool write_output(const std::string& path, const std::string& text);

// Reads a text input file (at most 4 MB); false after the message.
bool read_input(const std::string& path, std::string& text);

// After an export: exit_done when the exported text, read back into `back`
// (read_back false when that failed, with the reason in error), gives the
// data file of `set` again; else a warning on stderr naming the first value
// lost and exit_differ. form names the text ("the text"), command what reads it.
int held_exactly(const std::string& file, const RadioSet& set, bool read_back, const EditData& back,
                 const std::string& error, const char* form, const char* command);

// Extensions equal but for case.
bool same_ext(const std::string& a, const std::string& b);

// The device a --port names: COM1 and COM2 as the configuration sets them,
// anything else as given.
std::string port_device(const std::string& port, const Config* cfg);

}  // namespace marlo
