// The radio simulator: the radio's side of the exchange, for tests and trials (radio_sim.h).
#include "radio_sim.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <thread>

namespace marlo {
namespace {

// Plays the radio's half of the exchange on one thread. run waits for a request byte and hands it
// to serve_read or serve_write, which both begin with identify and then move blocks of 128 bytes
// out of or into memory. Everything goes through next_byte and send, which keep the pacing, the
// byte counts and failed_. Once failed_ is set it stays set, each step returns early, and run
// ends. Faults end in quiet, which swallows input until the exchange can start again.
constexpr uint8_t read_request = 0x05, write_request = 0x02, ack = 0x06, nak = 0x15;
constexpr uint8_t filler = 0xFF, header_last = 0x04;
// These bytes lie in the second block (128..255), so the second packet of a write also replaces
// the identification that later requests are answered with.
constexpr int id_at = 176;
constexpr int quiet_ms = 12000;  // longer than the program's own time-out

const auto byte_time =
    std::chrono::duration_cast<RadioSim::steady::duration>(std::chrono::duration<double, std::milli>(serial_byte_ms));

// The radio's own reading of an identification block; kept apart from the
// program's on purpose, so a test against the simulator checks the program.
bool id_known(const uint8_t* id) {
  // Bytes 1 and 2 are not checked. An empty radio's 0xFF bytes fail here, and so does the '9' that
  // the wrong-id fault puts in byte 0.
  auto digit = [](uint8_t b) { return b >= '0' && b <= '2'; };
  bool code = id[4] == '2' && id[5] == '5' && id[6] >= '2' && id[6] <= '4' && id[7] == 'M';
  return code && digit(id[0]) && digit(id[3]);
}

int id_blocks(const uint8_t* id) {
  static const int used_bytes[] = {512, 2048, 1024, 2560, 1024, 4096};
  // Call only after id_known: a first byte of '0' to '2' keeps type within 0..5, the size of the
  // table, while 0xFF would give 7. For example '1' (0x31) with bit 6 of the second byte set gives
  // 1 * 2 + 1 = 3, so 2560 bytes or 20 blocks.
  int type = (id[0] & 3) * 2 + ((id[1] >> 6) & 1);
  return used_bytes[type] / 128;
}

}  // namespace

RadioSim::RadioSim(SerialPort& port, SimOptions opt, std::FILE* log) : port_(port), opt_(std::move(opt)), log_(log) {}

void RadioSim::event(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(log_, fmt, ap);
  va_end(ap);
  std::fputc('\n', log_);
  std::fflush(log_);
}

void RadioSim::hex_line(const char* dir, const uint8_t* p, int n) {
  if (!opt_.verbose || n <= 0) return;
  std::string s = dir;
  char h[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(h, sizeof h, " %02X", p[i]);
    s += h;
  }
  event("%s", s.c_str());
}

bool RadioSim::next_byte(uint8_t& b, int timeout_ms) {
  // A negative time-out means no limit: the deadline is then computed but not consulted. Bytes
  // already queued are handed out without looking at the time.
  auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  while (in_.empty()) {
    uint8_t buf[512];
    int n = port_.receive_some(buf, sizeof buf);
    if (n < 0) {
      failed_ = true;
      return false;
    }
    if (n > 0) {
      hex_line("rx", buf, n);
      auto t = steady::now();
      for (int i = 0; i < n; ++i) {
        // On a real line a byte is there only once its stop bits are.
        auto at = opt_.pace ? std::max(t, rx_free_) + byte_time : t;
        rx_free_ = at;
        in_.emplace_back(buf[i], at);
      }
      continue;
    }
    int wait_ms = 1000;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
      if (left <= 0) return false;
      wait_ms = static_cast<int>(std::min<long long>(left, 1000));
    }
    port_.wait(SerialWait::receive, wait_ms);
  }
  // The pair is copied out, so it stays valid after pop_front. Only bytes handed out here count as
  // received, not those still queued.
  auto [byte, at] = in_.front();
  in_.pop_front();
  if (opt_.pace) std::this_thread::sleep_until(at);
  b = byte;
  ++received_;
  return true;
}

bool RadioSim::send(const uint8_t* p, int n) {
  bool one_by_one = opt_.pace || opt_.slow_ms > 0;
  int i = 0;
  while (i < n && !failed_) {
    if (one_by_one) {
      if (opt_.slow_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(opt_.slow_ms));
      if (opt_.pace) {
        // Bytes sent back to back keep to the line's schedule even when a
        // wake-up comes late; after a pause the line starts afresh.
        auto now = steady::now();
        // With tx_free_ at 10 ms, a wake-up at 12 ms is within two byte times, so the next byte is
        // due at 12.29 ms; at 20 ms it counts as a pause and the byte is due at 22.29 ms.
        auto t = (now < tx_free_ + 2 * byte_time ? tx_free_ : now) + byte_time;
        std::this_thread::sleep_until(t);
        tx_free_ = t;
      }
    }
    int want = one_by_one ? 1 : n - i;
    for (;;) {
      // A send may take only part of the bytes; the outer loop offers the rest. Zero means nothing
      // was taken, so wait and try again.
      int k = port_.send_some(p + i, want);
      if (k < 0) failed_ = true;
      if (k != 0) {
        if (k > 0) i += k;
        break;
      }
      port_.wait(SerialWait::send, 1000);
    }
  }
  hex_line("tx", p, i);
  sent_ += static_cast<uint64_t>(i);
  return !failed_;
}

