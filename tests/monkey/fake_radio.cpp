// The monkey's radio at the other end of the line (fake_radio.h).
#include "monkey/fake_radio.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace marlo::monkey {

namespace {

// The radio's own reading of the line, kept apart from the program's so that
// the monkey holds the program against the radio and not against itself.
constexpr uint8_t read_request = 0x05, write_request = 0x02, ack = 0x06, nak = 0x15, header_last = 0x04;
// A packet is one header byte and a block of 128, hence 129. 32 blocks of 128 make 4096 bytes, the
// largest size id_blocks knows.
constexpr int id_at = 176, id_len = 8, block = 128, packet = 129, max_blocks = 32;

// Bytes 1 and 2 are not looked at. An empty radio, all 0xFF, fails here, and so does the '9' that
// the unknown_id fault puts in byte 0.
bool id_known(const uint8_t* id) {
  auto digit = [](uint8_t b) { return b >= '0' && b <= '2'; };
  return id[4] == '2' && id[5] == '5' && id[6] >= '2' && id[6] <= '4' && id[7] == 'M' && digit(id[0]) &&
         digit(id[3]);
}

// Call it only after id_known: byte 0 is then '0' to '2', which keeps the index within 0 to 5.
// With '1' and bit 6 of byte 1 set the index is 1 * 2 + 1 = 3, so 2560 / 128 = 20 blocks.
int id_blocks(const uint8_t* id) {
  static const int used_bytes[] = {512, 2048, 1024, 2560, 1024, 4096};
  return used_bytes[(id[0] & 3) * 2 + ((id[1] >> 6) & 1)] / block;
}

}  // namespace

// The radio's end of one open line. Bytes sent run through take(), which moves the state and
// queues answers in out_; receive_some hands them out once the clock has reached their time. It
// refers to the FakeRadio throughout, so the radio must outlive the port.
class RadioPort : public SerialPort {
 public:
  RadioPort(FakeRadio& radio, FakeRadio::Session s, int broken_at, uint64_t fail_after, uint64_t late_ms)
      : radio_(radio), s_(std::move(s)), broken_at_(broken_at), fail_after_(fail_after), late_ms_(late_ms) {}

  // The session reaches take_ended() only when the port is destroyed. For a write the memory is
  // copied here, so that it shows what was stored, even by half; a read took its copy when the
  // sending began.
  ~RadioPort() override {
    s_.closed = true;
    if (s_.write) s_.memory = radio_.memory;
    if (s_.complete) ++(s_.read ? radio_.reads : radio_.writes);
    radio_.ended_.push_back(std::move(s_));
  }

  // With fail_after_ at 3, a send of 5 bytes returns 3 and the next call returns -1.
  int send_some(const uint8_t* bytes, int count) override {
    if (fail()) return -1;
    for (int i = 0; i < count; ++i) {
      take(bytes[i]);
      if (fail()) return i + 1;  // the line fails after this byte
    }
    return count;
  }

  int receive_some(uint8_t* bytes, int count) override {
    if (fail()) return -1;
    int n = 0;
    while (n < count && !out_.empty() && out_.front().at <= now()) {
      // A transfer counts as whole when the program takes the last byte, not when the radio queues
      // it. This comes before the test for failure, so a line that fails right after that byte
      // still leaves the transfer complete.
      if (out_.front().last) s_.complete = true;
      bytes[n++] = out_.front().byte;
      out_.pop_front();
      ++exchanged_;
      if (fail()) break;
    }
    return n;
  }

  // Nothing here really sleeps. An answer 3000 ms away and a timeout of 2000 give false with the
  // clock 2000 on; a second such wait moves it 1000 and gives true.
  bool wait(SerialWait what, int timeout_ms) override {
    const uint64_t t = now(), limit = t + static_cast<uint64_t>(std::max(timeout_ms, 0));
    if (what == SerialWait::pause) {
      radio_.clock_.set_ms(limit);
      return false;
    }
    // A failed line reports itself ready, so that the caller goes on to send or receive and meets
    // the -1 there.
    if (fail() || what == SerialWait::send) return true;
    if (!out_.empty() && out_.front().at <= limit) {
      radio_.clock_.set_ms(std::max(t, out_.front().at));
      return true;
    }
    radio_.clock_.set_ms(limit);
    return false;
  }

