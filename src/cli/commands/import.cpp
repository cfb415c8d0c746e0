// marlo import TEXT -o FILE: a data file from its text form.
#include "cli/cli_common.h"
#include "exchange/text/set_text.h"
#include "exchange/text/set_values.h"

namespace marlo {

int cli_import(const CliOptions& o) {
  const std::string& path = o.inputs.at(0);
  std::string text, error, bytes, warning;
  if (!read_input(path, text)) return exit_bad_input;
  EditData d;
  if (!import_set_text(text, d, error, &bytes, &warning)) return bad_input(input_name(path), error);
  std::string out;
  if (!data_output_path(o.output, d, out)) return exit_bad_input;
  const std::string right = model_extension(d.model_type, d.radio_band[0]);
  if (!extension_fits(out, right))
    return bad_input(out, "wrong extension: the set is " + trim(model_name_text(d.model_type)) + " " +
                              band_name(d.radio_band[0]) + ", its data files end in " + right);
  // The bytes the import decoded and compared with the text, and no others.
  if (!warning.empty()) say("marlo: " + input_name(path) + ": warning: " + warning + "\n");
  return write_output(o, out, bytes, OutputKind::data_file);
}

}  // namespace marlo
