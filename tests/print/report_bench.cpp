// Building the programming report of a Full 160ch dual-band set: the stored
// one (62 channels in four groups) and the same with all 160 channels
// programmed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "print/print_out.h"
#include "print/report.h"
#include "radio/radio.h"

namespace {

using namespace marlo;

bool load_fleet() {
  std::ifstream in(std::string(MARLO_SOURCE_DIR) + "/tests/print/data/FLEET7.F14", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened gives an empty string, so this one size check covers both a
  // missing and a cut file before anything is copied into the image.
  if (bytes.size() != image_size) return false;
  std::copy(bytes.begin(), bytes.end(), mem_image.begin());
  decode_image();
  set_field(edit.file_name, "FLEET7.F14");
  date_line = date_line_text(LocalTime{2026, 3, 14, 9, 5});
  return true;
}

void ReportFull160(benchmark::State& state) {
  if (!load_fleet()) {
    state.SkipWithError("FLEET7.F14 not found");
    return;
  }
  if (state.range(0) == 160) {
    // Channels already stored keep their data. The others become copies of channel 0 with the
    // receive word raised by their index, so channel 70 gets the word of channel 0 plus 70 and no
    // two copies share one.
    for (int ch = 0; ch < channel_max; ++ch) {
      if (edit.channel[ch].programmed()) continue;
      edit.channel[ch] = edit.channel[0];
      edit.channel[ch].rx_word = static_cast<uint16_t>(edit.channel[0].rx_word + ch);
    }
  }
  for (auto _ : state) {
    build_report();
    benchmark::DoNotOptimize(print_buf.data());
  }
  state.counters["bytes"] = static_cast<double>(print_buf.size());
}
// Only the argument 160 triggers the filling; 62 measures the set as stored.
BENCHMARK(ReportFull160)->Arg(62)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
