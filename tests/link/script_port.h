#pragma once
// A line that exists only on the fake clock: bytes arrive at set times, the
// line takes bytes from a set time on, and every wait moves the clock.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/screen/headless.h"
#include "platform/serial/serial.h"

namespace marlo::test {

class ScriptPort : public SerialPort {
 public:
  explicit ScriptPort(FakeClock& clock) : clock_(clock) {}

  std::vector<std::pair<uint64_t, uint8_t>> incoming;  // (clock ms it arrives at, byte), in order
  uint64_t writable_from = 0;                          // never: no_time
  bool failed = false;
  std::vector<uint8_t> sent;
  std::vector<std::pair<SerialWait, int>> waits;
  static constexpr uint64_t no_time = std::numeric_limits<uint64_t>::max();

  int send_some(const uint8_t* bytes, int count) override {
    if (failed) return -1;
    if (clock_.now_ms() < writable_from) return 0;
    sent.insert(sent.end(), bytes, bytes + count);
    return count;
  }
  int receive_some(uint8_t* bytes, int count) override {
    if (failed) return -1;
    int n = 0;
    while (n < count && next_ < incoming.size() && incoming[next_].first <= clock_.now_ms())
      bytes[n++] = incoming[next_++].second;
    return n;
  }
  bool wait(SerialWait what, int timeout_ms) override {
    waits.emplace_back(what, timeout_ms);
    uint64_t now = clock_.now_ms(), ready = no_time;
    if (failed && what != SerialWait::pause) return true;
    if (what == SerialWait::receive && next_ < incoming.size()) ready = incoming[next_].first;
    if (what == SerialWait::send) ready = writable_from;
    if (ready != no_time && ready <= now + static_cast<uint64_t>(timeout_ms)) {
      if (ready > now) clock_.set_ms(ready);
      return true;
    }
    clock_.advance_ms(static_cast<uint64_t>(timeout_ms));
    return false;
  }
  int discard_input() override {
    int n = 0;
    while (next_ < incoming.size() && incoming[next_].first <= clock_.now_ms()) ++next_, ++n;
    return n;
  }

 private:
  FakeClock& clock_;
  size_t next_ = 0;
};

}  // namespace marlo::test
