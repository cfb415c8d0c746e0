#pragma once
// What the subcommands share: loading a data file with the message the
// user sees when it is refused, writing an output, naming the ports, and
// the messages --quiet and --verbose choose between.
#include <string>
#include <vector>

#include "cli/cli.h"
#include "exchange/set_file.h"

namespace marlo {

struct SerialPortInfo;

// "marlo: what: why" on stderr; returns exit_bad_input. Both may quote a
// file, a radio or the user: they are printed through printable.
int bad_input(const std::string& what, const std::string& why);
// The same for a routine that answers true or false: returns false.
bool refused(const std::string& what, const std::string& why);

// Lines for standard output and standard error, every line through
// printable: whatever a name or a path holds, the terminal shows it as text.
void show(const std::string& lines);
void say(const std::string& lines);

// A path as messages name it: "standard input" for "-".
std::string input_name(const std::string& path);
std::string output_name(const std::string& path);

// Loads a data file, or standard input for "-" (its model from --ext,
// --model, or its bytes when they are certain); on failure the message is on
// stderr already.
bool load_or_complain(const CliOptions& o, const std::string& path, RadioSet& set);

// What a command writes: text of its own; a file's text as it stands (a
// CSV, a report), which a terminal is shown through printable, the layout
// kept; UTF-8 text without control characters but line ends, written to a
// terminal as it is; or a data file's bytes, never written to a terminal.
enum class OutputKind { text, file_text, utf8_text, data_file };

// True after the message when path is standard output and that is a
// terminal, or names a terminal: a data file's bytes would garble it.
bool data_to_terminal(const std::string& path);

// Writes to path (atomically), or to standard output when path is empty or
// "-". exit_done; else, after the message on stderr, exit_bad_input (a data
// file for a terminal) or exit_output (the write failed; a failure of
// standard output is said by finish_output).
int write_output(const CliOptions& o, const std::string& path, const std::string& bytes,
                 OutputKind kind = OutputKind::text);

// The data file -o names for a set: "-" as it is; the model's extension
// added when it has none and it does not exist as a device, a pipe or a
// terminal, nor names an open descriptor such as /dev/stdout (written as it
// is, never given a sibling). False after the
// message when the path is a directory (a file beside or inside it would
// not be what was asked for).
bool data_output_path(const std::string& given, const EditData& d, std::string& path);

// True when a data file of extension right may be written to path: "-", a
// device or a pipe (no name to check), or a name ending in right.
bool extension_fits(const std::string& path, const std::string& right);

// Reads a text input file (at most 4 MB), or standard input for "-"; false
// after the message.
bool read_input(const std::string& path, std::string& text);

// After an export: exit_done when the exported text, read back into `back`
// (taken false when that failed, with the reason in error) as the data file
// `again`, gives the data file of `set` again; else a warning on stderr
// naming the first value lost and the differing bytes, and exit_differ. form
// names the text ("the text"), command what reads it ("import").
int held_exactly(const std::string& file, const RadioSet& set, bool taken, const EditData& back,
                 const std::string& again, const std::string& error, const char* form, const char* command);

// Extensions equal but for case.
bool same_ext(const std::string& a, const std::string& b);

// The lines of marlo ports for these ports, as the device names itself
// (print them through show).
std::string ports_listing(const std::vector<SerialPortInfo>& ports);

// The device a --port names: COM1 and COM2 as the configuration sets them,
// anything else as given.
std::string port_device(const std::string& port, const Config* cfg);

// A command's listing or table on standard output through show; nothing
// with --quiet.
void print_result(const CliOptions& o, const std::string& text);
// "marlo: text" on stderr (through say) with --verbose only.
void note(const CliOptions& o, const std::string& text);

}  // namespace marlo
