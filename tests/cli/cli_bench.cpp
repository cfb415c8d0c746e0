// The subcommands as whole processes: info, diff, export, import and both
// CSV layouts each way of a Full 160ch set with every channel programmed;
// read and write against the simulator pacing its bytes at 4800 baud,
// against the line time; four radios written at once against one.
#include <sys/resource.h>
#include <cstdlib>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "cli_support.h"
#include "link/link_support.h"
#include "platform/serial/serial.h"

namespace {

using namespace marlo;
using namespace marlo::test;
namespace fs = std::filesystem;

double child_cpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double seconds_of(const std::vector<std::string>& args, int* status = nullptr) {
  auto t0 = std::chrono::steady_clock::now();
  Ran r = run_marlo(args);
  if (status) *status = r.status;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  const fs::path dir = fs::temp_directory_path() / ("marlo_cli_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto p = [&](const char* n) { return (dir / n).string(); };
  // The backups of the transfers stay with the rest of the bench's files.
  setenv("XDG_STATE_HOME", p("state").c_str(), 1);
  EditData a = random_set(MODEL_FULL_160, 7), b = random_set(MODEL_FULL_160, 8);
  a.radio_band = b.radio_band = {0, 0};
  a = random_set(MODEL_FULL_160, 7);
  // Every one of the 160 channels programmed, as a fleet's set is.
  for (int ch = 0, from = 0; ch < channel_max; ++ch)
    if (!a.channel[ch].programmed()) {
      while (!a.channel[from].programmed()) ++from;
      a.channel[ch] = a.channel[from];
    }
  update_channel_bookkeeping(a);
  std::string ext = model_extension(MODEL_FULL_160, a.radio_band[0]);
  std::ofstream(p("A") + ext, std::ios::binary) << file_bytes(a);
  std::ofstream(p("B") + ext, std::ios::binary) << file_bytes(a);
  run_marlo({"export", p("A") + ext, "-o", p("a.toml")});
  run_marlo({"export-csv", p("A") + ext, "-o", p("a.csv")});
  run_marlo({"export-csv", p("A") + ext, "--format", "chirp", "-o", p("c.csv")});

  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"info", {"info", p("A") + ext}},
      {"diff", {"diff", p("A") + ext, p("B") + ext}},
      {"export", {"export", p("A") + ext, "-o", p("x.toml")}},
      {"import", {"import", p("a.toml"), "-o", p("C") + ext}},
      {"export-csv", {"export-csv", p("A") + ext, "-o", p("x.csv")}},
      {"export-csv --format chirp", {"export-csv", p("A") + ext, "--format", "chirp", "-o", p("x.csv")}},
      {"import-csv", {"import-csv", p("a.csv"), p("A") + ext, "-o", p("C") + ext}},
      {"import-csv (chirp)", {"import-csv", p("c.csv"), p("A") + ext, "-o", p("C") + ext}},
  };
  std::map<std::string, double> mean;
  int failures = 0;
  for (const Case& c : cases) {
    double total = 0, worst = 0;
    int status = 0;
    const double cpu0 = child_cpu();
    for (int i = 0; i < rounds; ++i) {
      double s = seconds_of(c.args, &status);
      total += s;
      worst = std::max(worst, s);
      failures += status > 1;
    }
    // Elapsed time includes writing the output to the disk (flushed before
    // the rename); the processor time is the program's own work.
    std::printf("%-26s Full 160ch  mean %6.2f ms  worst %6.2f ms  cpu %5.2f ms  (%d runs)%s\n", c.name,
                1000 * total / rounds, 1000 * worst, 1000 * (child_cpu() - cpu0) / rounds, rounds,
                total / rounds < 0.020 ? "" : "  OVER 20 ms");
    mean[c.name] = total / rounds;
  }
  // The exchange layout against the program's own CSV, both of every channel.
  for (const auto& [chirp, own] : {std::pair{"export-csv --format chirp", "export-csv"},
                                   std::pair{"import-csv (chirp)", "import-csv"}}) {
    const double ratio = mean[chirp] / mean[own];
    std::printf("%-26s %.2f x %s%s\n", chirp, ratio, own, ratio <= 2 ? "" : "  OVER 2 x");
  }

  // The radio link at the line rate.
  const std::string image = p("A") + ext;
  const double byte_s = serial_byte_ms / 1000.0;
  const int read_bytes = 1 + 8 + 1 + 32 * 128 + 1, write_bytes = 1 + 8 + 1 + 32 * 129 + 32;
  {
    SimProcess sim({"--image", image, "--pace"});
    int st = 0;
    double r = seconds_of({"read", "--port", sim.device(), "-o", p("R")}, &st);
    std::printf("read    %5d bytes  line %.3f s  took %.3f s  ratio %.4f  (status %d)\n", read_bytes,
                read_bytes * byte_s, r, r / (read_bytes * byte_s), st);
    double w = seconds_of({"write", image, "--port", sim.device()}, &st);
    std::printf("write   %5d bytes  line %.3f s  took %.3f s  ratio %.4f  (status %d)\n", write_bytes,
                write_bytes * byte_s, w, w / (write_bytes * byte_s), st);
    failures += st != 0;
  }
  {
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < 4; ++i) sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--image", image, "--pace"}));
    int st = 0;
    double one = seconds_of({"write", image, "--port", sims[0]->device()}, &st);
    std::vector<std::string> args{"write", image};
    for (auto& s : sims) args.insert(args.end(), {"--port", s->device()});
    int st4 = 0;
    double four = seconds_of(args, &st4);
    std::printf("write   one radio %.3f s  four at once %.3f s  ratio %.4f  (status %d, %d)\n", one, four, four / one,
                st, st4);
    failures += st != 0 || st4 != 0;
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
