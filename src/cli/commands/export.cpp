// marlo export FILE [-o TEXT]: the whole set as a readable text file.
#include "cli/cli_common.h"
#include "exchange/text/set_text.h"

namespace marlo {

int cli_export(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  const std::string text = export_set_text(set.data);
  EditData back;
  std::string error, again;
  const bool taken = import_set_text(text, back, error, &again);
  if (int s = write_output(o, o.output, text); s != exit_done) return s;
  return held_exactly(input_name(o.inputs[0]), set, taken, back, again, error, "the text", "import");
}

}  // namespace marlo
