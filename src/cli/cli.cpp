// The subcommands on the command line, and what they share.
#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "cli/cli_common.h"
#include "cli/completion.h"
#include "exchange/printable.h"
#include "exchange/text/set_values.h"
#include "platform/host/cli_host.h"
#include "platform/process/config.h"
#include "platform/excerpt.h"

namespace marlo {

// The returned hook keeps a reference to o, not a copy. The options bind straight to its fields
// and the callbacks write to it, so o must outlive both the hook and the parsing. Several
// subcommands bind the same field: inputs, for one, takes the data files, the TEXT of import and
// the SHELL of completion.
CommandHook cli_commands(CliOptions& o) {
  return [&o](CLI::App& app) {
    // The help in the program's words: a positional is named, not typed.
    app.get_formatter()->label("REQUIRED", "");
    // Extends the footer instead of replacing it, so text set on the app before the hook runs
    // stays in front of the command summary.
    app.footer(app.get_footer() +
               "Commands (marlo COMMAND --help for each):\n"
               "  exit status 0 done, 1 differences found, 2 bad input, 3 radio or port failure,\n"
               "  4 output not written (a full disk, a closed pipe, a folder that may not be written)\n"
               "\nExamples:\n"
               "  marlo --com1 /dev/ttyUSB0   the full-screen program, COM1 on a USB cable\n"
               "  marlo info FLEET.F14        what a data file holds");
    // Every command: its exit status and examples at the end of its help,
    // --quiet and --verbose.
    auto sub = [&](const char* name, const char* about, const char* examples) {
      // The name given here is also what the callback stores in o.command and what cli_run looks
      // up, so a new command needs the same spelling in the table there.
      CLI::App* s = app.add_subcommand(name, about);
      std::string footer = std::string("Exit status: 0 done, 1 differences found, 2 bad input, 3 radio or port "
                                       "failure, 4 output not written.\n\nExamples:\n") +
                           examples;
      // Takes one character off without looking at it, so the examples passed in must end in a
      // line feed; without one the last letter of the last example would be lost.
      footer.pop_back();  // the help's own line end follows
      s->footer(footer);
      // The callback runs long after this lambda has returned, so it holds a copy of the pointer.
      // The name must therefore be a string that lives on, as the literals below do.
      s->callback([&o, name] { o.command = name; });
      // The parser accepts --quiet together with --verbose or --json; cli_run refuses those pairs
      // before it runs a command.
      s->add_flag("--quiet,-q", o.quiet, "no listing, table or progress: only errors and warnings (on stderr)");
      s->add_flag("--verbose,-v", o.verbose, "say on stderr what is read, written and opened");
      return s;
    };
    auto json = [&](CLI::App* s) {
      s->add_flag("--json", o.json, "one JSON document on standard output instead of the text (see marlo(1))");
    };
    // The data files a command reads; "-" is standard input, whose name
    // cannot tell the model.
    auto data_files = [&](CLI::App* s, const char* name, int count, const char* what) {
      // Exactly count words are taken, no fewer and no more, and they land in o.inputs in the
      // order typed. The empty type name keeps a type such as TEXT from being printed beside the
      // positional in the help.
      s->add_option(name, o.inputs, what)->required()->expected(count)->type_name("");
      s->add_option("--ext", o.ext, "extension of a data file read from standard input (-), as .F14, where its bytes do not tell it")->type_name("EXT");
      s->add_option("--model", o.model, "the same by the model's name, as info shows it: \"Full 160ch UHF\"")
          ->type_name("MODEL");
    };
    const char* const data_file = "data file (- for standard input)";
    auto output = [&](CLI::App* s, const char* type, const char* what) {
      // Returns the option so that a caller can chain required() to it. Where that is not done
      // o.output may stay empty, which write_output treats like "-".
      return s->add_option("-o,--output", o.output, what)->type_name(type);
    };
    auto ports = [&](CLI::App* s) {
      // Not marked as required, so o.ports can be empty when the command starts. The names are
      // stored as typed; port_device is what turns COM1 or COM2 into a device.
      s->add_option("--port,-p", o.ports,
                    "COM1, COM2 or a serial device; give it several times to do several radios at once")
          ->type_name("PORT");
      s->add_option("--trace", o.trace,
                    "trace of the serial line into FILE (several ports: one file each, the port's name added)")
          ->type_name("FILE");
    };
    CLI::App* s = sub("info", "Show a data file: model, bands, IF and every programmed channel",
                      "  marlo info FLEET.F14\n"
                      "  marlo info --json FLEET.F14 | jq -r '.channels[].receive'\n");
    data_files(s, "FILE", 1, data_file);
    json(s);

    s = sub("diff", "Show the differences between two data files, field by field (exit 1 when they differ)",
            "  marlo diff OLD.F14 NEW.F14\n"
            "  marlo read --port COM1 -o - | marlo diff FLEET.F14 -\n");
    data_files(s, "FILES", 2, "the two data files A B (one may be - for standard input)");
    json(s);

    s = sub("export", "Write a data file as a readable text file (TOML)",
            "  marlo export FLEET.F14 -o fleet.toml\n"
            "  marlo export FLEET.F14 | sed s/451.02500/451.05000/ | marlo import - -o NEW\n");
    data_files(s, "FILE", 1, data_file);
    output(s, "TEXT", "text file to write (default or -: standard output)");

    s = sub("import", "Build a data file from its text file, checking every value",
            "  marlo import fleet.toml -o FLEET\n"
            "  marlo export OLD.F14 | marlo import - -o - > SAME.F14\n");
    s->add_option("TEXT", o.inputs, "text file written by export (- for standard input)")
        ->required()
        ->expected(1)
        ->type_name("");
    output(s, "FILE", "data file to write (the extension is added when it has none; -: standard output)")->required();

    s = sub("export-csv", "Write the channel table of a data file as CSV",
            "  marlo export-csv FLEET.F14 -o fleet.csv\n"
            "  marlo export-csv FLEET.F14 --format chirp -o plan.csv\n");
    data_files(s, "FILE", 1, data_file);
    output(s, "CSV", "CSV file to write (default or -: standard output)");
    // transform with ignore_case stores the spelling from the list, not the user's: "CHIRP"
    // arrives in o.format as "chirp", so later code can compare exactly. --head of the new command
    // works the same way.
    s->add_option("--format", o.format,
                  "marlo (every channel value, the default) or chirp (the layout channel lists are exchanged in)")
        ->transform(CLI::IsMember({"marlo", "chirp"}, CLI::ignore_case))
        ->type_name("FORMAT");
    s->add_option("--first-location", o.first_location,
                  "--format chirp: the Location of channel 1 (0 for radios that count from 0; default 1)")
        ->type_name("N");

    s = sub("import-csv",
            "Replace the channels of a data file with those of a CSV file (either layout, told by its header)",
            "  marlo import-csv fleet.csv FLEET.F14 -o NEW.F14\n"
            "  marlo import-csv - FLEET.F14 -o FLEET.F14 < fleet.csv\n");
    // One positional takes both files, so position alone tells them apart: inputs[0] is the CSV
    // and inputs[1] the data file.
    data_files(s, "FILES", 2, "the CSV file and the data file (CSV FILE; one may be - for standard input)");
    output(s, "FILE", "data file to write (FILE itself writes over it; the extension is added when it has none; "
                      "-: standard output)")
        ->required();
    s->add_flag("--allow-empty", o.allow_empty, "take a CSV with a header and no rows (it clears every channel)");
    s->add_flag("--strict", o.strict,
                "refuse the CSV when a value would be changed or left out (names upper-cased or cut, columns the "
                "set has no place for)");
    s->add_option("--first-location", o.first_location,
                  "the field's layout: the Location of channel 1 (0 for files that count from 0; default 1)")
        ->type_name("N");

    s = sub("read", "Read radios into data files",
            "  marlo read --port /dev/ttyUSB0 -o FLEET\n"
            "  marlo read --port /dev/ttyUSB0 --port /dev/ttyUSB1 -o fleet/\n");
    ports(s);
    output(s, "FILE|DIR",
           "data file (the extension is added when it has none; -: standard output); a directory with several ports")
        ->required();
    json(s);

    s = sub("write", "Write a data file to radios",
            "  marlo write FLEET.F14 --port /dev/ttyUSB0\n"
            "  marlo write FLEET.F14 --port COM1 --port COM2 --trace line.txt\n");
    data_files(s, "FILE", 1, data_file);
    ports(s);
    s->add_flag("--force", o.force, "write over a radio of another model or an empty radio");
    json(s);

    s = sub("verify", "Compare radios with a data file (exit 1 when they differ)",
            "  marlo verify FLEET.F14 --port /dev/ttyUSB0\n"
            "  marlo verify --json FLEET.F14 --port COM1 --port COM2\n");
    data_files(s, "FILE", 1, data_file);
    ports(s);
    json(s);

    s = sub("ports", "List the serial ports of this machine and whether you may open them",
            "  marlo ports\n"
            "  marlo ports --json | jq -r '.ports[].device'\n");
    json(s);

    s = sub("report", "Write the programming report of a data file, as File Print sends it to the printer",
            "  marlo report FLEET.F14 | lp\n"
            "  marlo report --utf8 FLEET.F14 -o fleet.txt\n");
    data_files(s, "FILE", 1, data_file);
    output(s, "OUT", "file to write (default or -: standard output)");
    s->add_flag("--utf8", o.utf8,
                "the report as UTF-8 text with LF line ends, for e-mail and the web (a page break an empty line)");

    s = sub("new", "Make a blank data file of a model, as File New and the Model menu make it",
            "  marlo new --model \"Full 160ch UHF\" -o FLEET\n"
            "  marlo new --model \"Full 32ch VHF Hi\" --range \"150 - 174 W/N\" --radio2 \"UHF    :450 - 470\" -o DUAL\n");
    // Shares o.model with the --model of data_files but means something else: there it is a hint
    // for standard input, here the required choice of what to build. This command has no --ext, so
    // the check of that pair in cli_run does not concern it.
    s->add_option("--model", o.model, "the model as info names it: \"Full 160ch UHF\" (the model type and radio 1's band)")
        ->required()
        ->type_name("MODEL");
    s->add_option("--range", o.range, "radio 1's band range as the Model menu lists it: \"450 - 470 W/N\" (default the first)")
        ->type_name("RANGE");
    s->add_option("--head", o.head, "single or dual control head (default single)")
        ->transform(CLI::IsMember({"single", "dual"}, CLI::ignore_case))
        ->type_name("HEAD");
    s->add_option("--radio2", o.radio2, "a Dual Band set, radio 2 on this band range as info shows it: \"VHF Hi :150 - 174\"")
        ->type_name("RANGE");
    // Fills a vector of int, so a value that is not a whole number is refused while parsing. The
    // range is not checked here: 3 would pass the parser.
    s->add_option("--scrambler", o.scrambler, "a voice scrambler unit is installed in radio 1 (or 2); give it for each")
        ->type_name("RADIO");
    output(s, "FILE", "data file to write (the extension is added when it has none; -: standard output)")->required();

    s = sub("completion", "Print the shell completion of marlo's commands and options",
            "  source <(marlo completion bash)\n"
            "  marlo completion bash > ~/.local/share/bash-completion/completions/marlo\n");
    // check only accepts or refuses, and no ignore_case is given, so "Bash" is refused.
    s->add_option("SHELL", o.inputs, "bash, or zsh (through its bash completion support)")
        ->required()
        ->expected(1)
        ->type_name("")
        ->check(CLI::IsMember({"bash", "zsh"}));
    // Made while the command line is read: it is made from the options above.
    s->callback([&o, &app] {
      // An app holds one such callback, so this one replaces the callback set by sub and has to
      // store the command name itself. at(0) finds a word because SHELL is required. By the time
      // it runs, the help command defined below is part of app too.
      o.command = "completion";
      o.script = completion_script(app, o.inputs.at(0));
    });

    // marlo help [COMMAND]: what --help prints, as a command of its own
    // (main turns it into --help before the line is read; defined here so
    // that the help, the completion and the manual list it).
    std::vector<std::string> names;
    // The filter that accepts everything is needed: without one, get_subcommands returns just the
    // subcommands already parsed, and nothing has been parsed yet. The names are collected before
    // help is added, so help is not among the words its own COMMAND accepts.
    for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; })) names.push_back(c->get_name());
    // Made without sub, so it has neither --quiet nor --verbose and no callback that sets
    // o.command.
    s = app.add_subcommand("help", "Print the help of marlo, or of one command");
    s->footer("Exit status: 0 done, 2 bad input.\n\nExamples:\n  marlo help\n  marlo help import-csv");
    s->add_option("COMMAND", o.inputs, "the command to describe")
        ->expected(0, 1)
        ->type_name("")
        ->check(CLI::IsMember(names));
  };
}

