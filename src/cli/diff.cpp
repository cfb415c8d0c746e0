// marlo diff A B: the differences between two data files, field by field.
#include <algorithm>
#include <cstdio>

#include "cli/cli_common.h"
#include "cli/set_text.h"
#include "platform/cli_host.h"

namespace marlo {

int cli_diff(const CliOptions& o) {
  RadioSet a, b;
  if (!load_or_complain(o.inputs.at(0), a) || !load_or_complain(o.inputs.at(1), b)) return exit_bad_input;
  std::string out;
  for (const std::string& line : set_differences(a.data, b.data)) out += line + "\n";
  // Bytes that no field names (the memory map can change any byte).
  if (out.empty() && set_file_bytes(a.data) == set_file_bytes(b.data)) {
    const int n = std::max(a.size, b.size);
    for (int i = 0; i < n; ++i)
      if (a.image[i] != b.image[i]) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "byte %d: %02X -> %02X\n", i, a.image[i], b.image[i]);
        out += buf;
      }
  }
  show(out);
  return out.empty() ? exit_done : exit_differ;
}

}  // namespace marlo
