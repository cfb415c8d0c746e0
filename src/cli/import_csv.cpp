// marlo import-csv CSV FILE [-o OUT]: the channels of FILE replaced by the
// rows of CSV; the file is written only when every cell was taken.
#include "cli/channel_csv.h"
#include "cli/cli_common.h"
#include "platform/cli_host.h"

namespace marlo {

int cli_import_csv(const CliOptions& o) {
  const std::string &csv_path = o.inputs.at(0), &file = o.inputs.at(1);
  std::string csv, error, dropped, bytes;
  RadioSet set;
  if (!read_input(csv_path, csv) || !load_or_complain(file, set)) return exit_bad_input;
  if (!import_channel_csv(csv, set.data, error, &dropped, &bytes)) return bad_input(csv_path, error);
  const std::string out = o.output.empty() ? file : with_extension(o.output, set.data);
  if (!same_ext(extension_of(out), extension_of(file)))
    return bad_input(out, "wrong extension: the set's data files end in " + extension_of(file));
  // The bytes the import decoded and compared with the rows, and no others.
  if (!write_output(out, bytes)) return exit_bad_input;
  if (!dropped.empty()) say("marlo: " + out + ": no longer set, their channels are gone: " + dropped + "\n");
  return exit_done;
}

}  // namespace marlo