// "help" alone gives "--help", and "help import-csv extra" gives "import-csv --help". For an
// unknown word such as "exprot" the rewritten words are returned all the same, so the caller must
// look at refusal before using them.
std::vector<std::string> help_arguments(const std::vector<std::string>& args, std::string& refusal) {
  // Cleared first, so that a non-empty refusal after the call means this call refused.
  refusal.clear();
  // "help --help" is the help of help, as for any command.
  if (args.empty() || args[0] != "help" || (args.size() > 1 && args[1].rfind("-", 0) == 0)) return args;
  std::vector<std::string> out(args.begin() + 1, args.end());
  if (!out.empty()) {
    const std::vector<std::string> names = cli_command_names();
    if (std::find(names.begin(), names.end(), out[0]) == names.end()) {
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
      // A complete message with its prefix and line end, unlike the reasons handed to bad_input,
      // which adds both itself.
      refusal = "marlo: help: '" + printable(out[0]) + "' is not a command" + did_you_mean(out[0], names) +
                " (the commands: " + list + ")\n";
    }
    // Drops whatever follows the command, so that --help comes directly after it.
    out.resize(1);
  }
  out.push_back("--help");
  return out;
}

// Checks option pairs the parser lets through, then finds the command by name. The refusals return
// before any command has run, so nothing is on standard output by then and finish_output is not
// needed for them.
int cli_run(const CliOptions& o) {
  struct Entry {
    const char* name;
    int (*run)(const CliOptions&);
  };
  // The names must match those given to sub in cli_commands. A subcommand defined there but left
  // out here would parse and then end as an unknown command with exit status 2.
  static constexpr Entry commands[] = {
      {"info", cli_info},     {"diff", cli_diff},   {"export", cli_export},         {"import", cli_import},
      {"export-csv", cli_export_csv}, {"import-csv", cli_import_csv}, {"read", cli_read}, {"write", cli_write},
      {"verify", cli_verify}, {"ports", cli_ports}, {"report", cli_report}, {"completion", cli_completion}, {"new", cli_new},
  };
  auto both = [&](const char* a, const char* b) {
    return bad_input(o.command, std::string(a) + " and " + b + " cannot be given together");
  };
  if (o.quiet && o.verbose) return both("--quiet", "--verbose");
  // --json with --verbose is allowed: the notes go to stderr and leave the document on standard
  // output whole.
  if (o.quiet && o.json) return both("--quiet", "--json");
  // Both settle the extension for standard input. In load_or_complain the model's extension would
  // overwrite the one from --ext, so giving both is refused instead of one being ignored.
  if (!o.ext.empty() && !o.model.empty()) return both("--ext", "--model");
  for (const Entry& e : commands)
    if (o.command == e.name) return finish_output(e.run(o));
  return bad_input("marlo", "unknown command " + o.command);
}

