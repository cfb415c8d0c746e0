// A Full 160ch read and write through the Program menu commands, with the
// progress window drawn, against the simulator pacing its bytes at 4800 baud
// 8N2: the time each transfer took over the line time of its bytes, and the
// processor time the program used meanwhile.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "app/program.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "platform/terminal.h"
#include "program_fixture.h"
#include "screen/screen.h"

namespace {

using namespace marlo;
using namespace marlo::test;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Presses Enter on the question and waits until the done box waits for its key.
bool timed_enter(Headless& h, const char* what, int bytes, int row, int col, const char* done) {
  auto t0 = std::chrono::steady_clock::now();
  double c0 = cpu_seconds();
  h.enter();
  double cpu = cpu_seconds() - c0;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double line = bytes * serial_byte_ms / 1000.0;
  bool ok = h.text(row, col, static_cast<int>(std::string(done).size())) == done;
  std::printf("%-6s %s  %5d bytes  line %.3f s  took %.3f s  ratio %.4f  cpu %.3f s (%.2f%% of wall)\n", what,
              ok ? "done  " : "FAILED", bytes, line, wall, wall / line, cpu, 100.0 * cpu / wall);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("marlo_program_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  config() = Config{};
  config().com2 = (dir / "no-com2").string();
  config().backup_dir = (dir / "backups").string();

  Headless h;
  RealClock clock;
  sys().clock = &clock;
  int failures = 0;
  for (int round = 0; round < rounds; ++round) {
    EditData radio_set = sample_set(MODEL_FULL_160, 1);
    write_file((dir / "radio.img").string(), used_image(radio_set));
    SimProcess sim({"--image", (dir / "radio.img").string(), "--save", (dir / "saved.img").string(), "--pace"});
    if (sim.device().empty()) {
      std::fprintf(stderr, "the simulator did not start\n");
      return 2;
    }
    config().com1 = sim.device();
    console_reset();
    screen_reset();
    h.run([] { app_main({}); });
    h.enter();
    h.alt_tap();
    for (int i = 0; i < 3; ++i) h.right();

    h.type("r");  // the question
    // request, identification, ACK, 32 blocks, final ACK
    failures += !timed_enter(h, "read", 1 + 8 + 1 + 32 * 128 + 1, 11, 27, "Done Reading The Radio Data.");
    h.enter();
    edit.time_out_timer = 2;
    h.alt_tap();
    h.type("w");
    // request, identification, ACK, 32 packets each acknowledged
    failures += !timed_enter(h, "write", 1 + 8 + 1 + 32 * (129 + 1), 11, 29, "Done Writing The PC Data.");
    sim.wait_line("saved", 5000);
    failures += read_file((dir / "saved.img").string()) != used_image(edit);
    h.stop();
  }
  fs::current_path("/");
  fs::remove_all(dir);
  if (failures) std::printf("%d transfer(s) failed\n", failures);
  return failures ? 1 : 0;
}
