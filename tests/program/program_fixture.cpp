// The Program menu test fixture: the program against the radio simulator (program_fixture.h).
#include "program_fixture.h"

#include <chrono>

#include "app/program.h"
#include "radio/empty_set.h"

namespace marlo::test {

namespace {

// A port that stops handing over the radio's bytes at the gate.
class GatePort : public SerialPort {
 public:
  GatePort(std::unique_ptr<SerialPort> inner, std::shared_ptr<Gate> gate) : inner_(std::move(inner)), gate_(gate) {}
  int send_some(const uint8_t* b, int n) override { return inner_->send_some(b, n); }
  // While the gate is closed a read is cut to the bytes still allowed, so got_ cannot pass after
  // and the subtraction cannot wrap: with after 392 and got_ 390, a request for 64 becomes 2, and
  // the next returns 0.
  int receive_some(uint8_t* b, int n) override {
    if (closed()) {
      uint64_t room = gate_->after - got_;
      if (room == 0) return 0;
      n = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(n)));
    }
    int k = inner_->receive_some(b, n);
    if (k > 0) got_ += static_cast<uint64_t>(k);
    return k;
  }
  // Only a receive wait with the allowed bytes used up blocks here. closed() has dropped the mutex
  // by the time it is locked again, as std::mutex is not recursive. The hold ends by itself after
  // 30 s, longer than the 20 s wait_holding() allows a test, and then the inner port waits with
  // its full time-out.
  bool wait(SerialWait what, int timeout_ms) override {
    if (what == SerialWait::receive && closed() && got_ >= gate_->after) {
      std::unique_lock<std::mutex> l(gate_->m);
      gate_->holding = true;
      gate_->cv.notify_all();
      gate_->cv.wait_for(l, std::chrono::seconds(30), [&] { return gate_->open; });
    }
    return inner_->wait(what, timeout_ms);
  }
  int discard_input() override { return inner_->discard_input(); }

 private:
  bool closed() {
    std::lock_guard<std::mutex> l(gate_->m);
    return !gate_->open;
  }
  std::unique_ptr<SerialPort> inner_;
  std::shared_ptr<Gate> gate_;
  uint64_t got_ = 0;
};

}  // namespace

bool Gate::wait_holding() {
  std::unique_lock<std::mutex> l(m);
  return cv.wait_for(l, std::chrono::seconds(20), [&] { return holding; });
}

// open is set once and nothing here clears it, so a Gate holds one transfer; the next needs a new
// Gate.
void Gate::release() {
  std::lock_guard<std::mutex> l(m);
  open = true;
  cv.notify_all();
}

// Fills every third channel and leaves the rest as empty_set made them. Channel 3 with seed 2 gets
// rx_word 4035, tx_word 4241, label FX and name CH3-2.
EditData sample_set(int type, int seed) {
  EditData d = empty_set(type);
  const int n = channel_count(type);
  for (int ch = 0; ch < n; ch += 3) {
    Channel& k = d.channel[ch];
    k.rx_word = static_cast<uint16_t>(4000 + 11 * ch + seed);
    k.tx_word = static_cast<uint16_t>(4200 + 13 * ch + seed);
    k.tone_decode = sx_word(670 + ch + seed);
    k.scan_del = static_cast<uint8_t>((ch + seed) % 2);
    set_field(k.channel_label, std::string(1, static_cast<char>('A' + (ch + seed) % 26)) + "X");
    set_field(k.channel_name, "CH" + std::to_string(ch) + "-" + std::to_string(seed));
  }
  set_field(d.embedded_message, "SET " + std::to_string(seed));
  d.home_channel = 0;
  d.time_out_timer = static_cast<uint8_t>(seed % 15);
  update_channel_bookkeeping(d);
  return d;
}

std::vector<uint8_t> used_image(const EditData& d) {
  MemImage img;
  encode_image(d, img);
  return std::vector<uint8_t>(img.begin(), img.begin() + image_used_size(d.model_type));
}

void ProgramTest::SetUp() {
  AppTest::SetUp();
  // line_to and gate are read at each opening, so a test can change them between an attempt and
  // its retry. A refused opening counts in port_opens too.
  program_line_hook = [this](SerialLine& line) {
    line.open_port = [this](const std::string&, std::string* e) -> std::unique_ptr<SerialPort> {
      ++port_opens;
      if (!line_to) {
        if (e) *e = "no such device";
        return nullptr;
      }
      std::unique_ptr<SerialPort> p = open_serial_device(line_to->sim.device(), e);
      if (!p) return nullptr;
      p = std::make_unique<FakeTimePort>(std::move(p), h.clock, &line_to->sim, line_to->counts);
      if (gate) p = std::make_unique<GatePort>(std::move(p), gate);
      return p;
    };
  };
}

void ProgramTest::TearDown() {
  // A program still held at the gate has to be let go before the base class tears down. The hook
  // and sims go last, because open ports point into a SimLine.
  if (gate) gate->release();
  AppTest::TearDown();
  program_line_hook = nullptr;
  sims.clear();
}

SimLine& ProgramTest::start_sim(const std::vector<uint8_t>& image, std::vector<std::string> faults) {
  const std::string n = std::to_string(sims.size());
  std::vector<std::string> args{"--verbose", "--save", (dir / ("saved" + n)).string()};
  if (!image.empty()) {
    std::string path = (dir / ("radio" + n)).string();
    write_file(path, image);
    args.insert(args.end(), {"--image", path});
  }
  args.insert(args.end(), faults.begin(), faults.end());
  // Held by pointer, so a SimLine& returned earlier stays valid when sims grows.
  sims.push_back(std::make_unique<SimLine>(args));
  SimLine& s = *sims.back();
  s.save_path = (dir / ("saved" + n)).string();
  EXPECT_FALSE(s.sim.device().empty()) << "the simulator did not start";
  line_to = &s;
  return s;
}

void ProgramTest::to_program_menu(bool access_code) {
  start_to_menu(access_code ? std::vector<std::string>{"7QVZKDRT"} : std::vector<std::string>{});
  for (int i = 0; i < 3; ++i) h.right();
}

void ProgramTest::set_data(const EditData& d) {
  edit = d;
  encode_image(edit, mem_image);
}

void ProgramTest::read_radio() {
  h.type("r");
  h.enter();
}

void ProgramTest::write_radio() {
  h.type("w");
  h.enter();
}

}  // namespace marlo::test
