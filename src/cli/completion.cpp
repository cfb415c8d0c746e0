// marlo completion SHELL: the completion script, made from the options.
#include "cli/completion.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/cli_common.h"
#include "exchange/set_file.h"
#include "platform/host/cli_host.h"

namespace marlo {

namespace {

// What the word after an option (or a command's argument) is completed from.
enum class Values { none, files, dirs, ports, extensions, models, words };

// Describes an option, or a command's own arguments; for arguments the names stay empty and only
// values and words count.
struct OptionCompletion {
  std::vector<std::string> names;  // every spelling --help shows
  bool takes_value = false;
  Values values = Values::none;
  std::string words;  // for Values::words, one a line
};

// Newlines stand between the words only, with none at the end, because _marlo_words splits its
// list at newlines; a word with a space in it stays whole.
std::string lines(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : "\n") + w;
  return s;
}

std::string extensions() {
  std::vector<std::string> exts;
  for (int type = 0; type < model_type_count; ++type)
    for (int band = 0; band < band_count; ++band) exts.emplace_back(model_extension(type, band));
  return lines(exts);
}

// The values an option's check allows ("TEXT:{bash,zsh}"), one a line; ""
// when it has no such list.
std::string member_words(const CLI::Option& opt) {
  // For "TEXT:{bash,zsh}", 15 characters long, open is 4, so the 8 characters from position 6 are
  // kept: "bash,zsh", which becomes bash and zsh on two lines.
  const std::string type = opt.get_type_name();
  const size_t open = type.find(":{");
  if (open == std::string::npos || type.back() != '}') return {};
  std::string words = type.substr(open + 2, type.size() - open - 3);
  std::replace(words.begin(), words.end(), ',', '\n');
  return words;
}

// The value's kind, from the values its check allows or the name its
// --help gives it.
OptionCompletion completion_of(const CLI::Option& opt) {
  OptionCompletion c;
  for (const std::string& n : opt.get_snames()) c.names.push_back("-" + n);
  for (const std::string& n : opt.get_lnames()) c.names.push_back("--" + n);
  // A minimum of 0 means a flag, or an option whose value may be left out. The word after it need
  // not belong to it, so no value is completed there.
  c.takes_value = opt.get_expected_min() != 0;
  if (!c.takes_value) return c;
  std::string type = opt.get_type_name();
  // Only the name before a check's description is compared below; a type without a colon is kept
  // whole, since find then gives npos.
  type = type.substr(0, type.find(':'));
  c.words = member_words(opt);
  // A list of allowed words wins over the type's name, being the more exact. A type that no branch
  // knows falls back to file names, so an option with a new kind of value needs its own branch
  // here and a case in complete_call.
  if (!c.words.empty()) c.values = Values::words;
  else if (type == "PORT" || type == "DEVICE") c.values = Values::ports;
  else if (type == "DIR") c.values = Values::dirs;
  else if (type == "EXT") c.values = Values::extensions;
  else if (type == "MODEL") c.values = Values::models;
  else if (type == "L=DIR" || opt.get_lnames() == std::vector<std::string>{"access_code", "access-code"}) c.values = Values::none;
  else c.values = Values::files;
  return c;
}

// The options --help lists (hidden ones have no group).
std::vector<OptionCompletion> options_of(const CLI::App& app) {
  std::vector<OptionCompletion> out;
  for (const CLI::Option* opt : app.get_options([](const CLI::Option* o) { return o->nonpositional(); }))
    if (!opt->get_group().empty()) out.push_back(completion_of(*opt));
  return out;
}

// What a command's own arguments are completed from.
OptionCompletion arguments_of(const CLI::App& app) {
  // File names are the default. A positional argument with a fixed list of words replaces them for
  // the whole command, since the script does not tell the positions apart; with several such lists
  // the last one stays.
  OptionCompletion c;
  c.values = Values::files;
  for (const CLI::Option* opt : app.get_options([](const CLI::Option* o) { return !o->nonpositional(); }))
    if (std::string words = member_words(*opt); !words.empty()) c.values = Values::words, c.words = words;
  return c;
}

// With "|" as sep this makes a bash case pattern, such as -o|--output.
std::string joined(const std::vector<std::string>& names, const char* sep) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : sep) + n;
  return s;
}

// A word list quoted for bash: $'...' with newlines between the words.
std::string quoted(const std::string& words) {
  // The newline is written as the two characters \n, which bash turns back inside $'...', so a
  // list takes one line of the script. Quotes and backslashes are escaped because they would end
  // or change the string.
  std::string s = "$'";
  for (char c : words) {
    if (c == '\n') s += "\\n";
    else if (c == '\'' || c == '\\') s += std::string("\\") + c;
    else s += c;
  }
  return s + "'";
}

std::string complete_call(const OptionCompletion& c) {
  switch (c.values) {
    case Values::files: return "_marlo_files";
    case Values::dirs: return "_marlo_dirs";
    case Values::ports: return "_marlo_ports";
    case Values::extensions: return "_marlo_exts";
    case Values::models: return "_marlo_models";
    case Values::words: return "_marlo_words " + quoted(c.words);
    case Values::none: break;
  }
  // The colon is bash's empty command. Something must stand here, as command_case puts the call
  // between else and fi, where bash takes no empty body; COMPREPLY then stays empty.
  return ":";
}

