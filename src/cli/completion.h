#pragma once
// The shell completion of marlo, made from the command line's own option
// definitions: it offers exactly the commands and options that exist.
#include <string>

namespace CLI {
class App;
}

namespace marlo {

// The completion script for shell ("bash" or "zsh") of app and its
// subcommands. Ports are completed from what `marlo ports` lists.
std::string completion_script(const CLI::App& app, const std::string& shell);

}  // namespace marlo
