// Measurements of the channel screen (not a test):
// - bytes the real terminal back end sends for one cursor move, one page of
//   a Basic set and one group of a Full set, on a pseudo-terminal;
// - CPU per key while Down is held through all 160 channels of a Full set
//   (Down to the last row, F7 to the next group), on the headless back end.
//   channels_bench
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/full_set.h"
#include "console/console.h"
#include "platform/config.h"
#include "platform/drives.h"
#include "platform/headless.h"
#include "platform/pty_child.h"
#include "platform/terminal.h"
#include "radio/radio.h"
#include "screen/screen.h"

namespace {

using namespace marlo;
namespace fs = std::filesystem;

double cpu_ms() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

// The real program on the pseudo-terminal, in a directory of its own.
void child_program(const fs::path& dir) {
  fs::current_path(dir);
  fs::create_directories(dir / "A" / "MARLO" / "DATA");
  drives_set({{'A', (dir / "A").string()}});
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

// Bytes sent for one key, the screen settled.
size_t bytes_for(test::PtyChild& p, const std::string& key) {
  p.pump_quiet(100);
  p.clear_output();
  p.send(key);
  p.pump_quiet(150);
  return p.output().size();
}

void measure_bytes() {
  char tmpl[] = "/tmp/marlo-chbench-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  fs::path dir = tmpl;
  test::PtyChild p(25, 80, [&] { child_program(dir); });
  if (!p.pump_until([&] { return p.row_text(20, 24, 33).find("Hit any key") != std::string::npos; })) {
    std::fprintf(stderr, "no title screen\n");
    return;
  }
  p.send(" ");
  if (!p.pump_until([&] { return p.row_text(24, 0, 80).find("Alt:Goto Menu") != std::string::npos; })) {
    std::fprintf(stderr, "no channel screen\n");
    return;
  }
  const std::string right = "\x1b[C", down = "\x1b[B", pgdn = "\x1b[6~", f7 = "\x1b[18~";
  size_t cell_max = 0;
  for (int i = 0; i < 6; ++i) cell_max = std::max(cell_max, bytes_for(p, right));
  for (int i = 0; i < 3; ++i) cell_max = std::max(cell_max, bytes_for(p, down));
  std::printf("Basic 32ch: one cell (Right, Down), most bytes: %zu\n", cell_max);
  std::printf("Basic 32ch: one page (PgDn): %zu bytes\n", bytes_for(p, pgdn));

  // Full 160ch through the Model menu: single head, single band, UHF 450-470,
  // no scrambler, Ok; then Esc to the channel screen.
  p.send("\x1b[24~");
  p.pump_quiet(150);
  for (const char* k : {"\x1b[C", "u", "s", "s", "u", "1", "n", "o"}) {
    p.send(k);
    p.pump_quiet(150);
  }
  p.send("\x1b");
  if (!p.pump_until([&] { return p.row_text(5, 0, 40).find("Group Del/Add") != std::string::npos; })) {
    std::fprintf(stderr, "no Full 160ch screen:\n%s\n", p.row_text(2, 0, 80).c_str());
    return;
  }
  cell_max = 0;
  for (int i = 0; i < 6; ++i) cell_max = std::max(cell_max, bytes_for(p, right));
  std::printf("Full 160ch: one cell (Right), most bytes: %zu\n", cell_max);
  // Group 1 typed full (receive and transmit on every row), group 2 empty:
  // every row of the table changes between them.
  // Six moves right from Receive ended on the Name column: one more is Receive.
  p.send("\x1b[C\x1b[H");  // then Home: group 1, row 1
  p.pump_quiet(100);
  for (int r = 0; r < 16; ++r) {
    char keys[64];
    std::snprintf(keys, sizeof keys, "46%d.%04d\r46%d.5\r", r % 10, 125 * r, r % 10);
    p.send(keys);
    p.pump_quiet(60);
    p.send("\x1b[B\x1b[D\x1b[D");  // Enter went on to Decode
    p.pump_quiet(60);
  }
  size_t group_max_bytes = 0;
  for (int i = 0; i < 4; ++i) group_max_bytes = std::max(group_max_bytes, bytes_for(p, i % 2 ? "\x1b[19~" : f7));
  std::printf("Full 160ch: one group (F7 to an empty group, F8 back to a full one), most bytes: %zu\n",
              group_max_bytes);
  std::printf("  row 9 of group 1: %s\n", p.row_text(9, 0, 40).c_str());
  p.send("\x1b[24~");
  p.pump_quiet(150);
  p.send("\x1b[D");  // back to File
  p.pump_quiet(150);
  p.send("x");
  p.pump_quiet(150);
  p.send("\r");
  p.wait_exit();
  fs::remove_all(dir);
}

void measure_cpu() {
  char tmpl[] = "/tmp/marlo-chbench-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  fs::path old = fs::current_path();
  fs::current_path(tmpl);
  Headless h;
  console_reset();
  screen_reset();
  h.run([] { app_main({}); });
  h.enter();
  h.alt_tap();
  // Every channel of a Full 160ch set programmed, with tones and a name.
  program_full_160();
  h.alt_tap();
  const int passes = 20;
  int keys = 0;
  double before = cpu_ms();
  for (int pass = 0; pass < passes; ++pass) {
    h.home();
    for (int g = 0; g < 10; ++g) {
      for (int r = 0; r < 15; ++r) h.down(), ++keys;
      h.fkey(7), ++keys;
    }
  }
  double used = cpu_ms() - before;
  std::printf("Full 160ch, Down through 160 channels: %.4f ms CPU per key (%d keys)\n", used / keys, keys);
  h.stop();
  fs::current_path(old);
  fs::remove_all(tmpl);
}

}  // namespace

int main() {
  measure_bytes();
  measure_cpu();
  return 0;
}
