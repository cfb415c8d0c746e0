// Time from the start of the program to the title screen on the screen, on
// the headless back end: everything start-up does before the first key
// (defaults, the setup file, the colour roles, the title drawn and shown).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "console/console.h"
#include "platform/screen/headless.h"
#include "screen/screen.h"

namespace {

void StartToTitle(benchmark::State& state) {
  char tmpl[] = "/tmp/marlo-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmpl);
  marlo::Headless h;
  for (auto _ : state) {
    marlo::console_reset();
    marlo::screen_reset();
    h.run([] { marlo::app_main({}); });  // returns once the title waits for a key
    state.PauseTiming();
    h.stop();
    state.ResumeTiming();
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(StartToTitle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
