// marlo read [--port ...] -o FILE|DIR: radios into data files.
#include <algorithm>
#include <cstring>

#include "cli/cli_common.h"
#include "cli/commands/transfer.h"
#include "platform/host/cli_host.h"
#include "platform/host/recovery.h"

namespace marlo {

namespace {

// Where the image of a read that could not be saved is kept, in words: its
// backup copy, or, with none, a file of the recovery folder (marlo
// --recover lists it). A radio's programming read is never lost without a
// word.
std::string kept_where(const PortJob& job, const std::string& bytes, const std::string& ext) {
  if (!job.backup.empty()) return "the image read is kept in " + job.backup;
  std::string error;
  const std::string path =
      recovery_save(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ext, &error);
  if (!path.empty()) return "the image read is kept in " + path;
  return "the image read could not be kept either: " + error;
}

}  // namespace

int cli_read(const CliOptions& o) {
  const bool to_stdout = o.output == "-";
  const bool into_dir = o.ports.size() > 1 || is_directory(o.output);
  if (o.ports.size() > 1 && !is_directory(o.output))
    return bad_input(o.output, "with several ports -o names a directory, which must exist");
  if (!into_dir && o.output.ends_with('/')) return bad_input(o.output, "no such directory");
  if (to_stdout && o.json) return bad_input("--json", "the data file read goes to standard output (-o -): name a file");
  if (!into_dir && data_to_terminal(o.output)) return exit_bad_input;
  return run_ports(o, "read", [&](PortJob& job, const LinkProgress& progress) {
    MemImage image{};
    RadioSet set;
    if (!read_radio_set(job, progress, image, set)) return;
    if (!model_defined(set.data)) {
      job.status = exit_radio;
      job.result = "Model Type Mismatch.";
      return;
    }
    const int size = image_used_size(set.data.model_type);
    const std::string ext = model_extension(set.data.model_type, set.data.radio_band[0]);
    const std::string bytes(reinterpret_cast<const char*>(job.buf.data()), static_cast<size_t>(size));
    if (to_stdout) {
      if (!write_stdout(bytes)) {
        job.status = exit_output;
        job.result = "not saved: standard output: " + std::string(std::strerror(stdout_error())) + "; " +
                     kept_where(job, bytes, ext);
        return;
      }
      job.file = "-";
      job.result = "read to standard output";
      return;
    }
    std::string path;
    if (into_dir) {
      std::string base = job.device.substr(job.device.find_last_of('/') + 1);
      // "back/" and "back" name the same folder: one slash between.
      path = (o.output.ends_with('/') ? o.output : o.output + "/") + base + ext;
    } else {
      // A device or a pipe is written as it is, without an extension.
      path = is_special_file(o.output) ? o.output : with_extension(o.output, set.data);
      if (!extension_fits(path, ext)) {
        job.status = exit_bad_input;
        job.result = "not saved: " + path + " has the wrong extension for this radio (" + ext + ")";
        return;
      }
    }
    std::string error;
    if (!write_whole_file(path, bytes, &error)) {
      job.status = error == "is a directory" ? exit_bad_input : exit_output;
      job.result = "not saved: " + path + ": " + error + "; " + kept_where(job, bytes, ext);
      return;
    }
    job.file = path;
    job.result = "read into " + path;
  });
}

}  // namespace marlo
