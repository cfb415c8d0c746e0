// marlo report FILE [-o OUT]: the programming report of a data file, the
// bytes File Print sends to the printer.
#include <algorithm>
#include <cctype>

#include "cli/cli_common.h"
#include "exchange/set_values.h"
#include "platform/host/drives.h"
#include "print/print_out.h"
#include "print/report.h"

namespace marlo {

namespace {

// The name File Load gives the set of a file: its DOS name in capitals. A
// longer name keeps at most 8 characters before its extension, as the
// program cuts a name when the model changes.
std::string loaded_name(const std::string& path) {
  const std::string name = upper(path.substr(path.find_last_of('/') + 1));
  if (valid_83_name(name)) return name;
  const std::string ext = extension_of(name);
  return name.substr(0, std::min<size_t>(8, name.size() - ext.size())) + ext.substr(0, 4);
}

}  // namespace

int cli_report(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  // The report is built from the program's one edit data record, named as
  // File Load names it.
  edit = set.data;
  // A set from standard input has no name to show.
  set_field(edit.file_name, o.inputs[0] == "-" ? std::string() : loaded_name(o.inputs[0]));
  print_buf.clear();
  format_date_line();
  build_report();
  return write_output(o, o.output, print_buf, OutputKind::file_text);
}

}  // namespace marlo
