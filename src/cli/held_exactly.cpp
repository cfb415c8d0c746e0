// The check after an export that the exported text gives the file back.
#include <algorithm>
#include <cstdio>

#include "cli/cli_common.h"
#include "exchange/text/set_text.h"

namespace marlo {

namespace {

constexpr int bytes_named = 10;  // the differing bytes a warning names; a count says how many more

// "byte 33 (0x021): 28 in the file, 0F after import", one per differing byte.
std::vector<std::string> differing_bytes(const std::string& file, const std::string& back) {
  std::vector<std::string> out;
  const size_t n = std::max(file.size(), back.size());
  for (size_t i = 0; i < n; ++i) {
    const int a = i < file.size() ? static_cast<uint8_t>(file[i]) : -1;
    const int b = i < back.size() ? static_cast<uint8_t>(back[i]) : -1;
    if (a == b) continue;
    auto hex = [](int v) {
      if (v < 0) return std::string("none");
      char h[8];
      std::snprintf(h, sizeof h, "%02X", static_cast<unsigned>(v & 0xFF));
      return std::string(h);
    };
    char line[96];
    std::snprintf(line, sizeof line, "byte %zu (0x%03zX): %s in the file, %s after import", i, i, hex(a).c_str(),
                  hex(b).c_str());
    out.emplace_back(line);
  }
  return out;
}

}  // namespace

int held_exactly(const std::string& file, const RadioSet& set, bool taken, const EditData& back,
                 const std::string& again, const std::string& error, const char* form, const char* command) {
  // A value the screens could not have made (a byte changed in the memory
  // map, say) does not survive the text: say so rather than lose it quietly.
  const std::string bytes(reinterpret_cast<const char*>(set.image.data()), static_cast<size_t>(set.size));
  if (taken && again == bytes) return exit_done;
  std::string what = "marlo: " + file + ": warning: " + form + " does not hold this file exactly";
  if (!taken) {
    what += " (" + error + "): " + command + " refuses " + form + "\n";
  } else {
    const std::vector<std::string> diffs = set_differences(set.data, back);
    what += " (" + (diffs.empty() ? std::string("bytes that no field shows") : diffs.front()) + "); " + command +
            " gives another data file:\n";
    const std::vector<std::string> bytes_differ = differing_bytes(bytes, again);
    for (size_t i = 0; i < bytes_differ.size() && i < bytes_named; ++i) what += "  " + bytes_differ[i] + "\n";
    if (bytes_differ.size() > bytes_named)
      what += "  and " + std::to_string(bytes_differ.size() - bytes_named) + " more bytes (" +
              std::to_string(bytes_differ.size()) + " in all)\n";
  }
  say(what);
  return exit_differ;
}

}  // namespace marlo