// Must come after the last write to standard output, since buffered text may fail to reach the
// disk only when it is flushed at the close. A failure overrides the command's own result: a diff
// that found differences (1) but could not write them returns 4.
int finish_output(int status) {
  const int e = close_stdout();
  if (e == 0) return status;
  say("marlo: standard output: " + std::string(std::strerror(e)) + "\n");
  return exit_output;
}

int bad_input(const std::string& what, const std::string& why) {
  say("marlo: " + what + ": " + why + "\n");
  return exit_bad_input;
}

// The result of write_stdout is dropped here; a failed write is reported by finish_output at the
// end of the command.
void show(const std::string& lines) { write_stdout(printable_lines(lines)); }
void say(const std::string& lines) { write_stderr(printable_lines(lines)); }

std::string input_name(const std::string& path) { return path == "-" ? "standard input" : path; }
// Empty counts as standard output because -o is optional for some commands. input_name has no such
// case: an input is a word the user typed.
std::string output_name(const std::string& path) { return path.empty() || path == "-" ? "standard output" : path; }

// Lets a bool routine report and fail in one statement, return refused(...). The exit status is
// dropped, so the caller has to choose it.
bool refused(const std::string& what, const std::string& why) {
  bad_input(what, why);
  return false;
}

// The extension and model are worked out for standard input only, where no file name shows them.
// The message is printed before false is returned, so a caller should only pass on an exit status
// and not report again.
bool load_or_complain(const CliOptions& o, const std::string& path, RadioSet& set) {
  std::string error, ext = o.ext;
  if (path == "-") {
    // "F14" and ".F14" are both accepted; the dot is added before the value goes to load_set.
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    // The assignment inside the condition is intended: ext takes the extension of the named model,
    // and an empty result means that no model has that name.
    if (!o.model.empty() && (ext = extension_for_model(o.model)).empty()) {
      std::string known;
      for (const std::string& name : model_names()) known += (known.empty() ? "" : ", ") + name;
      return refused("--model", "no model is named '" + excerpt(o.model) + "' (the models: " + known + ")");
    }
    // A data file is bytes: a terminal cannot give one.
    if (stdin_is_terminal())
      return refused(input_name(path), "is a terminal: give the data file through a pipe or a redirection (< FILE)");
  }
  if (!load_set(path, set, error, ext)) return refused(input_name(path), error);
  // set.size is filled by the load, so this note can only follow a successful one.
  note(o, "read " + input_name(path) + " (" + std::to_string(set.size) + " bytes)");
  return true;
}