  // Answers still under way stay queued and arrive later. Bytes dropped here do not count towards
  // fail_after_, and dropping a last byte does not complete the transfer.
  int discard_input() override {
    int n = 0;
    while (!out_.empty() && out_.front().at <= now()) out_.pop_front(), ++n;
    return n;
  }

 private:
  enum class State : uint8_t { idle, await_ack, read_tail, packets, quiet };
  struct Out {
    uint64_t at;
    uint8_t byte;
    bool last;  // the final byte of a whole transfer
  };

  uint64_t now() { return radio_.clock_.now_ms(); }
  bool fail() const { return exchanged_ >= fail_after_; }

  // The delay is the same for the whole session, so the queue stands in order of time and looking
  // at its front is enough.
  void answer(const uint8_t* p, int n, bool last_is_final = false) {
    const uint64_t at = now() + late_ms_;
    for (int i = 0; i < n; ++i) out_.push_back({at, p[i], last_is_final && i == n - 1});
  }

  // One byte from the program, as the radio takes it.
  void take(uint8_t b) {
    // Bytes the radio ignores count as well, since the line has carried them.
    ++exchanged_;
    switch (state_) {
      case State::idle:
        // One request to a session: once read or write is set, idle swallows everything.
        if ((b != read_request && b != write_request) || s_.read || s_.write) return;
        (b == read_request ? s_.read : s_.write) = true;
        if (s_.fault == FakeRadio::Fault::silent) {
          state_ = State::quiet;
          return;
        }
        std::memcpy(id_, radio_.memory.data() + id_at, id_len);
        // Only the copy in id_ is spoiled; the radio's memory keeps its identification.
        if (s_.fault == FakeRadio::Fault::unknown_id) id_[0] = '9';
        answer(id_, id_len);
        state_ = State::await_ack;
        return;
      case State::await_ack:
        if (b != ack) {
          state_ = State::idle;
          return;
        }
        if (s_.write) {
          state_ = State::packets;
          return;
        }
        state_ = State::read_tail;
        // The identification was sent, but no block follows it, and the session's memory stays
        // empty.
        if (!id_known(id_)) return;
        s_.memory = radio_.memory;
        for (int i = 0, n = id_blocks(id_); i < n; ++i) {
          // A break at or beyond the model's size never comes: a model of 4 blocks with broken_at_
          // 10 is sent whole.
          if (i == broken_at_) return;
          answer(radio_.memory.data() + i * block, block, i == n - 1);
          s_.blocks = i + 1;
        }
        return;
      case State::packets: {
        packet_.push_back(b);
        if (packet_.size() < packet) return;
        // The radio stores each packet as it comes: a broken write leaves it half written.
        std::memcpy(radio_.memory.data() + s_.blocks * block, packet_.data() + 1, block);
        ++s_.blocks;
        // The limit of 32 ends a write that never sends the last header, so the block index stays
        // at 31 or below.
        const bool final = packet_[0] == header_last || s_.blocks == max_blocks;
        packet_.clear();
        // The block is already stored but gets no ack, so even a break on the last block leaves
        // the session incomplete.
        if (s_.blocks == broken_at_) {
          state_ = State::quiet;
          return;
        }
        answer(&ack, 1, final);
        if (final) state_ = State::idle;
        return;
      }
      case State::read_tail:
      case State::quiet:
        return;
    }
  }

