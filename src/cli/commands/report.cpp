// marlo report FILE [-o OUT] [--utf8]: the programming report of a data
// file, the bytes File Print sends to the printer, or that text for people.
#include <algorithm>
#include <cctype>

#include "cli/cli_common.h"
#include "exchange/text/set_values.h"
#include "platform/cp437.h"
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

// The printer's bytes as text for people: UTF-8 with LF line ends, each
// character as the PC's screen shows it (control bytes too, so nothing in
// it moves a terminal), a form feed as an empty line.
std::string report_utf8(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') continue;  // the printer's line ends are LF CR
    if (b == '\n' || b == '\f') out += '\n';
    else if (b >= 0x20 && b < 0x7F) out += ch;
    else append_utf8(out, cp437_unicode[b]);
  }
  return out;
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
  if (o.utf8) return write_output(o, o.output, report_utf8(print_buf), OutputKind::utf8_text);
  return write_output(o, o.output, print_buf, OutputKind::file_text);
}

}  // namespace marlo
