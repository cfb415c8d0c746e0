// Measurements of the channel screen as a user meets it (not a test): the
// real program with the real terminal back end on a pseudo-terminal
// (TERM=xterm-256color), on four sets: the empty Basic 32ch set the program
// starts with, a fully programmed Basic 32ch set, an empty Full 160ch set and
// a fully programmed Full 160ch set, each loaded through File Load.
// For each set: the bytes sent to the terminal for one Down, Up, Right, one
// typed character (the first of a field and one after it), one page (PgDn)
// and, on a Full set, one group (F7); and the program's CPU per key for a
// stream of 10,000 Down and Up keys.
//   channels_bench [--show-bytes] [keys for the CPU figure, default 10000]
// --show-bytes prints the bytes of every key measured.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "files/data_files.h"
#include "files/setup.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/pty_child.h"
#include "platform/terminal.h"
#include "radio/radio.h"

namespace {

using namespace marlo;
namespace fs = std::filesystem;

const std::string key_down = "\x1b[B", key_up = "\x1b[A", key_right = "\x1b[C", key_left = "\x1b[D", key_home = "\x1b[H",
                  key_pgdn = "\x1b[6~", key_f7 = "\x1b[18~", key_f12 = "\x1b[24~", key_esc = "\x1b";

// Every channel with both frequencies, both tones, scan on and, where the
// model has them, a name.
void program_channels(int count, bool names) {
  for (int ch = 0; ch < count; ++ch) {
    freq_to_word(ch, FreqSide::receive, 450.0125 + 0.025 * ch);
    freq_to_word(ch, FreqSide::transmit, 455.0125 + 0.025 * ch);
    Channel& c = edit.channel[static_cast<size_t>(ch)];
    c.tone_decode = sx_word(670 + ch % 10 * 50);
    c.tone_encode = sx_word(1000 + ch % 10 * 50);
    c.scan_del = 0;
    if (names) {
      set_field(c.channel_name, "FLEET " + std::to_string(1001 + ch).substr(1));
    }
  }
}

// Saves the edit data as base with the extension of its model and band.
void save_as(const char* base) {
  std::string name = field_text(edit.file_name);
  write_data_file(base + name.substr(name.find('.')));
}

// The data files of the sets, then the real program on the pseudo-terminal,
// in a directory of its own.
void child_program(const fs::path& dir) {
  fs::current_path(dir);
  fs::create_directories(dir / "A" / "MARLO" / "DATA");
  drives_set({{'A', (dir / "A").string()}});
  load_initial_defaults();
  program_channels(32, false);
  save_as("BASIC");
  load_initial_defaults();
  ModelChoice full = current_model_choice();
  full.model_type = MODEL_FULL_160;
  apply_model_choice(full);
  reset_band_defaults();
  save_as("EMPTY");
  program_channels(160, true);
  save_as("FULL");

  std::string error;
  auto term = open_terminal(config(), error);
  if (!term) ::_exit(3);
  RealClock clock;
  sys().term = term.get();
  sys().clock = &clock;
  app_main({});
  sys() = Services{};
  ::_exit(0);
}

bool on_screen(test::PtyChild& p, const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (p.row_text(r, 0, 80).find(text) != std::string::npos) return true;
  return false;
}

std::string screen_text(test::PtyChild& p) {
  std::string s;
  for (int r = 0; r < 25; ++r) s += p.row_text(r, 0, 80) + "\n";
  return s;
}

bool wait_text(test::PtyChild& p, const std::string& text) {
  if (p.pump_until([&] { return on_screen(p, text); })) return true;
  std::fprintf(stderr, "\"%s\" did not come:\n%s", text.c_str(), screen_text(p).c_str());
  return false;
}

bool show_bytes = false;

// Bytes as C would write them.
std::string escaped(const std::string& bytes) {
  std::string e;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      e += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, c == 0x1B ? "\\E" : "\\x%02x", c);
      e += b;
    }
  }
  return e;
}

// Bytes sent for one key, the screen settled before and after.
size_t bytes_for(test::PtyChild& p, const std::string& key) {
  p.pump_quiet(100);
  p.clear_output();
  p.send(key);
  p.pump_quiet(150);
  if (show_bytes) std::printf("  %s: %s\n", escaped(key).c_str(), escaped(p.output()).c_str());
  return p.output().size();
}

size_t most_bytes(test::PtyChild& p, const std::string& key, int times) {
  size_t most = 0;
  for (int i = 0; i < times; ++i) most = std::max(most, bytes_for(p, key));
  return most;
}

