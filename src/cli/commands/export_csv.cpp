// marlo export-csv FILE [-o CSV] [--format chirp]: the channel table as CSV.
#include "exchange/csv/channel_csv.h"
#include "exchange/csv/chirp_csv.h"
#include "cli/cli_common.h"

namespace marlo {

int cli_export_csv(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  if (o.format != "chirp")
    return write_output(o, o.output, export_channel_csv(set.data), OutputKind::file_text);
  // The layout keeps no option signalling or scrambler: an import onto the
  // same file keeps them, and must give the file back.
  if (o.first_location < 0 || o.first_location > 99999)
    return bad_input("--first-location", "takes the Location of channel 1: a number from 0 to 99999, as 0 or 1");
  const std::string csv = export_chirp_csv(set.data, o.first_location);
  EditData back = set.data;
  CsvImport how;
  how.allow_empty = true;
  how.first_location = o.first_location;
  how.check_decoded = false;  // the bytes are compared with the file's below
  how.onto = &set;
  std::string error;
  const bool taken = import_chirp_csv(csv, back, error, &how);
  if (int s = write_output(o, o.output, csv, OutputKind::file_text); s != exit_done) return s;
  return held_exactly(input_name(o.inputs[0]), set, taken, back, how.bytes, error, "the CSV",
                      "import-csv onto the file");
}

}  // namespace marlo
