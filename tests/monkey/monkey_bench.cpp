// The key monkey over 1,000,000 keys (not a test): time, keys per second and
// the peak resident memory of the whole process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "monkey/monkey.h"

// Takes the number of keys and then the seed, both optional; text that is no number reads as 0.
// The exit status is 1 when the monkey found a failure.
int main(int argc, char** argv) {
  const uint64_t keys = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const auto seed = static_cast<uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
  auto t0 = std::chrono::steady_clock::now();
  marlo::monkey::Result r = marlo::monkey::run(seed, keys);
  // The time covers all of run(), with its setup, file checks and cleanup.
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  // The rate uses the keys really sent, so it holds after an early stop. Linux gives ru_maxrss in
  // kilobytes: 51200 prints as 50.0 MB.
  std::printf("keys %llu  seed %u  time %.1f s  %.0f keys/s  exits %llu  files %llu  transfers %llu (reads %llu, writes %llu)  peak RSS %.1f MB\n",
              static_cast<unsigned long long>(r.keys), seed, secs, static_cast<double>(r.keys) / secs,
              static_cast<unsigned long long>(r.exits), static_cast<unsigned long long>(r.files), static_cast<unsigned long long>(r.transfers),
              static_cast<unsigned long long>(r.reads), static_cast<unsigned long long>(r.writes),
              static_cast<double>(ru.ru_maxrss) / 1024.0);
  if (!r.failure.empty()) {
    std::printf("FAILED: %s\n", r.failure.c_str());
    return 1;
  }
  return 0;
}
