// marlo import-csv CSV FILE [-o OUT]: the channels of FILE replaced by the
// rows of CSV, in either layout (the header tells which); the file is
// written only when every cell was taken.
#include "cli/channel_csv.h"
#include "cli/chirp_csv.h"
#include "cli/cli_common.h"

namespace marlo {

int cli_import_csv(const CliOptions& o) {
  const std::string &csv_path = o.inputs.at(0), &file = o.inputs.at(1);
  std::string csv, error;
  RadioSet set;
  if (!read_input(csv_path, csv) || !load_or_complain(file, set)) return exit_bad_input;
  CsvImport how;
  how.allow_empty = o.allow_empty;
  const bool taken = is_chirp_csv(csv) ? import_chirp_csv(csv, set.data, error, &how)
                                       : import_channel_csv(csv, set.data, error, &how);
  if (!taken) return bad_input(csv_path, error);
  const std::string out = o.output.empty() ? file : with_extension(o.output, set.data);
  if (!same_ext(extension_of(out), extension_of(file)))
    return bad_input(out, "wrong extension: the set's data files end in " + extension_of(file));
  // The bytes the import decoded and compared with the rows, and no others.
  if (!write_output(out, how.bytes)) return exit_bad_input;
  for (const std::string& w : how.warnings) say("marlo: " + csv_path + ": warning: " + w + "\n");
  if (!how.dropped.empty()) say("marlo: " + out + ": no longer set, their channels are gone: " + how.dropped + "\n");
  return exit_done;
}

}  // namespace marlo
