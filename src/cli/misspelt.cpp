// A first word that is nearly a command: told so, rather than started as
// the full-screen program with a wrong access code.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "cli/cli.h"
#include "exchange/printable.h"
#include "platform/excerpt.h"

namespace marlo {

namespace {

// Edits (a letter put in, left out, changed, or two neighbours swapped)
// that turn a into b, ignoring case.
size_t edit_distance(std::string_view a, std::string_view b) {
  auto low = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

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
  if (args.empty() || args[0] == access_code) return {};
  const std::string& word = args[0];
  std::string best;
  size_t best_distance = 3;  // within two edits
  for (const std::string& name : cli_command_names()) {
    const size_t n = edit_distance(word, name);
    if (n < best_distance) best = name, best_distance = n;
  }
  if (best.empty()) return {};
  return "marlo: '" + printable(excerpt(word)) + "' is not a command; did you mean '" + best + "'?\n";
}

}  // namespace marlo