// CPU time the child has used so far, user and system, in milliseconds.
double child_cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  std::istringstream rest(stat.substr(at + 2));
  std::string field;
  double utime = 0, stime = 0;
  // Fields 3.. after the name; utime and stime are fields 14 and 15.
  for (int f = 3; f <= 15 && rest >> field; ++f) {
    if (f == 14) utime = std::atof(field.c_str());
    if (f == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// File Load of the named file from the data path's directory (pos: its place
// in the list), then Esc to the channel screen.
bool load_set(test::PtyChild& p, const std::string& name, int pos) {
  p.send(key_f12);
  if (!wait_text(p, "Load")) return false;
  p.send("l");
  if (!wait_text(p, "Setup Drive & Path")) return false;
  p.send("\r");
  if (!wait_text(p, "Directory")) return false;
  for (int i = 0; i < pos; ++i) {
    p.send(key_down);
    p.pump_quiet(60);
  }
  p.send("\r");
  if (!wait_text(p, "Load File Name :   " + name)) return false;
  p.send("\r");
  if (!p.pump_until([&] { return !on_screen(p, "Directory"); })) return false;
  p.pump_quiet(100);
  p.send(key_esc);
  return wait_text(p, "Alt:Goto Menu");
}

void measure_set(test::PtyChild& p, const char* name, bool full, int cpu_keys) {
  p.send(key_home);
  p.pump_quiet(100);
  size_t down = most_bytes(p, key_down, 3);
  size_t up = most_bytes(p, key_up, 3);
  // Along the row and back to Receive.
  size_t right = most_bytes(p, key_right, 5);
  size_t left = most_bytes(p, key_left, 5);
  // A receive frequency typed: the first character opens the field.
  size_t first_char = bytes_for(p, "4");
  size_t next_char = std::max(bytes_for(p, "5"), bytes_for(p, "0"));
  p.send(key_esc);
  p.pump_quiet(100);
  p.send(key_home);
  size_t page = bytes_for(p, key_pgdn);
  size_t group = full ? most_bytes(p, key_f7, 2) : 0;
  p.send(key_home);
  p.pump_quiet(100);

  // Down to the last row of the page and back up again, over and over.
  std::string keys;
  for (int i = 0; i < cpu_keys; ++i) keys += (i / 15) % 2 == 0 ? key_down : key_up;
  double before = child_cpu_ms(p.pid());
  p.clear_output();
  p.send_all(keys);
  p.pump_quiet(300);
  double used = child_cpu_ms(p.pid()) - before;
  size_t stream_bytes = p.output().size();

  std::printf("%-24s Down %4zu  Up %4zu  Right %4zu  Left %4zu  char %3zu (first %3zu)  PgDn %5zu", name, down,
              up, right, left, next_char, first_char, page);
  if (full) std::printf("  F7 %5zu", group);
  std::printf("\n%-24s CPU %.4f ms per key, %.0f bytes per key (%d Down and Up keys)\n", "", used / cpu_keys,
              static_cast<double>(stream_bytes) / cpu_keys, cpu_keys);
}

}  // namespace

int main(int argc, char** argv) {
  int cpu_keys = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--show-bytes") show_bytes = true;
    else cpu_keys = std::max(1, std::atoi(argv[i]));
  }
  char tmpl[] = "/tmp/marlo-chbench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  fs::path dir = tmpl;
  int status = 1;
  {
    test::PtyChild p(25, 80, [&] { child_program(dir); });
    std::printf("real terminal back end on a pseudo-terminal, TERM=xterm-256color; bytes per key\n");
    if (wait_text(p, "Hit any key")) {
      p.send(" ");
      if (wait_text(p, "Alt:Goto Menu")) {
        measure_set(p, "Basic 32ch, empty", false, cpu_keys);
        // The list is in name order: BASIC, EMPTY, FULL.
        if (load_set(p, "BASIC.", 0)) measure_set(p, "Basic 32ch, programmed", false, cpu_keys);
        if (load_set(p, "EMPTY.", 1)) measure_set(p, "Full 160ch, empty", true, cpu_keys);
        if (load_set(p, "FULL.", 2)) {
          measure_set(p, "Full 160ch, programmed", true, cpu_keys);
          std::printf("  row 9: %s\n", p.row_text(9, 0, 80).c_str());
          status = 0;
        }
      }
    }
  }
  fs::remove_all(dir);
  return status;
}
