#pragma once
// Radio exchanges on several ports at once: each port has its own exchange
// in its own thread, one progress line each on a terminal, and a summary
// table at the end. One radio failing never stops the others.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "exchange/set_file.h"
#include "exchange/text/set_text.h"
#include "link/protocol.h"

namespace marlo {

struct PortJob {
  std::string port;    // as given: COM1, /dev/ttyUSB0
  std::string device;  // the device opened
  uint8_t id[link_id_size] = {};
  bool have_id = false;   // the radio answered with an identification
  int link_result = 0;    // radio_identify / block result, 1 when the exchange went through
  int status = exit_done; // the job's exit status
  std::string result;     // the summary's result text
  std::vector<std::string> details;  // lines printed after the table (verify's differences)
  std::vector<SetDifference> differences;  // verify: the fields that differ, file -> radio
  std::vector<ByteDifference> bytes;       // verify: the bytes that differ
  bool incomplete = false; // write: broken off after the radio began to take the new programming
  std::string file;        // read: the data file written
  std::string trace;       // the serial trace file of this port; empty: none
  bool trace_failed = false;  // it could not be opened
  int trace_lost = 0;         // errno of a trace that could not be written whole; 0: none
  std::string backup_dir;  // where every image read or written is copied; empty: none
  std::string backup;      // the copy of this job's image; empty: none was made
  std::string warning;     // said on stderr after the table (a copy that was not kept)
  std::vector<uint8_t> buf = std::vector<uint8_t>(link_read_buf_size);  // what a read received
  int done = 0, total = 0;  // blocks
};

// The line of a job, with its trace file.
void job_line(SerialLine& line, const PortJob& job);
// Closes the line (and its trace), noting in job a trace that could not be opened.
void job_close(SerialLine& line, PortJob& job);

// The trace file of one of several ports: the port's name added before the
// extension ("line.txt" and /dev/ttyUSB0 give "line-ttyUSB0.txt").
std::string port_trace_path(const std::string& trace, const std::string& port);

// A read of the radio on job's line: identification (kept in job), then the
// blocks into job.buf, copied into the backup folder. Returns the link result.
int job_read(SerialLine& line, PortJob& job, const LinkProgress& progress);

// The read of read and verify: the radio on job's port into image and set.
// False, with job.status and job.result set, when the exchange failed.
bool read_radio_set(PortJob& job, const LinkProgress& progress, MemImage& image,
                    RadioSet& set);

// The image that went over job's line copied into the backup folder, as the
// Program menu keeps it; a copy that cannot be kept only sets job.warning.
void job_backup(SerialLine& line, PortJob& job, const char* what, const uint8_t* image, int bytes);

// Runs work for every port at once (COM1 when none is given), shows the
// progress lines and the summary table, and returns the worst status.
int run_ports(const CliOptions& o, const std::string& verb,
              const std::function<void(PortJob&, const LinkProgress&)>& work);

// The identification as a person reads it: "Full 160ch UHF (452SS160F)",
// "empty radio", or the bytes in hex.
std::string id_text(const uint8_t* id);

// The reason of a failed exchange in the words of the Program menu; for a
// write broken off (-5), end says where, and that the radio must be written
// again.
std::string link_failure_text(int result, const SerialLine& line, bool writing, const LinkWriteEnd* end = nullptr);

}  // namespace marlo