// The body of one case of _marlo: the values of its options, its options,
// its arguments.
std::string command_case(const std::vector<OptionCompletion>& options, const OptionCompletion& arguments) {
  // Only the body is made here: bash_script writes the label in front, and the last ;; below
  // closes that label's case.
  std::string s = "      case $prev in\n";
  std::vector<std::string> all;
  for (const OptionCompletion& c : options) {
    all.insert(all.end(), c.names.begin(), c.names.end());
    // The return leaves _marlo at once, so a word that is an option's value is never completed as
    // an option or argument too. For -o and --output with a file the line reads "-o|--output)
    // _marlo_files; return ;;".
    if (c.takes_value) s += "        " + joined(c.names, "|") + ") " + complete_call(c) + "; return ;;\n";
  }
  s += "      esac\n";
  s += "      if [[ $cur == -* ]]; then _marlo_words " + quoted(lines(all)) + "; else " + complete_call(arguments) +
       "; fi ;;\n";
  return s;
}

// Gathers the global options, then a body for each command, and sets them into the fixed text of
// the script. When run, _marlo first finds the command in the words typed so far and then enters
// the case with its name.
std::string bash_script(const CLI::App& app) {
  const std::vector<OptionCompletion> global = options_of(app);
  std::vector<std::string> commands, skip;
  for (const OptionCompletion& c : global)
    if (c.takes_value) skip.insert(skip.end(), c.names.begin(), c.names.end());
  // Commands with the same options share their case.
  std::vector<std::pair<std::string, std::string>> bodies;  // labels, body
  // The filter that accepts everything matters: without one, CLI11 gives only the subcommands that
  // were parsed from the command line.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    commands.push_back(sub->get_name());
    const std::string body = command_case(options_of(*sub), arguments_of(*sub));
    // Bodies are compared as whole text, so commands are joined under one label, "a|b", only when
    // their options, values and arguments all agree.
    auto same = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.second == body; });
    if (same == bodies.end()) bodies.emplace_back(sub->get_name(), body);
    else same->first += "|" + sub->get_name();
  }
  OptionCompletion first;
  first.values = Values::words;
  first.words = lines(commands);
  // The empty label serves while no command has been typed: it offers the global options, and the
  // command names in place of arguments.
  std::string cases = "    '')\n" + command_case(global, first);
  for (const auto& [labels, body] : bodies) cases += "    " + labels + ")\n" + body;
  // The ports are asked of the program when completion runs, so a device plugged in later is
  // offered without making the script again. The awk filter keeps the lines of the listing whose
  // first word starts with a slash, which drops the USB and driver lines.
  return "# Bash completion of marlo's commands and options, made by `marlo completion bash`\n"
         "# from the program's own option definitions. Source it, or install it as\n"
         "# share/bash-completion/completions/marlo.\n"
         "_marlo_words() { local IFS=$'\\n'; COMPREPLY=($(compgen -W \"$1\" -- \"$cur\")); }\n"
         "_marlo_files() { local IFS=$'\\n'; COMPREPLY=($(compgen -f -- \"$cur\")); }\n"
         "_marlo_dirs() { local IFS=$'\\n'; COMPREPLY=($(compgen -d -- \"$cur\")); }\n"
         "_marlo_exts() { _marlo_words " + quoted(extensions()) + "; }\n"
         "_marlo_models() { _marlo_words " + quoted(lines(model_names())) + "; }\n"
         "# COM1, COM2 and the devices `marlo ports` lists (their by-id names too).\n"
         "_marlo_ports() {\n"
         "  _marlo_words \"COM1\nCOM2\n$(\"${COMP_WORDS[0]}\" ports 2>/dev/null | awk '$1 ~ /^\\// {print $1}')\"\n"
         "}\n"
         "_marlo() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd= i\n"
         "  # The command is the first word that is neither an option nor an option's value.\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      " + joined(skip, "|") + ") ((i++)) ;;\n"
         "      -*) ;;\n"
         "      *) cmd=${COMP_WORDS[i]}; break ;;\n"
         "    esac\n"
         "  done\n"
         "  COMPREPLY=()\n"
         "  case $cmd in\n" +
         cases +
         "  esac\n"
         "}\n"
         "complete -o filenames -F _marlo marlo\n";
}

}  // namespace

// Every shell name other than "zsh" gets the bash script, so the name has to be checked before
// this call.
std::string completion_script(const CLI::App& app, const std::string& shell) {
  const std::string bash = bash_script(app);
  if (shell != "zsh") return bash;
  // zsh runs the same completion through its support for bash's.
  return "# zsh completion of marlo: source it from ~/.zshrc (after compinit).\n"
         "autoload -U +X bashcompinit && bashcompinit\n" +
         bash;
}

// The script is already in o.script when this runs; it goes out unchanged, ready to be sourced.
int cli_completion(const CliOptions& o) {
  write_stdout(o.script);
  return exit_done;
}

}  // namespace marlo
