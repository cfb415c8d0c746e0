// marlo verify FILE [--port ...]: radios compared with a data file, byte for
// byte, the differences named field by field.
#include <algorithm>

#include "cli/cli_common.h"
#include "exchange/text/set_text.h"
#include "cli/commands/transfer.h"

namespace marlo {

// The file is loaded once, before a port is used, and the threads of all ports then compare with
// it by reference, so the work below must only read it.
int cli_verify(const CliOptions& o) {
  RadioSet file;
  if (!load_or_complain(o, o.inputs.at(0), file)) return exit_bad_input;
  return run_ports(o, "verify", [&](PortJob& job, const LinkProgress& progress) {
    MemImage image{};
    RadioSet radio;
    if (!read_radio_set(job, progress, image, radio)) return;
    // The longer of the two lengths is compared: the file's image is zero past its size, so extra
    // radio bytes other than zero still count as differences.
    job.bytes = byte_differences(file.image, image, std::max(file.size, job.total * link_block_size));
    if (job.bytes.empty()) {
      job.result = "equal";
      return;
    }
    job.status = exit_differ;
    job.differences = set_difference_list(file.data, radio.data);
    for (const SetDifference& d : job.differences) job.details.push_back(difference_line(d));
    // Bytes are named only when no field differs.
    if (job.details.empty())
      for (const ByteDifference& d : job.bytes) job.details.push_back(byte_difference_line(d));
    const size_t n = job.bytes.size();
    job.result = "differs in " + std::to_string(n) + " byte" + (n == 1 ? "" : "s");
  });
}

}  // namespace marlo
