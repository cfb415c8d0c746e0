// The process's monotonic clock in milliseconds (RealClock, terminal.h).
#include <chrono>

#include "platform/terminal.h"

namespace marlo {

uint64_t RealClock::now_ms() {
  using namespace std::chrono;
  static const steady_clock::time_point epoch = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - epoch).count());
}

}  // namespace marlo
