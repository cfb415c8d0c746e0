// A first word that is nearly a command: told so, rather than started as
// the full-screen program with a wrong access code.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "cli/cli.h"
#include "exchange/printable.h"
#include "platform/excerpt.h"
#include "exchange/text/set_values.h"

namespace marlo {

std::vector<std::string> cli_command_names() {
  // The names as the command line defines them, so a new command is known here too.
  CLI::App app;
  CliOptions o;
  cli_commands(o)(app);
  std::vector<std::string> names;
  for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; })) names.push_back(s->get_name());
  return names;
}

std::string misspelt_command(const std::vector<std::string>& args, const std::string& access_code) {
  const std::vector<std::string> names = cli_command_names();
  for (const std::string& word : args) {
    if (word == access_code) continue;
    if (const std::string best = nearest_name(word, names); !best.empty())
      return "marlo: '" + printable(excerpt(word)) + "' is not a command; did you mean '" + best + "'?\n";
  }
  return {};
}

std::string not_a_command(const std::string& word) {
  std::string names;
  for (const std::string& n : cli_command_names()) names += (names.empty() ? "" : ", ") + n;
  return "marlo: '" + printable(excerpt(word)) + "' is not a command (the commands: " + names +
         "); the full-screen program, which takes an access code there, needs a terminal\n";
}

}  // namespace marlo
