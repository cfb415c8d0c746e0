// marlo export FILE [-o TEXT]: the whole set as a readable text file.
#include "cli/cli_common.h"
#include "cli/set_text.h"
#include "platform/cli_host.h"

namespace marlo {

int cli_export(const CliOptions& o) {
  RadioSet set;
  if (!load_or_complain(o, o.inputs.at(0), set)) return exit_bad_input;
  const std::string text = export_set_text(set.data);
  // A value the screens could not have made (a byte changed in the memory
  // map, say) does not survive the text: say so rather than lose it quietly.
  EditData back;
  std::string error;
  const std::string bytes(reinterpret_cast<const char*>(set.image.data()), static_cast<size_t>(set.size));
  bool same = import_set_text(text, back, error) && set_file_bytes(back) == bytes;
  if (!write_output(o, o.output, text)) return exit_bad_input;
  if (same) return exit_done;
  std::string what = error;
  if (what.empty()) {
    std::vector<std::string> diffs = set_differences(set.data, back);
    what = diffs.empty() ? "bytes that no field shows" : diffs.front();
  }
  write_stderr("marlo: " + input_name(o.inputs[0]) + ": warning: the text does not hold this file exactly (" + what +
               "); import gives another data file\n");
  return exit_differ;
}

}  // namespace marlo
