// The serial line to the radio with its byte time-outs (serial_line.h).
#include "link/serial_line.h"

#include <algorithm>
#include <cstring>

#include "platform/process/config.h"
#include "platform/platform.h"
#include "platform/serial/trace.h"

namespace marlo {
namespace {

// The first whole millisecond at which ms_to_ticks reaches ticks.
constexpr uint64_t ms_for_ticks(uint32_t ticks) { return (uint64_t{ticks} * 10000 + 181) / 182; }

uint64_t now_ms() { return sys().clock->now_ms(); }

uint64_t elapsed_ms(const SerialLine& line) {
  uint64_t now = now_ms();
  return now > line.last_ms ? now - line.last_ms : 0;
}

void note(SerialLine& line, const std::string& text) {
  if (line.trace) line.trace->note(text);
}

// After the line has stayed quiet past the retry limit: let the time run on
// to the failure limit, so a failure always comes about 10 seconds after the
// last byte, and report it.
int give_up(SerialLine& line, const char* what) {
  note(line, std::string("no byte ") + what + " for 110 ticks");
  for (;;) {
    uint64_t e = elapsed_ms(line);
    if (e >= ms_for_ticks(serial_fail_ticks)) break;
    line.port->wait(SerialWait::pause, static_cast<int>(ms_for_ticks(serial_fail_ticks) - e));
  }
  note(line, "time-out at 184 ticks");
  return -1;
}

bool within_retry(const SerialLine& line) {
  return ticks_between(0, elapsed_ms(line)) <= static_cast<uint32_t>(serial_retry_ticks);
}

// Waits for the line until the retry limit. True when the byte may be tried
// again; false once the limit has passed (a byte that is there only now is
// too late).
bool wait_within_retry(SerialLine& line, SerialWait what) {
  if (!within_retry(line)) return false;
  uint64_t e = elapsed_ms(line), limit = ms_for_ticks(serial_retry_ticks + 1);
  line.port->wait(what, static_cast<int>(limit > e ? limit - e : 0));
  return within_retry(line);
}

// The rest of a block comes at the line's pace, one byte every 2.3 ms:
// sleep through most of it (at most 100 ms at a time) rather than wake for
// every byte.
void pace_rest(SerialLine& line, int missing) {
  int ms = std::min(static_cast<int>((missing - 1) * serial_byte_ms), 100);
  if (ms > 0) line.port->wait(SerialWait::pause, ms);
}

}  // namespace

uint32_t ticks_between(uint64_t from_ms, uint64_t to_ms) {
  return to_ms > from_ms ? ms_to_ticks(to_ms - from_ms) : 0;
}

void serial_setup(SerialLine& line, const Config& cfg, int com_port) {
  line.device = com_port == 1 ? cfg.com2 : cfg.com1;
  line.trace_path = cfg.trace;
}

int serial_open(SerialLine& line) {
  serial_close(line);
  line.error.clear();
  line.trace_failed = false;
  line.trace_lost = 0;
  if (!sys().clock) {
    line.error = "no clock";
    return -1;
  }
  std::unique_ptr<SerialTrace> trace;
  if (!line.trace_path.empty()) {
    trace = std::make_unique<SerialTrace>();
    if (!trace->open(line.trace_path, line.device, sys().clock)) {
      trace.reset();
      line.trace_failed = true;
    }
  }
  std::unique_ptr<SerialPort> port = line.open_port(line.device, &line.error);
  if (!port) {
    if (line.error.empty()) line.error = "cannot open " + line.device;
    if (trace) trace->note(line.error);
    return -1;
  }
  if (trace) {
    line.trace = trace.get();
    port = std::make_unique<TracedPort>(std::move(port), std::move(trace));
  }
  line.port = std::move(port);
  // Whatever was already waiting belongs to an earlier exchange.
  line.port->discard_input();
  line.last_ms = now_ms();
  return 1;
}

int serial_send(SerialLine& line, const uint8_t* bytes, int count) {
  if (!line.port) return -1;
  line.last_ms = now_ms();
  int i = 0;
  while (i < count) {
    int n = line.port->send_some(bytes + i, count - i);
    if (n > 0) {
      i += n;
      line.last_ms = now_ms();
    } else if (n < 0) {
      return -1;
    } else if (!wait_within_retry(line, SerialWait::send)) {
      return give_up(line, "sent");
    }
  }
  return 1;
}

int serial_receive(SerialLine& line, int count) {
  std::memset(line.rx_buf, 0, sizeof line.rx_buf);
  if (!line.port) return -1;
  count = std::clamp(count, 0, serial_buf_size);
  int i = 0;
  while (i < count) {
    int n = line.port->receive_some(line.rx_buf + i, count - i);
    if (n > 0) {
      i += n;
      line.last_ms = now_ms();
      // The rest is not there yet: wait for it before asking again. A byte
      // that comes only after the retry limit is too late here as well.
      if (i < count) {
        pace_rest(line, count - i);
        if (!wait_within_retry(line, SerialWait::receive)) return give_up(line, "received");
      }
    } else if (n < 0) {
      return -1;
    } else if (!wait_within_retry(line, SerialWait::receive)) {
      return give_up(line, "received");
    }
  }
  return 1;
}

void serial_close(SerialLine& line) {
  if (line.trace && !line.trace->close()) line.trace_lost = line.trace->error();
  line.trace = nullptr;
  line.port.reset();
}

}  // namespace marlo
