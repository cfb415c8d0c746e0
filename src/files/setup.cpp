// The installation's settings and the setup file that keeps them (setup.h).
#include "files/setup.h"

#include <cstring>

#include "console/console.h"
#include "console/crit.h"
#include "platform/process/config.h"
#include "platform/host/cli_host.h"
#include "platform/host/hostfile.h"
#include "platform/serial/serial.h"
#include "platform/host/bounded_read.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/msg.h"

namespace marlo {

uint8_t com_port = 0;
uint8_t setup_colors[setup_color_count] = {1, 6, 5, 2, 3, 4, 7};
uint8_t color_mode = 0;
char data_path[path_size + 1] = "A:\\MARLO\\DATA";
char help_path[path_size + 1] = "A:\\MARLO";

namespace {

// Record layout.
constexpr int rec_colors = 0;  // 7 bytes, c0..c6
constexpr int rec_mode = 7;    // color_mode
constexpr int rec_port = 8;    // com_port + 1
constexpr int rec_paths = 9;   // data_path, zero, help_path, zero, zeros

// Characters of a text starting at from, up to its zero byte or the end of
// the record, whichever comes first.
int text_len(const uint8_t rec[setup_record_size], int from) {
  int n = 0;
  while (from + n < setup_record_size && rec[from + n] != 0) ++n;
  return n;
}

}  // namespace

void set_path(char* field, std::string_view text) {
  std::memset(field, 0, path_size + 1);
  size_t n = 0;
  while (n < text.size() && n < static_cast<size_t>(path_size) && text[n] != 0) {
    field[n] = text[n];
    ++n;
  }
}

void load_setup_defaults() {
  set_path(data_path, default_data_path);
  set_path(help_path, default_help_path);
  com_port = 0;
  color_mode = 0;
  std::memcpy(setup_colors, default_setup_colors, sizeof setup_colors);
  set_mono_colors();
}

void load_initial_defaults() {
  load_setup_defaults();
  load_radio_defaults();
}

void build_setup_record(uint8_t rec[setup_record_size]) {
  std::memset(rec, 0, setup_record_size);
  std::memcpy(rec + rec_colors, setup_colors, setup_color_count);
  rec[rec_mode] = color_mode;
  rec[rec_port] = static_cast<uint8_t>(com_port + 1);
  // Both paths hold at most 30 characters: 9 + 31 + 31 bytes fit the record.
  size_t n = std::strlen(data_path);
  std::memcpy(rec + rec_paths, data_path, n);
  size_t m = std::strlen(help_path);
  std::memcpy(rec + rec_paths + n + 1, help_path, m);
}

bool take_setup_record(const uint8_t rec[setup_record_size]) {
  for (int i = 0; i < setup_color_count; ++i)
    if (rec[rec_colors + i] > 7) return false;
  if (rec[rec_mode] > 1) return false;
  if (rec[rec_port] != 1 && rec[rec_port] != 2) return false;

  std::memcpy(setup_colors, rec + rec_colors, setup_color_count);
  color_mode = rec[rec_mode];
  com_port = static_cast<uint8_t>(rec[rec_port] - 1);
  int n = text_len(rec, rec_paths);
  set_path(data_path, std::string_view(reinterpret_cast<const char*>(rec + rec_paths), static_cast<size_t>(n)));
  // The help path starts after the zero that ends the data path; a record
  // without that zero has no help path and keeps the one in force.
  int help_at = rec_paths + n + 1;
  if (help_at < setup_record_size) {
    int m = text_len(rec, help_at);
    set_path(help_path, std::string_view(reinterpret_cast<const char*>(rec + help_at), static_cast<size_t>(m)));
  }
  return true;
}

void load_setup_file() {
  uint8_t rec[setup_record_size];
  std::memset(rec, 15, sizeof rec);
  dos_error = 0;  // only what this open meets counts
  // One record from the start of a regular file; a FIFO or a device of the
  // name leaves the defaults as a missing file does.
  int got = read_file_bounded(setup_file_name, rec, setup_record_size, nullptr, Longer::first_part);
  if (dos_error == 1) {
    dos_error = 0;
    return;
  }
  if (got != setup_record_size) return;  // missing or short: the defaults stay
  if (!take_setup_record(rec)) return;
  if (count_serial_ports() < 0) com_port = 0;
  if (color_card == 1 && color_mode == 1) {
    set_setup_colors(setup_colors);
  } else {
    if (color_card != 1) color_mode = 0;
    set_mono_colors();
  }
}

int save_setup_file() {
  uint8_t rec[setup_record_size];
  build_setup_record(rec);
  // A FIFO or a device of the name is a file that cannot be opened, as at
  // start: nothing is written and the exit goes on (a FIFO would hold the
  // exit until some program read it).
  if (is_special_file(setup_file_name)) return 1;
  dos_error = 0;  // report only what this write meets
  HostFileResult r = write_file_atomic(setup_file_name, rec, sizeof rec);
  if (dos_error != 0) {
    msg_disk_error(dos_error);
    wait_key();
    dos_error = 0;
    return 0;
  }
  // A full disk leaves the old file as it was; the user hears of it and
  // stays, as for a write-protected disk, rather than lose the settings
  // silently.
  if (r == HostFileResult::disk_full) {
    msg_disk_full();
    wait_key();
    return 0;
  }
  return 1;
}

int count_serial_ports() { return serial_device_exists(config().com2) ? 1 : -1; }

}  // namespace marlo
