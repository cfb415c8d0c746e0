// A full Full 160ch read and write against the simulator pacing its bytes at
// 4800 baud 8N2: the time taken against the line time of the bytes
// exchanged, and the processor time the program used meanwhile.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "link/protocol.h"
#include "link_support.h"
#include "platform/terminal.h"

namespace {

using namespace marlo;
using namespace marlo::test;

// User plus system time of this process. RUSAGE_SELF includes all its threads, also the one
// reading the simulator's log, but not the simulator itself.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Holds the times of the latest run. The processor time is sampled inside the wall-clock interval,
// and the callable's result is passed through.
struct Measure {
  double wall = 0, cpu = 0;
  template <class F>
  int run(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpu_seconds();
    int r = f();
    cpu = cpu_seconds() - c0;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
  }
};

void report(const char* what, int result, const Measure& m, int bytes) {
  double line = bytes * serial_byte_ms / 1000.0;
  std::printf("%-6s result %d  %5d bytes  line %.3f s  took %.3f s  ratio %.4f  cpu %.3f s (%.2f%% of wall)\n", what,
              result, bytes, line, m.wall, m.wall / line, m.cpu, 100.0 * m.cpu / m.wall);
}

}  // namespace

// Exits with 0 when every transfer gave back its data, 1 when some did not, and 2 when the
// simulator did not start.
int main(int argc, char** argv) {
  // link_bench [ROUNDS [TRACE-FILE]]
  int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  std::string trace = argc > 2 ? argv[2] : "";
  auto dir = std::filesystem::temp_directory_path() / ("marlo_link_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string image_file = (dir / "radio.img").string(), saved = (dir / "saved.img").string();
  auto memory = random_image(MODEL_FULL_160, 1);
  write_file(image_file, memory);

  RealClock clock;
  // The simulator paces its bytes in real time, so the link code must measure real time too.
  sys().clock = &clock;
  int failures = 0;
  for (int round = 0; round < rounds; ++round) {
    // A new simulator each round loads image_file again. Saving goes to another file, so the
    // previous round's write does not change what this read must return.
    SimProcess sim({"--image", image_file, "--save", saved, "--pace"});
    if (sim.device().empty()) {
      std::fprintf(stderr, "the simulator did not start\n");
      return 2;
    }
    SerialLine line;
    line.device = sim.device();
    line.trace_path = trace;

    std::vector<uint8_t> buf(link_read_buf_size);
    Measure rd;
    int r = rd.run([&] { return radio_read(line, std::span<uint8_t, link_read_buf_size>(buf.data(), buf.size())); });
    // Compares only the 4096 bytes of memory; buf must be at least that long.
    bool same = std::equal(memory.begin(), memory.end(), buf.begin());
    // request, identification, ACK, 32 blocks, final ACK
    report("read", r, rd, 1 + 8 + 1 + 32 * 128 + 1);
    failures += r != 1 || !same;

    // Another seed than the radio's memory, so the old contents cannot pass for a successful
    // write. The model is the same, so the write needs no accept_any.
    auto image = random_image(MODEL_FULL_160, 2);
    auto id = model_id_of(MODEL_FULL_160);
    Measure wr;
    int w = wr.run([&] {
      return radio_write(line, std::span<const uint8_t, link_image_size>(image.data(), image.size()), MODEL_FULL_160,
                         id.data(), false);
    });
    // request, identification, ACK, 32 packets each acknowledged
    report("write", w, wr, 1 + 8 + 1 + 32 * (129 + 1));
    sim.wait_line("saved", 5000);
    failures += w != 1 || read_file(saved) != image;
  }
  std::filesystem::remove_all(dir);
  if (failures) std::printf("%d transfer(s) did not give back the data\n", failures);
  return failures ? 1 : 0;
}
