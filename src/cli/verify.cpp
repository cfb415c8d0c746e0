// marlo verify FILE [--port ...]: radios compared with a data file, byte for
// byte, the differences named field by field.
#include <algorithm>
#include <cstdio>

#include "cli/cli_common.h"
#include "cli/set_text.h"
#include "cli/transfer.h"

namespace marlo {

int cli_verify(const CliOptions& o) {
  RadioSet file;
  if (!load_or_complain(o.inputs.at(0), file)) return exit_bad_input;
  return run_ports(o, "verify", [&](PortJob& job, const LinkProgress& progress) {
    MemImage image{};
    RadioSet radio;
    if (!read_radio_set(job, o, progress, image, radio)) return;
    const int n = std::max(file.size, job.total * link_block_size);
    std::vector<std::string> bytes;
    for (int i = 0; i < n; ++i)
      if (file.image[i] != image[i]) {
        char b[48];
        std::snprintf(b, sizeof b, "byte %d: %02X -> %02X", i, file.image[i], image[i]);
        bytes.emplace_back(b);
      }
    if (bytes.empty()) {
      job.result = "equal";
      return;
    }
    job.status = exit_differ;
    job.details = set_differences(file.data, radio.data);
    if (job.details.empty()) job.details = bytes;
    job.result = "differs in " + std::to_string(bytes.size()) + " byte" + (bytes.size() == 1 ? "" : "s");
  });
}

}  // namespace marlo
