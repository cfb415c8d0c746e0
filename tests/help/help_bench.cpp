// Opening the help viewer on each topic of the shipped help file: from the
// call until the first page is on the screen and the viewer waits for a key
// (the file read from drive A:, the topic cut into pages, the page drawn).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "files/setup.h"
#include "help/help_viewer.h"
#include "platform/host/drives.h"
#include "platform/screen/headless.h"
#include "screen/screen.h"

namespace {

namespace fs = std::filesystem;
using namespace marlo;

void OpenHelpTopic(benchmark::State& state) {
  char tmpl[] = "/tmp/marlo-help-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path root = tmpl;
  fs::create_directories(root / "MARLO");
  fs::copy_file(fs::path(MARLO_SOURCE_DIR) / "data/MARLO.HLP", root / "MARLO/MARLO.HLP");
  drives_set({{'A', root.string()}});
  set_path(help_path, "A:\\MARLO");
  Headless h;
  key_mods_on = 1;
  const int topic = static_cast<int>(state.range(0));
  for (auto _ : state) {
    h.run([topic] { help_viewer(topic); });  // returns once the page waits for a key
    state.PauseTiming();
    h.stop();
    console_reset();
    screen_reset();
    key_mods_on = 1;
    state.ResumeTiming();
  }
  drives_set({});
  fs::remove_all(root);
}
BENCHMARK(OpenHelpTopic)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