void RadioSim::quiet() {
  // The counts let a test tell that the simulator has seen everything the
  // program sent and will not answer it: only then may its clock jump.
  for (;;) {
    event("silent sent=%llu received=%llu", static_cast<unsigned long long>(sent_),
          static_cast<unsigned long long>(received_));
    uint8_t b;
    // Each byte that arrives restarts the full 12 seconds and logs new counts. Requests are
    // swallowed here too, unanswered.
    if (!next_byte(b, quiet_ms)) {
      if (!failed_) event("quiet for %d s, waiting for a request", quiet_ms / 1000);
      return;
    }
    if (b == nak) {
      event("NAK");
      return;
    }
  }
}

bool RadioSim::identify(uint8_t* id) {
  if (opt_.silent) {
    quiet();
    return false;
  }
  std::memcpy(id, memory.data() + id_at, 8);
  // Only the copy is altered, so the memory, and any image saved from it, keeps its own
  // identification.
  if (opt_.wrong_id) id[0] = '9';
  if (!send(id, 8)) return false;
  event("identification sent");
  uint8_t b;
  if (!next_byte(b, quiet_ms)) {
    event("no answer to the identification");
    return false;
  }
  if (b == nak) {
    event("NAK");
    return false;
  }
  if (b != ack) {
    event("expected ACK, got %02X", b);
    return false;
  }
  event("ACK");
  return true;
}

void RadioSim::serve_read() {
  event("read request");
  uint8_t id[8];
  if (!identify(id)) return;
  if (!id_known(id)) return event("unknown model: nothing to send");
  int blocks = id_blocks(id);
  for (int i = 0; i < blocks; ++i) {
    // The default -1 matches no block. A count equal to or above the model's own has no effect:
    // with 4 blocks, N = 4 is never reached and the read completes.
    if (i == opt_.stop_after_block) {
      event("stopping after block %d", i);
      return quiet();
    }
    if (!send(memory.data() + 128 * i, 128)) return;
    event("block %d sent", i + 1);
  }
  int fillers = 0;
  for (;;) {
    uint8_t b;
    if (!next_byte(b, quiet_ms)) return event("read ended without ACK after %d filler bytes", fillers);
    if (b == filler) {
      ++fillers;
    } else if (b == ack) {
      return event("read done: %d filler bytes, then ACK", fillers);
    } else if (b == nak) {
      return event("NAK");
    } else {
      return event("unexpected %02X after %d filler bytes", b, fillers);
    }
  }
}

void RadioSim::serve_write() {
  event("write request");
  uint8_t id[8];
  if (!identify(id)) return;
  // 32 packets of 128 bytes fill the 4096 exactly. A packet's place comes from its order alone;
  // the header only marks the last one. The identification is not checked for a known model, so an
  // empty radio can be written.
  for (int i = 0; i < 32; ++i) {
    uint8_t p[129];
    for (int j = 0; j < 129; ++j) {
      if (!next_byte(p[j], quiet_ms)) return event("write broken off in packet %d after %d bytes", i + 1, j);
    }
    // The radio stores each packet as it comes: a broken write leaves it half written.
    std::memcpy(memory.data() + 128 * i, p + 1, 128);
    event("packet %d received, header %02X", i + 1, p[0]);
    // This comes after the store, so the unacknowledged packet stays in memory, but the write does
    // not count as complete and nothing is saved.
    if (i + 1 == opt_.no_ack_after) return quiet();
    uint8_t a = ack;
    if (!send(&a, 1)) return;
    if (p[0] == header_last) {
      event("write done: %d packets", i + 1);
      // Only the part written is saved: a last header on packet 8 gives a file of 1024 bytes. The
      // final acknowledgement has gone out by then, so the file can appear after the program
      // considers the write finished.
      return save(128 * (i + 1));
    }
  }
  event("write done: 32 packets without a last header");
  save(4096);
}

void RadioSim::save(int bytes) {
  if (opt_.save_path.empty()) return;
  // Writing beside the target leaves an earlier file in place until the rename replaces it. The
  // inner block closes the stream before that.
  std::string tmp = opt_.save_path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(memory.data()), bytes);
    if (!f) return event("cannot save %s", opt_.save_path.c_str());
  }
  if (std::rename(tmp.c_str(), opt_.save_path.c_str()) != 0) return event("cannot save %s", opt_.save_path.c_str());
  event("saved %s (%d bytes)", opt_.save_path.c_str(), bytes);
}

int RadioSim::run() {
  while (!failed_) {
    uint8_t b;
    // Without a time-out, false can only mean a failed line, and continue lets the loop condition
    // end the run.
    if (!next_byte(b, -1)) continue;
    if (b == read_request) {
      serve_read();
    } else if (b == write_request) {
      serve_write();
    } else {
      event("ignored %02X", b);
    }
  }
  event("the line failed");
  return 1;
}

}  // namespace marlo