// True means stop: the message is already out and nothing may be written. A named path is tested
// as well, so -o /dev/tty is caught like a bare standard output.
bool data_to_terminal(const std::string& path) {
  const bool std_out = path.empty() || path == "-";
  if (!(std_out ? stdout_is_terminal() : is_terminal_path(path))) return false;
  bad_input(output_name(path), "is a terminal: a data file goes to a pipe, a redirection or -o FILE");
  return true;
}

// The terminal check for data files comes before anything is opened or written. After that an
// empty path or "-" goes to standard output and anything else to write_whole_file; both show
// file_text on a terminal through printable, while the other kinds go out unchanged.
int write_output(const CliOptions& o, const std::string& path, const std::string& bytes, OutputKind kind) {
  if (kind == OutputKind::data_file && data_to_terminal(path)) return exit_bad_input;
  if (path.empty() || path == "-") {
    // On a terminal only the line layout is kept: a form feed would clear
    // the screen or scroll the report away, and shows as \x0c.
    const bool ok =
        write_stdout(kind == OutputKind::file_text && stdout_is_terminal() ? printable(bytes, "\n\r\t") : bytes);
    // No message here, because finish_output reports the failure of standard output; one here
    // would say it twice.
    return ok ? exit_done : exit_output;
  }
  std::string error;
  // A terminal given by name (-o /dev/tty, -o /dev/stdout on one) is shown
  // the text as standard output would be.
  const bool shown = kind == OutputKind::file_text && is_terminal_path(path);
  if (!write_whole_file(path, shown ? printable(bytes, "\n\r\t") : bytes, &error)) {
    // The status below depends on the exact words "is a directory" from write_whole_file. If that
    // text changes, the same mistake returns 4 instead of 2.
    say("marlo: " + path + ": " + error + "\n");
    // A directory for a file is a mistake of the command line; anything
    // else lies with the disk, the folder or the device.
    return error == "is a directory" ? exit_bad_input : exit_output;
  }
  // Counts the bytes handed in, not what a terminal was shown: a form feed is one byte here but
  // four characters as \x0c.
  note(o, "wrote " + path + " (" + std::to_string(bytes.size()) + " bytes)");
  return exit_done;
}

