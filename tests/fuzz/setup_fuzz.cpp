// Any bytes as port.bk: a short file changes nothing, a record the program
// would not write is refused whole, and a record taken is one the writer
// writes again byte for byte once read back.
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/setup.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "platform/process/config.h"
#include "screen/screen.h"

using namespace marlo;

namespace {

struct Settings {
  uint8_t port, mode, colors[setup_color_count];
  std::string data, help;
  bool operator==(const Settings&) const = default;
};

Settings now() {
  Settings s{com_port, color_mode, {}, data_path, help_path};
  std::memcpy(s.colors, setup_colors, sizeof s.colors);
  return s;
}

void expect_in_range() {
  FUZZ_CHECK(com_port <= 1);
  FUZZ_CHECK(color_mode <= 1);
  for (uint8_t c : setup_colors) FUZZ_CHECK(c <= 7);
  FUZZ_CHECK(data_path[path_size] == 0 && help_path[path_size] == 0);
}

}  // namespace

FUZZ_TARGET(setup) {
  static const std::string file = fuzz::scratch_dir() + "/" + setup_file_name;
  static const bool ready = [] {
    // port.bk is read from the current directory; one serial port.
    std::filesystem::current_path(fuzz::scratch_dir());
    config().com2 = fuzz::scratch_dir() + "/no-com2";
    return true;
  }();
  (void)ready;
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  load_setup_defaults();
  const Settings defaults = now();

  load_setup_file();
  expect_in_range();
  const Settings read = now();
  uint8_t rec[setup_record_size];
  std::memset(rec, 15, sizeof rec);
  if (size > 0) std::memcpy(rec, data, std::min<size_t>(size, setup_record_size));
  if (size < setup_record_size) FUZZ_CHECK(read == defaults);

  // Written as the program writes it, read back, written again.
  uint8_t written[setup_record_size];
  build_setup_record(written);
  load_setup_defaults();
  FUZZ_CHECK(take_setup_record(written));
  FUZZ_CHECK(now() == read);
  uint8_t again[setup_record_size];
  build_setup_record(again);
  FUZZ_CHECK(std::memcmp(written, again, sizeof again) == 0);

  // A record that was taken, with paths that fit their fields, reads as the
  // writer put it: the same bytes up to the help path's zero.
  if (!(read == defaults) && size >= setup_record_size) {
    const int data_end = static_cast<int>(strnlen(reinterpret_cast<const char*>(rec + 9), setup_record_size - 9)) + 9;
    if (data_end - 9 <= path_size && data_end < setup_record_size) {
      const int help_end =
          static_cast<int>(strnlen(reinterpret_cast<const char*>(rec + data_end + 1), setup_record_size - data_end - 1)) +
          data_end + 1;
      if (help_end - data_end - 1 <= path_size && help_end < setup_record_size) {
        // The colour mode and the port follow the machine (no colours, no COM2).
        FUZZ_CHECK(std::memcmp(written, rec, 7) == 0);
        FUZZ_CHECK(std::memcmp(written + 9, rec + 9, static_cast<size_t>(help_end + 1 - 9)) == 0);
      }
    }
  }
  return 0;
}
