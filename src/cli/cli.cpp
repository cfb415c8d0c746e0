// The subcommands on the command line, and what they share.
#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <cctype>

#include "cli/cli_common.h"
#include "cli/printable.h"
#include "platform/cli_host.h"
#include "platform/config.h"

namespace marlo {

CommandHook cli_commands(CliOptions& o) {
  return [&o](CLI::App& app) {
    app.footer(app.get_footer() +
               "Commands (marlo COMMAND --help for each):\n"
               "  exit status 0 done, 1 differences found, 2 bad input, 3 radio or port failure\n");
    auto sub = [&](const char* name, const char* about) {
      CLI::App* s = app.add_subcommand(name, about);
      s->footer("Exit status: 0 done, 1 differences found, 2 bad input, 3 radio or port failure.");
      s->callback([&o, name] { o.command = name; });
      return s;
    };
    auto ports = [&](CLI::App* s) {
      s->add_option("--port,-p", o.ports,
                    "COM1, COM2 or a serial device; give it several times to do several radios at once")
          ->type_name("PORT");
    };
    CLI::App* s = sub("info", "Show a data file: model, bands, IF and every programmed channel");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);

    s = sub("diff", "Show the differences between two data files, field by field (exit 1 when they differ)");
    s->add_option("FILES", o.inputs, "the two data files A B")->required()->expected(2);

    s = sub("export", "Write a data file as a readable text file (TOML)");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);
    s->add_option("-o,--output", o.output, "text file to write (default: standard output)")->type_name("TEXT");

    s = sub("import", "Build a data file from its text file, checking every value");
    s->add_option("TEXT", o.inputs, "text file written by export")->required()->expected(1);
    s->add_option("-o,--output", o.output, "data file to write (the extension is added when it has none)")
        ->type_name("FILE")
        ->required();

    s = sub("export-csv", "Write the channel table of a data file as CSV");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);
    s->add_option("-o,--output", o.output, "CSV file to write (default: standard output)")->type_name("CSV");
    s->add_option("--format", o.format,
                  "marlo (every channel value, the default) or chirp (the layout channel lists are exchanged in)")
        ->check(CLI::IsMember({"marlo", "chirp"}))
        ->type_name("FORMAT");

    s = sub("import-csv",
            "Replace the channels of a data file with those of a CSV file (either layout, told by its header)");
    s->add_option("FILES", o.inputs, "the CSV file and the data file (CSV FILE)")->required()->expected(2);
    s->add_option("-o,--output", o.output, "write the result here instead of over FILE")->type_name("FILE");
    s->add_flag("--allow-empty", o.allow_empty, "take a CSV with a header and no rows (it clears every channel)");

    s = sub("read", "Read radios into data files");
    ports(s);
    s->add_option("-o,--output", o.output,
                  "data file (the extension is added when it has none); a directory with several ports")
        ->type_name("FILE|DIR")
        ->required();

    s = sub("write", "Write a data file to radios");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);
    ports(s);
    s->add_flag("--force", o.force, "write over a radio of another model or an empty radio");

    s = sub("verify", "Compare radios with a data file (exit 1 when they differ)");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);
    ports(s);

    sub("ports", "List the serial ports of this machine and whether you may open them");

    s = sub("report", "Write the programming report of a data file, as File Print sends it to the printer");
    s->add_option("FILE", o.inputs, "data file")->required()->expected(1);
    s->add_option("-o,--output", o.output, "file to write (default: standard output)")->type_name("OUT");
  };
}

int cli_run(const CliOptions& o) {
  struct Entry {
    const char* name;
    int (*run)(const CliOptions&);
  };
  static constexpr Entry commands[] = {
      {"info", cli_info},     {"diff", cli_diff},   {"export", cli_export},         {"import", cli_import},
      {"export-csv", cli_export_csv}, {"import-csv", cli_import_csv}, {"read", cli_read}, {"write", cli_write},
      {"verify", cli_verify}, {"ports", cli_ports}, {"report", cli_report},
  };
  for (const Entry& e : commands)
    if (o.command == e.name) return e.run(o);
  return bad_input("marlo", "unknown command " + o.command);
}

int bad_input(const std::string& what, const std::string& why) {
  say("marlo: " + what + ": " + why + "\n");
  return exit_bad_input;
}

void show(const std::string& lines) { write_stdout(printable_lines(lines)); }
void say(const std::string& lines) { write_stderr(printable_lines(lines)); }

bool load_or_complain(const std::string& path, RadioSet& set) {
  std::string error;
  if (load_set(path, set, error)) return true;
  bad_input(path, error);
  return false;
}

bool write_output(const std::string& path, const std::string& text, bool raw) {
  if (path.empty()) {
    write_stdout(raw && stdout_is_terminal() ? printable(text, "\n\r\f\t") : text);
    return true;
  }
  std::string error;
  if (write_whole_file(path, text, &error)) return true;
  bad_input(path, error);
  return false;
}

bool read_input(const std::string& path, std::string& text) {
  std::string error;
  if (read_whole_file(path, text, 4u << 20, &error)) return true;
  bad_input(path, error);
  return false;
}

bool same_ext(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string port_device(const std::string& port, const Config* cfg) {
  std::string up;
  for (char c : port) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (cfg && up == "COM1") return cfg->com1;
  if (cfg && up == "COM2") return cfg->com2;
  return port;
}

}  // namespace marlo
