// Any bytes from the radio's side, arriving at any times on the fake clock,
// during a read or a write: the exchange ends with one of its results, says
// on the line what the protocol says for that result, never waits without
// end, and a read that succeeded holds exactly the blocks that came.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "link/protocol.h"
#include "link/script_port.h"
#include "platform/screen/headless.h"

using namespace marlo;

FUZZ_TARGET(line) {
  fuzz::Input in(data, size);
  // Header: what the program does, and when the radio's bytes come.
  const uint8_t h = in.byte();
  const bool write = h & 1;
  const bool accept_any = h & 2;
  const int model_type = (h >> 2) & 7;  // write: 6 and 7 have no blocks
  const bool stuck = h & 0x20;          // the line never takes a byte
  const int delays = in.byte() & 15;    // bytes that come late: index, then 100 ms steps
  std::vector<std::pair<size_t, uint64_t>> late;
  for (int i = 0; i < delays; ++i) {
    size_t at = in.word() % 4500;
    late.emplace_back(at, static_cast<uint64_t>(in.byte()) * 100);
  }

  FakeClock clock;
  Services saved = sys();
  sys().clock = &clock;
  clock.set_ms(1000);

  auto* script = new test::ScriptPort(clock);
  std::string radio = in.rest();
  uint64_t t = 1001;  // after the open, which throws away what waits
  for (size_t i = 0; i < radio.size(); ++i) {
    for (const auto& [at, ms] : late)
      if (at == i) t += ms;
    script->incoming.emplace_back(t, static_cast<uint8_t>(radio[i]));
  }
  if (stuck) script->writable_from = test::ScriptPort::no_time;
  const size_t incoming = script->incoming.size();

  SerialLine line;
  bool opened = false;
  // The port lives in the line; keep what it saw before the line drops it.
  std::vector<uint8_t> sent;
  size_t waits = 0;
  auto keep = [&] {
    sent = script->sent;
    waits = script->waits.size();
  };

  MemImage image;
  for (int i = 0; i < image_size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  uint8_t id[link_id_size] = {'0', 0x20, 0x20, '0', '2', '5', '4', 'M'};
  std::array<uint8_t, link_read_buf_size> buf{};
  int r = 0;
  int blocks = 0;
  {
    // The last look at the port, just before the line closes it.
    struct Spy : SerialPort {
      SerialPort* inner;
      std::function<void()> at_end;
      int send_some(const uint8_t* b, int n) override { return inner->send_some(b, n); }
      int receive_some(uint8_t* b, int n) override { return inner->receive_some(b, n); }
      bool wait(SerialWait w, int ms) override { return inner->wait(w, ms); }
      int discard_input() override { return inner->discard_input(); }
      ~Spy() override {
        at_end();
        delete inner;
      }
    };
    line.open_port = [&](const std::string&, std::string*) {
      FUZZ_CHECK(!opened);
      opened = true;
      auto spy = std::make_unique<Spy>();
      spy->inner = script;
      spy->at_end = keep;
      return std::unique_ptr<SerialPort>(std::move(spy));
    };
    if (write) {
      blocks = link_block_count(model_type);
      r = radio_write(line, image, model_type, id, accept_any);
    } else {
      r = radio_read(line, buf);
    }
  }
  if (!opened) delete script;
  sys() = saved;

  FUZZ_CHECK(!line.port);
  FUZZ_CHECK(waits <= 4 * (incoming + sent.size()) + 16);
  if (write && blocks == 0) {
    FUZZ_CHECK(r == link_no_port && !opened);
    return 0;
  }
  FUZZ_CHECK(opened);
  const uint8_t request = write ? link_write_request : link_read_request;
  if (stuck) {
    FUZZ_CHECK(r == link_no_port && sent.empty());
    return 0;
  }
  FUZZ_CHECK(!sent.empty() && sent[0] == request);
  const std::vector<uint8_t> refused = {request, link_nak};
  switch (r) {
    case link_no_answer:
    case link_mismatch:
      FUZZ_CHECK(sent == refused);
      break;
    case link_empty:
      FUZZ_CHECK(write && sent == refused);
      break;
    case link_lost:
      FUZZ_CHECK(sent.size() >= 3 && sent[1] == link_ack && sent.back() == link_nak);
      break;
    case link_ok:
      FUZZ_CHECK(sent[1] == link_ack);
      if (write) {
        FUZZ_CHECK(sent.size() == 2 + static_cast<size_t>(blocks) * link_packet_size);
        for (int b = 0; b < blocks; ++b) {
          const uint8_t* p = sent.data() + 2 + b * link_packet_size;
          FUZZ_CHECK(p[0] == (b == blocks - 1 ? link_header_last : link_header_more));
          FUZZ_CHECK(std::memcmp(p + 1, image.data() + b * link_block_size, link_block_size) == 0);
        }
      } else {
        const uint8_t* rid = reinterpret_cast<const uint8_t*>(radio.data());
        FUZZ_CHECK(radio.size() >= link_id_size && link_id_known(rid));
        const int n = link_block_count(link_id_model_type(rid));
        const size_t filler = (n == 4 || n == 16) ? link_filler_count : 0;
        FUZZ_CHECK(sent.size() == 3 + filler && sent.back() == link_ack);
        FUZZ_CHECK(std::count(sent.begin() + 2, sent.end() - 1, link_filler) == static_cast<long>(filler));
        const size_t got = static_cast<size_t>(n) * link_block_size;
        FUZZ_CHECK(radio.size() >= link_id_size + got);
        FUZZ_CHECK(std::memcmp(buf.data(), radio.data() + link_id_size, got) == 0);
        FUZZ_CHECK(std::all_of(buf.begin() + static_cast<long>(got), buf.end(), [](uint8_t b) { return b == 0; }));
      }
      break;
    default:
      FUZZ_CHECK(false);
  }
  return 0;
}
