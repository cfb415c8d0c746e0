// marlo export-csv FILE [-o CSV]: the channel table as CSV.
#include "cli/channel_csv.h"
#include "cli/cli_common.h"

namespace marlo {

int cli_export_csv(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  return write_output(o, o.output, export_channel_csv(set.data), OutputKind::file_text) ? exit_done : exit_bad_input;
}

}  // namespace marlo
