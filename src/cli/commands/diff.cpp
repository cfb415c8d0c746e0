// marlo diff A B: the differences between two data files, field by field.
#include <algorithm>

#include "cli/cli_common.h"
#include "exchange/json/json_values.h"
#include "exchange/text/set_text.h"
#include "platform/host/cli_host.h"

namespace marlo {

// Loads both sets, lists the fields in which they differ and prints the result as lines or as one
// JSON document. It returns exit_differ when either list has an entry, exit_done when both are
// empty, and exit_bad_input when a file cannot be loaded.
int cli_diff(const CliOptions& o) {
  const std::string &path_a = o.inputs.at(0), &path_b = o.inputs.at(1);
  // Standard input can be read to its end only once, so a second - would find nothing left.
  if (path_a == "-" && path_b == "-") return bad_input("diff", "only one of A and B can be - (standard input)");
  RadioSet a, b;
  // B is not loaded once A has failed.
  if (!load_or_complain(o, path_a, a) || !load_or_complain(o, path_b, b)) return exit_bad_input;
  const std::vector<SetDifference> fields = set_difference_list(a.data, b.data);
  // Bytes that no field names (the memory map can change any byte).
  std::vector<ByteDifference> bytes;
  if (fields.empty() && set_file_bytes(a.data) == set_file_bytes(b.data))
    bytes = byte_differences(a.image, b.image, std::max(a.size, b.size));
  // One flag serves both the JSON document and the exit status, so the two cannot disagree.
  const bool differ = !fields.empty() || !bytes.empty();
  if (o.json) {
    write_stdout(Json::object()
                     .set("a", input_name(path_a))
                     .set("b", input_name(path_b))
                     .set("differ", differ)
                     .set("differences", differences_json(fields))
                     .set("bytes", bytes_json(bytes))
                     .text());
  } else {
    std::string out;
    for (const SetDifference& d : fields) out += difference_line(d) + "\n";
    for (const ByteDifference& d : bytes) out += byte_difference_line(d) + "\n";
    print_result(o, out);
  }
  return differ ? exit_differ : exit_done;
}

}  // namespace marlo