  FakeRadio& radio_;
  FakeRadio::Session s_;
  const int broken_at_;         // blocks a broken-off transfer carries
  const uint64_t fail_after_;   // bytes the line carries before it fails
  const uint64_t late_ms_;      // how late every answer comes
  State state_ = State::idle;
  uint8_t id_[id_len] = {};
  std::vector<uint8_t> packet_;
  std::deque<Out> out_;
  uint64_t exchanged_ = 0;
};

FakeRadio::FakeRadio(uint32_t seed, FakeClock& clock) : rng_(seed), clock_(clock) { new_radio(); }

void FakeRadio::new_radio() {
  // One radio in eight is empty.
  if (rng_() % 8 == 0) {
    std::fill(memory.begin(), memory.end(), uint8_t{0xFF});
    return;
  }
  EditData d;
  load_radio_defaults(d);
  ModelChoice c = current_model_choice(d);
  c.model_type = static_cast<uint8_t>(rng_() % model_type_count);
  apply_model_choice(c, d);
  reset_settings(d);
  reset_channels(d);
  // The salt tells one radio from the next, and the steps of 1 to 5 leave gaps between channels.
  // Salt 100 and channel 3 give rx_word 4000 + 33 + 100 = 4133 and the name R100-3.
  const int salt = static_cast<int>(rng_() % 1000);
  for (int ch = 0; ch < channel_count(d.model_type); ch += 1 + static_cast<int>(rng_() % 5)) {
    Channel& k = d.channel[ch];
    k.rx_word = static_cast<uint16_t>(4000 + 11 * ch + salt);
    k.tx_word = static_cast<uint16_t>(4200 + 13 * ch + salt);
    k.tone_decode = sx_word(670 + ch + salt % 100);
    set_field(k.channel_name, "R" + std::to_string(salt) + "-" + std::to_string(ch));
  }
  d.home_channel = 0;
  update_channel_bookkeeping(d);
  MemImage img;
  encode_image(d, img);
  const int used = image_used_size(d.model_type);
  // Clears what the radio before left, so that beyond the model's used size there is only 0xFF.
  std::fill(memory.begin(), memory.end(), uint8_t{0xFF});
  std::copy(img.begin(), img.begin() + used, memory.begin());
}

std::unique_ptr<SerialPort> FakeRadio::open(std::string* error) {
  // Otherwise the memory carries over from the last open, a half written one included.
  if (rng_() % 10 == 0) new_radio();  // another radio on the cable
  Session s;
  s.program_image = mem_image;
  s.program_edit = edit;
  const uint32_t pick = rng_() % 100;
  // Out of 100 opens about 55 go well, 7 each meet no device, silence or an unknown
  // identification, and 8 each a break, a failing line or late answers.
  s.fault = pick < 55   ? Fault::none
            : pick < 62 ? Fault::no_device
            : pick < 69 ? Fault::silent
            : pick < 76 ? Fault::unknown_id
            : pick < 84 ? Fault::broken_off
            : pick < 92 ? Fault::line_fails
                        : Fault::late;
  const int broken_at = s.fault == Fault::broken_off ? static_cast<int>(rng_() % max_blocks) : -1;
  // The limit falls between 0 and 4399 bytes, both directions together. It can lie past the end of
  // a transfer, which then goes through whole.
  const uint64_t fail_after = s.fault == Fault::line_fails ? rng_() % 4400 : UINT64_MAX;
  const uint64_t late_ms = s.fault == Fault::late ? 1000 + rng_() % 11000 : 0;
  if (s.fault == Fault::no_device) {
    s.closed = true;
    // A missing device leaves a session too, so the monkey also checks that the program's data
    // stayed as it was.
    ended_.push_back(std::move(s));
    if (error) *error = "no such device";
    return nullptr;
  }
  return std::make_unique<RadioPort>(*this, std::move(s), broken_at, fail_after, late_ms);
}

std::vector<FakeRadio::Session> FakeRadio::take_ended() {
  std::vector<Session> out;
  out.swap(ended_);
  return out;
}

}  // namespace marlo::monkey
