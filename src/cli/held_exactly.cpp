// The check after an export that the exported text gives the file back.
#include "cli/cli_common.h"
#include "cli/set_text.h"
#include "platform/cli_host.h"

namespace marlo {

int held_exactly(const std::string& file, const RadioSet& set, bool read_back, const EditData& back,
                 const std::string& error, const char* form, const char* command) {
  // A value the screens could not have made (a byte changed in the memory
  // map, say) does not survive the text: say so rather than lose it quietly.
  const std::string bytes(reinterpret_cast<const char*>(set.image.data()), static_cast<size_t>(set.size));
  if (read_back && set_file_bytes(back) == bytes) return exit_done;
  std::string what = read_back ? std::string() : error;
  if (what.empty()) {
    std::vector<std::string> diffs = set_differences(set.data, back);
    what = diffs.empty() ? "bytes that no field shows" : diffs.front();
  }
  write_stderr("marlo: " + file + ": warning: " + form + " does not hold this file exactly (" + what + "); " +
               command + " gives another data file\n");
  return exit_differ;
}

}  // namespace marlo
