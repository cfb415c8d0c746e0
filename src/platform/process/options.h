#pragma once
// The configuration: $XDG_CONFIG_HOME/marlo/marlo.ini (~/.config/marlo/marlo.ini)
// and the command-line options of the same names.
#include <functional>
#include <string>
#include <vector>

#include "platform/process/config.h"

namespace CLI {
class App;
class ParseError;
}

namespace marlo {

// Adds subcommands to the command line before it is read.
using CommandHook = std::function<void(CLI::App&)>;
// The message for a command line the parser refused (the words after the
// program's name, the configured access code); "" leaves the parser's own.
using UsageHook =
    std::function<std::string(const CLI::App&, const CLI::ParseError&, const std::vector<std::string>&, const std::string&)>;

// Fills cfg from its defaults, the configuration file and the command line,
// in that order (the command line wins). Returns -1 when the program should
// run; otherwise the exit status (0 after --help or --version, 2 after an
// error), with the text to print in out (help, version or the error).
int load_config(int argc, char** argv, Config& cfg, std::string& out, const CommandHook& add_commands = {},
                const UsageHook& explain = {});

// The configuration file read when --config does not name another.
std::string config_file_path();

// The defaults that depend on the host: drive A: ($XDG_DATA_HOME/marlo/A),
// drive C: ($HOME) and the backup folder.
void set_host_defaults(Config& cfg);

// The defaults found by looking around the machine: the printer ("|lp" when
// lp is installed) and the installed help file. Only the full-screen program
// uses them, so a command does not spend its start-up searching for them.
std::string default_printer();
std::string default_help_install();

// The folder of the running program ("" when /proc does not say).
std::string exe_dir();

}  // namespace marlo