// path is set even when the answer is false, so only a true result makes it usable.
bool data_output_path(const std::string& given, const EditData& d, std::string& path) {
  path = given;
  if (given == "-") return true;
  // The slash test catches a folder that does not exist: "fleet/" would otherwise be taken as a
  // file name and given an extension. An existing folder is refused with or without the slash.
  if (is_directory(given) || given.ends_with('/'))
    return refused(given, is_directory(given) ? "is a directory" : "no such directory");
  // /dev/null is /dev/null, never /dev/null.F14.
  if (!is_special_file(given)) path = with_extension(given, d);
  return true;
}

bool extension_fits(const std::string& path, const std::string& right) {
  // The order matters: "-" and special files pass before their names are looked at, as they carry
  // no extension to compare. Case is ignored, so fleet.f14 fits .F14.
  return path == "-" || is_special_file(path) || same_ext(extension_of(path), right);
}

bool read_input(const std::string& path, std::string& text) {
  std::string error;
  // 4 shifted left by 20 bits is 4,194,304 bytes. The limit goes to both readers, so a pipe is
  // bounded like a file.
  const size_t max = 4u << 20;
  if (path == "-" ? read_stdin(text, max, &error) : read_whole_file(path, text, max, &error)) return true;
  return refused(input_name(path), error);
}

void print_result(const CliOptions& o, const std::string& text) {
  if (!o.quiet) show(text);
}

void note(const CliOptions& o, const std::string& text) {
  // Adds the prefix and the line end itself, so text should carry neither.
  if (o.verbose) say("marlo: " + text + "\n");
}

bool same_ext(const std::string& a, const std::string& b) {
  // The loop indexes b with positions of a, so equal lengths must be settled first. Two empty
  // extensions count as the same.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The upper-case copy serves the comparison only: "com1" gives cfg->com1, while /dev/ttyUSB0 comes
// back as typed because device paths are case-sensitive. With a null cfg even COM1 is returned
// unchanged.
std::string port_device(const std::string& port, const Config* cfg) {
  std::string up;
  for (char c : port) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (cfg && up == "COM1") return cfg->com1;
  if (cfg && up == "COM2") return cfg->com2;
  return port;
}

}  // namespace marlo
