// A command line the parser refused, said in the program's own words: what
// was wrong, what was expected, and the nearest right spelling.
#include <CLI/CLI.hpp>

#include <cctype>

#include "cli/cli.h"
#include "exchange/printable.h"
#include "exchange/text/set_values.h"

namespace marlo {

namespace {

// "marlo info" for the command the line reached, "marlo" before one.
const CLI::App* command_of(const CLI::App& app) {
  const std::vector<CLI::App*> subs = app.get_subcommands();
  return subs.empty() ? &app : subs.back();
}

std::string command_name(const CLI::App& app, const CLI::App* cmd) {
  return cmd == &app ? "marlo" : "marlo " + cmd->get_name();
}

// The start of a message: "marlo: info: ", or "marlo: " before a command.
std::string head_of(const CLI::App& app, const CLI::App* cmd) {
  return cmd == &app ? "marlo: " : "marlo: " + cmd->get_name() + ": ";
}

// The long options of an app, "--json", ...: what a misspelt long option
// is compared with (a letter of a short one is near every other).
std::vector<std::string> option_names(const CLI::App* a) {
  std::vector<std::string> names;
  for (const CLI::Option* opt : a->get_options())
    for (const std::string& l : opt->get_lnames()) names.push_back("--" + l);
  return names;
}

std::string near_option(const std::string& option, const CLI::App* a) {
  return option.rfind("--", 0) == 0 ? nearest_name(option, option_names(a)) : std::string();
}

// The option of the message's name ("--ext", "FILE"), or null.
const CLI::Option* named_option(const CLI::App* a, const std::string& name) {
  for (const CLI::Option* opt : a->get_options())
    if (opt->check_name(name) || (opt->get_positional() && opt->get_name() == name)) return opt;
  return nullptr;
}

// "-o FILE" or "FILE": how the usage line names an option.
std::string spelt(const CLI::Option* opt) {
  if (opt->get_positional()) return opt->get_name();
  std::string type = opt->get_type_name();
  type = type.substr(0, type.find(':'));  // without the choices a check adds
  std::string name = opt->get_name(false, true);
  if (!opt->get_lnames().empty()) name = "--" + opt->get_lnames()[0];
  if (!opt->get_snames().empty()) name = "-" + opt->get_snames()[0];
  return type.empty() ? name : name + " " + type;
}

// The description of an option for a message: ": data file (- for standard input)".
std::string what_it_is(const CLI::Option* opt) {
  const std::string d = opt->get_description();
  return d.empty() ? std::string() : ": " + d;
}

// The name before the first ": " of a parser message.
std::string name_in(const std::string& what) { return what.substr(0, what.find(':')); }

// The words of the command line with `word` (and the value after it, when
// the option takes one as a word of its own) moved to just after the
// command: "marlo info -q X" for "marlo -q info X", "marlo export -o x.toml
// X" for "marlo -o x.toml export X".
std::string moved_after(const std::vector<std::string>& args, const std::string& word, bool with_value,
                        const std::string& command) {
  std::vector<std::string> out, moving;
  for (size_t i = 0; i < args.size(); ++i)
    if (moving.empty() && args[i] == word) {
      moving.push_back(args[i]);
      if (with_value && i + 1 < args.size()) moving.push_back(args[++i]);
    } else {
      out.push_back(args[i]);
    }
  std::string line = "marlo";
  bool moved = false;
  for (const std::string& a : out) {
    line += " " + a;
    if (a == command && !moved)
      for (const std::string& m : moving) line += " " + m, moved = true;
  }
  return line;
}

// A program option given after the command ("marlo read -p COM1 --com1
// /dev/ttyUSB0"): the line with it (and its value) moved before the command,
// or "" when there is none.
std::string program_option_after(const CLI::App& app, const CLI::App* cmd, const std::vector<std::string>& args) {
  if (cmd == &app) return {};
  size_t at = 0;
  while (at < args.size() && args[at] != cmd->get_name()) ++at;
  for (size_t i = at + 1; i < args.size(); ++i) {
    if (args[i] == "--") break;
    const std::string option = args[i].substr(0, args[i].find('='));
    if (option.size() < 2 || option[0] != '-' || named_option(cmd, option)) continue;
    const CLI::Option* opt = named_option(&app, option);
    if (!opt || opt->get_positional()) continue;
    const bool with_value = args[i].find('=') == std::string::npos && opt->get_expected_min() > 0 && i + 1 < args.size();
    std::string line = "marlo";
    for (size_t j = 0; j < args.size(); ++j) {
      if (j == at) line += " " + args[i] + (with_value ? " " + args[i + 1] : "");
      if (j == i || (with_value && j == i + 1)) continue;
      line += " " + args[j];
    }
    return "marlo: " + option + " is an option of marlo and goes before the command: " + line;
  }
  return {};
}

std::string extras(const CLI::App& app, const CLI::App* cmd, const std::vector<std::string>& args) {
  std::vector<std::string> left = cmd->remaining();
  if (cmd != &app)
    for (const std::string& a : app.remaining()) left.insert(left.begin(), a);
  if (left.empty()) left = app.remaining(true);
  const std::string where = command_name(app, cmd), head = head_of(app, cmd);
  for (const std::string& word : left) {
    const std::string option = word.substr(0, word.find('='));
    if (word.empty() || word[0] != '-' || word == "-") {
      const CLI::Option* pos = nullptr;
      for (const CLI::Option* opt : cmd->get_options())
        if (opt->get_positional()) pos = opt;
      if (cmd == &app) return "marlo: '" + word + "' was not expected here (marlo --help lists the commands)";
      return head + "'" + word + "' was not expected: " +
             (pos ? cmd->get_name() + " takes " + std::to_string(pos->get_items_expected_max()) + " " + pos->get_name() +
                        " (" + pos->get_description() + ")"
                  : cmd->get_name() + " takes no file names");
    }
    // An option of the command given before it.
    if (cmd != &app && named_option(cmd, option) && !named_option(&app, option))
      return "marlo: " + option + " is an option of " + cmd->get_name() + " and goes after it: " +
             moved_after(args, word,
                         word.find('=') == std::string::npos && named_option(cmd, option)->get_expected_min() > 0,
                         cmd->get_name());
    std::string message = head + option + " is not an option of " + (cmd == &app ? "marlo" : cmd->get_name());
    const std::string near = near_option(option, cmd);
    if (!near.empty()) return message + "; did you mean " + near + "?";
    return message + " (" + where + " --help lists them)";
  }
  return head + "the command line has words that were not expected";
}

}  // namespace

std::string usage_error(const CLI::App& app, const CLI::ParseError& e, const std::vector<std::string>& args,
                        const std::string& access_code) {
  const CLI::App* cmd = command_of(app);
  const std::string where = command_name(app, cmd), head = head_of(app, cmd), what = e.what();
  // A misspelt command stands before whatever the parser tripped over.
  if (cmd == &app) {
    std::vector<std::string> words;
    for (const std::string& a : args)
      if (!a.empty() && a[0] != '-') words.push_back(a);
    if (std::string typo = misspelt_command(words, access_code); !typo.empty()) return typo;
  }
  std::string message = program_option_after(app, cmd, args);
  if (!message.empty()) {
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    message = extras(app, cmd, args);
  } else if (dynamic_cast<const CLI::RequiredError*>(&e)) {
    // The parser checks what is missing before the words it did not take:
    // "info --jsno" is a misspelt option first, and a missing FILE after.
    for (const std::string& a : args) {
      const std::string option = a.substr(0, a.find('='));
      const bool dashed = (option.size() > 2 && option.rfind("--", 0) == 0) ||
                          (option.size() == 2 && option[0] == '-' && std::isalpha(static_cast<unsigned char>(option[1])));
      if (!dashed || named_option(cmd, option) || named_option(&app, option)) continue;
      message = head + option + " is not an option of " + (cmd == &app ? "marlo" : cmd->get_name());
      const std::string near = near_option(option, cmd);
      message += near.empty() ? " (" + where + " --help lists them)" : "; did you mean " + near + "?";
      break;
    }
    for (const CLI::Option* opt : cmd->get_options())
      if (message.empty() && opt->get_required() && opt->count() == 0) message = head + "" + spelt(opt) + " is missing" + what_it_is(opt);
    if (message.empty()) message = head + "something it needs is missing";
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    const CLI::Option* opt = named_option(cmd, name_in(what));
    bool unknown_option = false;  // an option the command lacks, taken for a file name
    for (const std::string& a : args)
      unknown_option = unknown_option || (a.size() > 1 && a[0] == '-' && !named_option(cmd, a.substr(0, a.find('='))) &&
                                          !named_option(&app, a.substr(0, a.find('='))));
    if (unknown_option) {
      std::vector<std::string> dashed;
      for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-' && !named_option(cmd, a.substr(0, a.find('='))) &&
            !named_option(&app, a.substr(0, a.find('='))))
          dashed.push_back(a);
      const std::string option = dashed[0].substr(0, dashed[0].find('='));
      message = head + option + " is not an option of " + cmd->get_name();
      const std::string near = near_option(option, cmd);
      message += near.empty() ? " (" + where + " --help lists them)" : "; did you mean " + near + "?";
    } else if (opt && opt->get_positional()) {
      const int want = opt->get_items_expected_max();
      message = head + std::to_string(want) + " " + opt->get_name() + " (" + opt->get_description() + ") " +
                (want == 1 ? "is" : "are") + " taken, not " + std::to_string(opt->count());
    } else if (opt && !opt->get_positional() && opt->count() > 1) {
      message = head + "" + spelt(opt) + " is given more than once" + what_it_is(opt);
    } else if (opt) {
      message = head + "" + spelt(opt) + " needs its value" + what_it_is(opt);
    } else {
      message = head + "" + name_in(what) + " has the wrong number of values";
    }
  } else if (dynamic_cast<const CLI::ConversionError*>(&e)) {
    // "Could not convert: --first-location = abc"
    const size_t colon = what.find(": "), eq = what.find(" = ");
    const std::string name = colon != std::string::npos && eq != std::string::npos ? what.substr(colon + 2, eq - colon - 2) : "";
    const std::string value = eq != std::string::npos ? what.substr(eq + 3) : "";
    const CLI::Option* opt = named_option(cmd, name);
    if (!opt) opt = named_option(&app, name);
    // A flag may be given a yes or no, nothing else; the other options that
    // can refuse a value are the numbers.
    if (opt && opt->get_expected_min() == 0)
      message = head + name + " takes no value (or yes or no), not '" + value + "'";
    else
      message = head + "" + (opt ? spelt(opt) : name) + " takes a whole number, not '" + value + "'";
  } else if (dynamic_cast<const CLI::ValidationError*>(&e)) {
    // "--format: tsv not in {marlo,chirp}"
    const std::string name = name_in(what);
    const size_t open = what.find(" not in {"), close = what.rfind('}');
    const CLI::Option* opt = named_option(cmd, name);
    if (open != std::string::npos && close != std::string::npos) {
      std::string choices = what.substr(open + 9, close - open - 9);
      const std::string value = what.substr(name.size() + 2, open - name.size() - 2);
      std::vector<std::string> list;
      for (size_t at = 0, comma; at <= choices.size(); at = comma + 1) {
        comma = std::min(choices.find(',', at), choices.size());
        list.push_back(choices.substr(at, comma - at));
      }
      std::string said;
      for (size_t i = 0; i < list.size(); ++i) said += (i ? (i + 1 == list.size() ? " or " : ", ") : "") + list[i];
      message = head + "" + (opt ? spelt(opt) : name) + " is " + said + ", not '" + value + "'";
    } else if (const size_t range = what.find(" not in range "), value_at = what.find("Value ");
               range != std::string::npos && value_at != std::string::npos && value_at < range) {
      // "--esc_delay: Value 5000 not in range 0 to 2000"
      const std::string value = what.substr(value_at + 6, range - value_at - 6);
      message = head + "" + (opt ? spelt(opt) : name) + " is a whole number from " + what.substr(range + 14) + ", not '" +
                value + "'";
    } else {
      message = head + "" + (opt ? spelt(opt) : name) + " does not take that value";
    }
  } else {
    message = head + "the command line is not understood";
  }
  return printable(message) + "\nRun '" + where + " --help' for the options.\n";
}

}  // namespace marlo
