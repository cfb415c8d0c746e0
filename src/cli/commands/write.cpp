// marlo write FILE [--port ...] [--force]: a data file into radios.
#include "cli/cli_common.h"
#include "cli/commands/transfer.h"
#include "radio/settings_text.h"

namespace marlo {

namespace {

// The checks of Write to radio that no --force passes: a Home Channel key
// needs a home channel, a Fixed priority its channel.
std::string unprogrammed_channels(const EditData& d) {
  if (home_key_set(d) && d.home_channel == ref_none) return "Home Channel is not programmed. Program it and try again.";
  const bool p1 = d.priority_mode[0] == 1 && d.priority_channel[0] == ref_none;
  const bool p2 = d.priority_mode[1] == 1 && d.priority_channel[1] == ref_none;
  if (p1 && p2) return "Priority1, 2 Ch is not programmed. Program it and try again.";
  if (p1) return "Priority1 Ch is not programmed. Program it and try again.";
  if (p2) return "Priority2 Ch is not programmed. Program it and try again.";
  return {};
}

}  // namespace

int cli_write(const CliOptions& o) {
  RadioSet set;
  const std::string& file = o.inputs.at(0);
  if (!load_or_complain(o, file, set)) return exit_bad_input;
  if (std::string why = unprogrammed_channels(set.data); !why.empty()) return bad_input(input_name(file), why);
  // The file's own bytes, every one: a byte that no field holds (changed in
  // the memory map, say) reaches the radio as the file has it, and a verify
  // then finds the radio equal to the file.
  const MemImage& image = set.image;
  const int blocks = link_block_count(set.data.model_type);
  return run_ports(o, "write", [&](PortJob& job, const LinkProgress& progress) {
    SerialLine line;
    job_line(line, job);
    job.total = blocks;
    int r = radio_identify(line, link_mode_write, set.data.model_id.data(), o.force);
    if (r != link_no_port && r != link_no_answer) {
      std::copy(line.rx_buf, line.rx_buf + link_id_size, job.id);
      job.have_id = true;
    }
    const uint8_t nak = link_nak;
    if (r == link_no_answer || r == link_mismatch || r == link_empty) serial_send(line, &nak, 1);
    LinkWriteEnd end;
    if (r == link_ok) {
      r = radio_write_blocks(line, blocks, image, progress, &end);
      job.incomplete = r != link_ok;
    }
    if (r == link_ok) job_backup(line, job, "write", image.data(), blocks * link_block_size);
    job_close(line, job);
    job.link_result = r;
    if (r == link_ok) {
      job.result = "written";
    } else {
      job.status = exit_radio;
      job.result = link_failure_text(r, line, true, &end);
    }
  });
}

}  // namespace marlo
