#pragma once
// The subcommands of marlo for batch work: each is one function taking the
// parsed options and returning the exit status.
//
// Exit status: 0 done, 1 differences found, 2 bad input (one line on stderr
// naming the file, the line and the reason), 3 radio or port failure, 4 an
// output that could not be written (a full disk, a closed pipe, a folder
// that may not be written).
#include <string>
#include <vector>

#include "platform/process/options.h"

namespace marlo {

struct Config;

enum : int { exit_done = 0, exit_differ = 1, exit_bad_input = 2, exit_radio = 3, exit_output = 4 };

struct CliOptions {
  std::string command;              // the subcommand given; "" for the full-screen program
  std::vector<std::string> inputs;  // FILE, A B, TEXT, CSV FILE; "-" is standard input
  std::string output;               // -o; "-" is standard output
  std::vector<std::string> ports;   // --port, repeatable
  bool force = false;               // write: over a model mismatch or an empty radio
  bool json = false;                // --json: one JSON document on standard output
  bool quiet = false;               // --quiet: no listing, table or progress; only errors and warnings
  bool verbose = false;             // --verbose: what was read, written and opened, on stderr
  std::string ext;                  // --ext: the extension of a data file read from standard input
  std::string model;                // --model: the same, by the model's name ("Full 160ch UHF")
  std::string trace;                // --trace of read, write, verify: the serial trace file
  std::string script;               // completion: the script, made while the command line was read
  std::string format = "marlo";     // export-csv: marlo or chirp (the field's exchange layout)
  bool allow_empty = false;         // import-csv: a header without rows clears every channel
  bool utf8 = false;                // report: UTF-8 with LF line ends instead of the printer's bytes
  bool strict = false;              // import-csv: any value changed or left out refuses the import
  int first_location = 1;           // import-csv, export-csv: the field's layout's Location of channel 1
  std::string range;                // new: radio 1's band range ("450 - 470 W/N")
  std::string head = "single";      // new: single or dual control head
  std::string radio2;               // new: radio 2's band range, which makes a Dual Band set
  std::vector<int> scrambler;       // new: the radios with a voice scrambler unit (1, 2)
  const Config* config = nullptr;   // COM1/COM2 devices and the trace file
};

// Adds the subcommands to the command line; what the user gave lands in o.
CommandHook cli_commands(CliOptions& o);

// The names of the subcommands.
std::vector<std::string> cli_command_names();

// For a word within two edits of a command (and not the access code) the
// message "marlo: 'exprot' is not a command; did you mean 'export'?"; ""
// when no word is, and the first stays the access code.
std::string misspelt_command(const std::vector<std::string>& args, const std::string& access_code);

// The message for a command line the parser refused, in the program's own
// words: a misspelt command or option with the nearest right one, an option
// of a command given before it with the line that puts it after, what is
// missing or one too many, and what a value may be. args are the words after
// the program's name.
std::string usage_error(const CLI::App& app, const CLI::ParseError& e, const std::vector<std::string>& args,
                        const std::string& access_code);

// For a first word that is no command when the full-screen program cannot
// start (no terminal): "marlo: 'WORD' is not a command (the commands: ...)".
std::string not_a_command(const std::string& word);

// The words after the program's name with "help [COMMAND]" turned into
// "[COMMAND] --help"; for a COMMAND that is none, the message in refusal.
std::vector<std::string> help_arguments(const std::vector<std::string>& args, std::string& refusal);

// Runs the subcommand in o.command, and ends its output (finish_output).
int cli_run(const CliOptions& o);

// The end of what went to standard output: it is closed, and when a write
// to it or the close failed, "marlo: standard output: No space left on
// device" is said and exit_output returned; else status.
int finish_output(int status);

int cli_info(const CliOptions& o);
int cli_diff(const CliOptions& o);
int cli_export(const CliOptions& o);
int cli_import(const CliOptions& o);
int cli_export_csv(const CliOptions& o);
int cli_import_csv(const CliOptions& o);
int cli_read(const CliOptions& o);
int cli_write(const CliOptions& o);
int cli_verify(const CliOptions& o);
int cli_ports(const CliOptions& o);
int cli_report(const CliOptions& o);
int cli_completion(const CliOptions& o);
int cli_new(const CliOptions& o);

}  // namespace marlo
