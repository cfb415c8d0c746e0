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
    SerialLine line;
    job_line(line, job, o);
    job.link_result = job_read(line, job, progress);
    if (job.link_result != link_ok) {
      job.status = exit_radio;
      job.result = link_failure_text(job.link_result, line, false);
      return;
    }
    MemImage image{};
    std::copy(job.buf.begin(), job.buf.begin() + image_size, image.begin());
    RadioSet radio;
    decode_set(image, image_size, radio);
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
