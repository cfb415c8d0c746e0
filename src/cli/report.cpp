// marlo report FILE [-o OUT]: the programming report of a data file, the
// bytes File Print sends to the printer.
#include "cli/cli_common.h"
#include "print/print_out.h"
#include "print/report.h"

namespace marlo {

int cli_report(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  // The report is built from the program's one edit data record.
  edit = set.data;
  print_buf.clear();
  format_date_line();
  build_report();
  return write_output(o, o.output, print_buf) ? exit_done : exit_bad_input;
}

}  // namespace marlo
