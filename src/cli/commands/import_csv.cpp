// marlo import-csv CSV FILE -o OUT: the channels of FILE replaced by the
// rows of CSV, in either layout (the header tells which); the file is
// written only when every cell was taken, and with --strict only when no
// value was changed or left out.
#include "exchange/csv/channel_csv.h"
#include "exchange/csv/chirp_csv.h"
#include "cli/cli_common.h"

#include <algorithm>

namespace marlo {

int cli_import_csv(const CliOptions& o) {
  const std::string &csv_path = o.inputs.at(0), &file = o.inputs.at(1);
  if (csv_path == "-" && file == "-") return bad_input("import-csv", "only one of CSV and FILE can be - (standard input)");
  if (o.first_location < 0 || o.first_location > 99999)
    return bad_input("--first-location", "takes the Location of channel 1: a number from 0 to 99999, as 0 or 1");
  std::string csv, error;
  RadioSet set;
  if (!read_input(csv_path, csv) || !load_or_complain(o, file, set)) return exit_bad_input;
  CsvImport how;
  how.allow_empty = o.allow_empty;
  // Bytes no field holds stay as the file has them.
  const RadioSet loaded = set;
  how.onto = &loaded;
  how.first_location = o.first_location;
  const bool taken = is_chirp_csv(csv) ? import_chirp_csv(csv, set.data, error, &how)
                                       : import_channel_csv(csv, set.data, error, &how);
  // Every bad cell, one line each.
  if (!taken) {
    for (size_t at = 0, end; at < error.size(); at = end + 1) {
      end = std::min(error.find('\n', at), error.size());
      bad_input(input_name(csv_path), error.substr(at, end - at));
    }
    return exit_bad_input;
  }
  if (o.strict && (!how.warnings.empty() || !how.dropped.empty())) {
    for (const std::string& w : how.warnings)
      bad_input(input_name(csv_path), w + " (--strict takes no value changed or left out)");
    if (!how.dropped.empty())
      bad_input(input_name(csv_path), "would unset, their channels gone: " + how.dropped +
                                          " (--strict takes no value changed or left out)");
    return exit_bad_input;
  }
  // Written where -o says, as every command that makes a data file; -o FILE
  // itself writes over it.
  std::string out = o.output;
  if (out != file && !data_output_path(o.output, set.data, out)) return exit_bad_input;
  const std::string right =
      file == "-" ? std::string(model_extension(set.data.model_type, set.data.radio_band[0])) : extension_of(file);
  if (!extension_fits(out, right))
    return bad_input(out, "wrong extension: the set's data files end in " + right);
  // The bytes the import decoded and compared with the rows, and no others.
  if (int s = write_output(o, out, how.bytes, OutputKind::data_file); s != exit_done) return s;
  for (const std::string& w : how.warnings) say("marlo: " + input_name(csv_path) + ": warning: " + w + "\n");
  if (!how.dropped.empty())
    say("marlo: " + output_name(out) + ": no longer set, their channels are gone: " + how.dropped + "\n");
  return exit_done;
}

}  // namespace marlo
