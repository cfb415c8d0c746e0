// Several radios at once.
#include "cli/commands/transfer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "cli/cli_common.h"
#include "exchange/json/json_values.h"
#include "exchange/printable.h"
#include "exchange/text/set_values.h"
#include "link/transfer_backup.h"
#include "platform/host/cli_host.h"
#include "platform/process/config.h"
#include "platform/serial/serial.h"
#include "radio/image_map.h"

namespace marlo {

// Runs one whole read for a port: job_line names the device, job_read does the exchange and closes
// the line, and decode_set turns the image into a set. On failure it fills in the job's status and
// result and returns false with image and set untouched. On success it leaves status and result to
// the caller.
bool read_radio_set(PortJob& job, const LinkProgress& progress, MemImage& image,
                    RadioSet& set) {
  SerialLine line;
  job_line(line, job);
  job.link_result = job_read(line, job, progress);
  if (job.link_result != link_ok) {
    job.status = exit_radio;
    // The text may come from line.error, so it is made while the line object still exists, though
    // the port is already closed.
    job.result = link_failure_text(job.link_result, line, false);
    return false;
  }
  // Only the first image_size bytes of the job's buffer make up the image that is decoded.
  std::copy(job.buf.begin(), job.buf.begin() + image_size, image.begin());
  decode_set(image, image_size, set);
  return true;
}

// Must come before radio_identify, which is handed nothing but the line and so finds the device
// and the trace path there.
void job_line(SerialLine& line, const PortJob& job) {
  line.device = job.device;
  line.trace_path = job.trace;
}

// Closes the line and carries its trace troubles over to the job, which outlives the line and is
// what run_ports reports from.
void job_close(SerialLine& line, PortJob& job) {
  serial_close(line);  // the trace's last line and its close are checked here
  // A failure noted earlier stays noted: a later line without trouble does not clear it.
  job.trace_failed = job.trace_failed || line.trace_failed;
  if (line.trace_lost != 0) job.trace_lost = line.trace_lost;
}

// Puts the port's name before the trace's extension: with a device name N, "logs/run.txt" becomes
// "logs/run-N.txt". A dot counts only after the first character of the file name, so "a.b/run"
// becomes "a.b/run-N" and ".trace" becomes ".trace-N".
std::string port_trace_path(const std::string& trace, const std::string& port) {
  const std::string name = device_file_name(port);
  const size_t slash = trace.find_last_of('/'), dot = trace.find_last_of('.');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (dot != std::string::npos && dot > base) return trace.substr(0, dot) + "-" + name + trace.substr(dot);
  return trace + "-" + name;
}

// Identifies the radio, reads its blocks into job.buf, keeps a backup and closes the line. The
// result is a link code, link_ok only when every step of the exchange went through.
int job_read(SerialLine& line, PortJob& job, const LinkProgress& progress) {
  int blocks = 0;
  int r = radio_identify(line, link_mode_read, nullptr, false, &blocks);
  // The identification is kept on a mismatch too, so the summary can still show which radio
  // answered.
  if (r != link_no_port && r != link_no_answer) {
    std::copy(line.rx_buf, line.rx_buf + link_id_size, job.id);
    job.have_id = true;
  }
  const uint8_t nak = link_nak;
  if (r == link_no_answer || r == link_mismatch) serial_send(line, &nak, 1);
  if (r == link_ok) {
    job.total = blocks;
    r = radio_read_blocks(line, blocks, std::span<uint8_t, link_read_buf_size>(job.buf.data(), job.buf.size()), progress);
    // The backup comes before job_close because it is given the open line. Its failure leaves r
    // alone, so a good read still counts as one.
    if (r == link_ok) job_backup(line, job, "read", job.buf.data(), blocks * link_block_size);
  }
  job_close(line, job);
  return r;
}

// Stores the path of the copy in job.backup. A failure becomes a warning for run_ports to print
// and does not touch the job's status.
void job_backup(SerialLine& line, PortJob& job, const char* what, const uint8_t* image, int bytes) {
  std::string why = keep_transfer_backup(line, job.backup_dir, what, image, bytes, &job.backup);
  if (!why.empty()) job.warning = "no backup of the " + std::string(what) + ": " + why;
}

// Gives one of three texts: "empty radio" when every byte is 0xFF, the model with its band and
// code when the identification is known, or else the bytes in hex.
std::string id_text(const uint8_t* id) {
  bool empty = true;
  for (int i = 0; i < link_id_size; ++i) empty = empty && id[i] == 0xFF;
  if (empty) return "empty radio";
  // The identification is set into an otherwise zero image so that decode_image can read the model
  // from it. The defaults are loaded first, and decoding goes over them.
  MemImage img{};
  std::copy(id, id + link_id_size, img.begin() + image_at::model_id);
  EditData d;
  load_radio_defaults(d);
  decode_image(img, d);
  if (link_id_known(id) && model_defined(d))
    return trim(model_name_text(d.model_type)) + " " + band_name(d.radio_band[0]) + " (" +
           trim(field_text(d.model_code)) + ")";
  std::string hex;
  for (int i = 0; i < link_id_size; ++i) {
    // Holds a space, two digits and the closing zero, with nothing to spare. Bytes 0x01 and 0xAB
    // come out as "01 AB".
    char b[4];
    std::snprintf(b, sizeof b, "%s%02X", i ? " " : "", id[i]);
    hex += b;
  }
  return hex;
}

// Words for a link result. The line supplies the port's own error, writing selects the texts for a
// write, and end, which may be null, tells how far a write got.
std::string link_failure_text(int result, const SerialLine& line, bool writing, const LinkWriteEnd* end) {
  // A write cut short is handled before the switch because the radio is left partly programmed and
  // the user must be told so. The link_lost case below is therefore reached only for transfers
  // that do not write.
  if (result == link_lost && writing) {
    std::string where = "the write was broken off: Check Connection.";
    // Packet numbers start at 1 here, and 0 means no packet is known, which keeps the general
    // wording. Packet 3 of 10 without an answer gives "no acknowledgement of packet 3 of 10 from
    // the radio".
    if (end && end->packet > 0) {
      const std::string which = "packet " + std::to_string(end->packet) + " of " + std::to_string(end->packets);
      where = (end->no_ack ? "no acknowledgement of " + which + " from the radio"
                           : which + " could not be sent") + ": Check Connection.";
    }
    return where + " The radio now holds an incomplete programming and must be written again.";
  }
  switch (result) {
    case link_no_port: return line.error.empty() ? "the port cannot be opened" : line.error;
    case link_no_answer: return "no answer from the radio: Check Connection.";
    case link_mismatch:
      return writing ? "Model Type Mismatch. (--force writes over it)" : "Model Type Mismatch.";
    case link_empty: return "Data Empty. (--force writes it)";
    case link_lost: return "a block did not arrive: Check Connection.";
    default: return "failed";
  }
}

namespace {

// One progress line: "/dev/ttyUSB0  [########........]  16/32".
std::string progress_line(const PortJob& j, size_t width) {
  std::string name = printable(j.port);
  // Taking the larger size means a long name is never cut; it only moves its bar to the right.
  name.resize(std::max(width, name.size()), ' ');
  constexpr int bar = 32;
  // The total is 0 until the radio has been identified, and the test avoids dividing by it. With 5
  // of 16 blocks done, 5 * 32 / 16 fills 10 of the 32 places.
  const int filled = j.total ? j.done * bar / j.total : 0;
  std::string s = name + "  [" + std::string(static_cast<size_t>(filled), '#') +
                  std::string(static_cast<size_t>(bar - filled), '.') + "]";
  if (j.total) s += "  " + std::to_string(j.done) + "/" + std::to_string(j.total);
  return s;
}

// Text already w wide or wider comes back whole.
std::string pad(std::string s, size_t w) {
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

}  // namespace

namespace {

// The summary as the JSON document of --json.
Json summary_json(const CliOptions& o, const std::string& verb, const std::vector<PortJob>& jobs, int worst) {
  Json ports = Json::array();
  for (const PortJob& j : jobs) {
    Json p = Json::object()
                 .set("port", j.port)
                 .set("device", j.device)
                 .set("identification", j.have_id ? Json(id_text(j.id)) : Json())
                 .set("result", j.result)
                 .set("status", j.status);
    // The keys from here on depend on the command. A read that saved nothing still has "file", as
    // null.
    if (verb == "read") p.set("file", j.file.empty() ? Json() : Json(output_name(j.file)));
    if (verb == "write") p.set("incomplete", j.incomplete);
    if (verb == "verify") p.set("differences", differences_json(j.differences)).set("bytes", bytes_json(j.bytes));
    ports.add(std::move(p));
  }
  Json doc = Json::object().set("command", verb);
  if (!o.inputs.empty()) doc.set("file", input_name(o.inputs[0]));
  return doc.set("status", worst).set("ports", std::move(ports));
}

}  // namespace

// Runs work for every port at once, each in a thread of its own, while the calling thread draws
// the progress. When all have ended it prints the summary and the complaints, and returns the
// highest status. The work reports only through its PortJob.
int run_ports(const CliOptions& o, const std::string& verb,
              const std::function<void(PortJob&, const LinkProgress&)>& work) {
  std::vector<std::string> ports = o.ports.empty() ? std::vector<std::string>{"COM1"} : o.ports;
  // Sized once and not resized after: the threads hold pointers to these elements.
  std::vector<PortJob> jobs(ports.size());
  // The length of the heading "PORT"; longer port names widen the column.
  size_t width = 4;
  // The command line's trace goes before the one in the configuration.
  const std::string trace = !o.trace.empty() ? o.trace : o.config ? o.config->trace : std::string();
  for (size_t i = 0; i < ports.size(); ++i) {
    jobs[i].port = ports[i];
    jobs[i].device = port_device(ports[i], o.config);
    if (o.config) jobs[i].backup_dir = o.config->backup_dir;
    // Several ports get a trace file each, so that their threads do not write into the same one.
    if (!trace.empty()) jobs[i].trace = ports.size() == 1 ? trace : port_trace_path(trace, ports[i]);
    width = std::max(width, printable(ports[i]).size());
  }
  // One radio is done once: a port given twice (COM1 and its device, a link
  // to it) would have one job find the other holding it.
  for (size_t i = 0; i < jobs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (same_port(jobs[i].device, jobs[j].device))
        return bad_input("--port " + printable(ports[i]),
                         ports[i] == ports[j] ? std::string("given twice: each port is done once")
                                              : "the same port as " + printable(ports[j]) + ": each port is done once");

  // The mutex guards finished and changed, which the workers set and the drawing loop below reads.
  std::mutex m;
  std::condition_variable cv;
  size_t finished = 0;
  bool changed = false;
  std::vector<std::thread> threads;
  for (PortJob& job : jobs)
    threads.emplace_back([&, jp = &job] {
      // jp is captured by value, since each thread needs the pointer to its own job after the loop
      // has moved on.
      LinkProgress progress = [&, jp](int done, int total) {
        std::lock_guard<std::mutex> lock(m);
        jp->done = done;
        jp->total = total;
        changed = true;
        cv.notify_one();
      };
      work(*jp, progress);
      // Taken only after the work has ended, so a long transfer does not hold up the other ports
      // or the drawing.
      std::lock_guard<std::mutex> lock(m);
      ++finished;
      changed = true;
      cv.notify_one();
    });

  // The progress lines, redrawn in place whenever a block has gone through;
  // none when standard output carries a data file or the JSON document.
  const bool data_out = o.output == "-";
  const bool tty = stdout_is_terminal() && !o.quiet && !o.json && !data_out;
  {
    std::unique_lock<std::mutex> lock(m);
    bool drawn = false;
    for (;;) {
      // The flag is tested as well as the signal, so a change made before the wait began is not
      // missed and a wakeup without cause draws nothing.
      cv.wait(lock, [&] { return changed; });
      // Cleared under the lock. Several changes that arrive during one drawing lead to a single
      // redraw.
      changed = false;
      if (tty) {
        // From the second drawing on, the cursor first goes up one line per job, so the new lines
        // cover the old ones.
        std::string out = drawn ? "\x1b[" + std::to_string(jobs.size()) + "A" : "";
        for (const PortJob& j : jobs) out += "\r\x1b[K" + progress_line(j, width) + "\n";
        write_stdout(out);
        drawn = true;
      }
      // Tested after the drawing, so the last state of every port is shown before the loop ends.
      if (finished == jobs.size()) break;
    }
  }
  // A thread counts itself finished just before it ends, so it must still be joined. After this
  // the jobs are read without the lock.
  for (std::thread& t : threads) t.join();

  // The summary table and the worst status.
  int worst = exit_done;
  // Relies on the exit codes being numbered so that a worse outcome has the higher value.
  for (const PortJob& j : jobs) worst = std::max(worst, j.status);
  // A trace asked for and not had is an output not written, though the
  // radio's exchange went through.
  for (const PortJob& j : jobs)
    if (j.trace_failed || j.trace_lost != 0) worst = std::max(worst, static_cast<int>(exit_output));
  if (o.json) {
    write_stdout(summary_json(o, verb, jobs, worst).text());
  } else if (!o.quiet) {
    // The length of the heading "IDENTIFICATION"; a job without one shows "-", which needs a
    // single column.
    size_t id_width = 14;
    for (const PortJob& j : jobs) id_width = std::max(id_width, j.have_id ? id_text(j.id).size() : 1);
    std::string out = pad("PORT", width) + "  " + pad("IDENTIFICATION", id_width) + "  RESULT\n";
    for (const PortJob& j : jobs)
      out += pad(printable(j.port), width) + "  " + pad(j.have_id ? id_text(j.id) : "-", id_width) + "  " + j.result +
             "\n";
    for (const PortJob& j : jobs)
      for (const std::string& line : j.details) out += (jobs.size() > 1 ? j.port + ": " : "") + line + "\n";
    // A data file on standard output leaves the table to standard error.
    data_out ? say(out) : show(out);
  }
  for (const PortJob& j : jobs) {
    note(o, j.port + ": device " + j.device + ", " + std::to_string(j.done) + " of " + std::to_string(j.total) +
                " blocks" + (j.trace.empty() ? "" : ", trace " + j.trace));
    // A port that could not be had (busy, missing, refused) is an error of
    // its own, said where errors go.
    if (j.link_result == link_no_port) say("marlo: " + j.port + ": " + j.result + "\n");
    // Said where errors go too, so that --quiet and a table not read never hide it.
    if (j.incomplete)
      say("marlo: " + printable(j.port) + ": the radio now holds an incomplete programming and must be written again\n");
    // So is an image read that could not be saved, with where it is kept.
    if (j.status == exit_output) say("marlo: " + j.port + ": " + j.result + "\n");
    if (j.trace_failed) say("marlo: " + j.port + ": no trace: " + j.trace + " cannot be opened\n");
    // trace_lost holds a system error number, 0 when nothing was lost, and strerror puts it into
    // words.
    if (j.trace_lost != 0)
      say("marlo: " + j.port + ": trace " + j.trace + ": " + std::strerror(j.trace_lost) + ": the trace is incomplete\n");
    if (!j.warning.empty()) say("marlo: " + j.port + ": " + j.warning + "\n");
  }
  // Said once for the whole run, however many ports failed.
  if (std::any_of(jobs.begin(), jobs.end(), [](const PortJob& j) { return j.status == exit_radio; }))
    say("marlo: " + verb + ": " + "a radio or port failed (see RESULT)\n");
  return worst;
}

}  // namespace marlo
