// The program's entry: the configuration, the screen (terminal or window)
// and the clock, then the run, then the screen given back.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/recovery.h"
#include "cli/cli.h"
#include "exchange/printable.h"
#include "platform/process/config.h"
#include "platform/host/cli_host.h"
#include "platform/host/drives.h"
#include "platform/process/options.h"
#include "platform/host/cli_host.h"
#include "platform/process/host.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace marlo;
  std::string out;
  CliOptions cli;
  // "marlo help [COMMAND]" is "marlo [COMMAND] --help".
  std::string refusal;
  std::vector<std::string> words = help_arguments(std::vector<std::string>(argv + 1, argv + argc), refusal);
  if (!refusal.empty()) {
    std::fputs(refusal.c_str(), stderr);
    return exit_bad_input;
  }
  words.insert(words.begin(), argv[0]);
  std::vector<char*> line;
  for (std::string& w : words) line.push_back(w.data());
  line.push_back(nullptr);
  int rc = load_config(static_cast<int>(words.size()), line.data(), config(), out, cli_commands(cli), usage_error);
  // What the command line, the configuration file or the folders gave
  // (an option mistyped, a file name) is shown as text.
  if (rc >= 0) {
    if (rc != 0) {
      std::fputs(printable_lines(out).c_str(), stderr);
      return rc;
    }
    // --help and --version on standard output, checked to the close.
    write_stdout(printable_lines(out));
    return finish_output(rc);
  }
  if (config().recover) {
    write_stdout(printable_lines(recovery_listing()));
    return finish_output(0);
  }
  // A subcommand runs without the full screen.
  if (!cli.command.empty()) {
    RealClock clock;
    sys().clock = &clock;
    cli.config = &config();
    int status = cli_run(cli);
    sys() = Services{};
    return status;
  }
  if (std::string typo = misspelt_command(config().args, config().access_code); !typo.empty()) {
    std::fputs(typo.c_str(), stderr);
    return exit_bad_input;
  }
  // The screens' own folder, where port.bk is read and written.
  if (std::string why; !config().workdir.empty() && !enter_workdir(config().workdir, why)) {
    std::fprintf(stderr, "marlo: --workdir %s\n", printable(why).c_str());
    return exit_bad_input;
  }
  // A word on a line with no terminal is a command line mistyped (exit 2,
  // bad input), not a screen that could not start.
  if (!config().args.empty() && config().args[0] != config().access_code && !config().window &&
      !(stdin_is_terminal() && stdout_is_terminal())) {
    std::fputs(not_a_command(config().args[0]).c_str(), stderr);
    return exit_bad_input;
  }
  // The DOS drives, and on the first start drive A:'s default directories.
  drives_set(config().drives);
  drives_first_start(config().help_install);
  std::string error;
  int open_status = 1;
  std::unique_ptr<Terminal> term = open_screen(config(), error, open_status);
  if (!term) {
    if (error.rfind("marlo:", 0) != 0) error = "marlo: " + error;
    // The message can name a setting's value (a font file, the display).
    std::fprintf(stderr, "%s\n", printable(error).c_str());
    return open_status;
  }
  RealClock clock;
  sys().term = term.get();
  sys().clock = &clock;
  int status = app_main(config().args);
  sys() = Services{};
  term.reset();
  if (std::string note = recovery_note(); !note.empty()) std::fputs(note.c_str(), stderr);
  recovery_notify();
  return status;
}
