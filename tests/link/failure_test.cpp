// Every way the exchange can fail, against the simulator's faults, on the
// fake clock: the result, whether the radio was sent NAK, and the time-out.
#include <gtest/gtest.h>

#include <filesystem>

#include "link/protocol.h"
#include "link_support.h"
#include "script_port.h"

namespace marlo {
namespace {

using namespace test;

// Fake-clock milliseconds at which a wait of 184 ticks has run out. The table checks the same span
// both ways: the clock reads 10110, and ticks_between(0, 10110) gives 184.
constexpr uint64_t ms_184_ticks = 10110;

// Counts the entries of /proc/self/fd, so it needs Linux. The descriptor that the directory
// iterator itself holds is counted too, which cancels out when two results are compared.
size_t open_fds() {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// One case of the table: how the simulator is set up, which transfer runs, and what must be seen
// afterwards. write_type and accept_any are used by write rows only.
struct Row {
  const char* name;
  int radio_type;  // the model in the simulator's memory; -1 an empty radio
  std::vector<std::string> faults;
  int mode;
  int write_type;  // model type the program writes
  bool accept_any;
  int result;
  bool nak;
  // With 0 the fake clock must not have moved at all.
  uint32_t ticks;   // time-out reached, from the last byte exchanged
  int blocks_done;  // progress calls
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class FailureTable : public ::testing::TestWithParam<Row> {};

// Runs one transfer per row and checks both ends: what the program returned, counted and released,
// and what the simulator logged as received.
TEST_P(FailureTable, ResultNakAndTimeOut) {
  const Row& row = GetParam();
  std::vector<std::string> args{"--verbose"};
  if (row.radio_type >= 0) {
    std::string file = temp_path("radio.img");
    write_file(file, random_image(row.radio_type, 11));
    args.insert(args.end(), {"--image", file});
  }
  args.insert(args.end(), row.faults.begin(), row.faults.end());
  SimProcess sim(args);
  ASSERT_FALSE(sim.device().empty());
  FakeClock clock;
  // Declared after clock, so it is destroyed first and sys() gets its former clock back before
  // this one is gone.
  ClockScope scope(&clock);
  LineCounts counts;
  // The opener that attach installs keeps references to sim, clock and counts, so line is declared
  // after them and destroyed before them.
  SerialLine line;
  attach(line, sim, clock, counts);
  int progress = 0;
  auto on_block = [&](int, int) { ++progress; };
  // Taken once the simulator's pipe is open and before the port is, so an equal count after the
  // transfer shows that the port's descriptor was closed.
  size_t fds = open_fds();

  int r;
  if (row.mode == link_mode_read) {
    std::vector<uint8_t> buf(link_read_buf_size);
    // A span of fixed extent must be given exactly that many elements; buf is sized with the same
    // constant.
    r = radio_read(line, std::span<uint8_t, link_read_buf_size>(buf.data(), buf.size()), on_block);
  } else {
    auto image = random_image(row.write_type, 12);
    auto id = model_id_of(row.write_type);
    r = radio_write(line, std::span<const uint8_t, link_image_size>(image.data(), image.size()), row.write_type,
                    id.data(), row.accept_any, on_block);
  }
  EXPECT_EQ(r, row.result);
  EXPECT_EQ(progress, row.blocks_done);
  // Waits that end with data take no fake time, so the clock shows only the final time-out. In
  // block_missing ten blocks arrive at time 0, then one silence moves the clock to 10110.
  EXPECT_EQ(clock.now_ms(), row.ticks ? ms_184_ticks : 0);
  EXPECT_EQ(ticks_between(0, clock.now_ms()), row.ticks);
  EXPECT_FALSE(line.port) << "the port is released on every path";
  EXPECT_EQ(open_fds(), fds);

  // The radio received exactly what the program sent, NAK last where due.
  auto heard = sim.received_at_least(counts.sent_bytes.size());
  EXPECT_EQ(heard, counts.sent_bytes);
  // Stops here on an empty log, because heard[0] and heard.back() need at least one byte.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0], row.mode == link_mode_read ? link_read_request : link_write_request);
  if (row.nak) {
    EXPECT_EQ(heard.back(), link_nak);
    // Waits instead of looking once, as the log comes from another process and this line may not
    // have been read yet.
    EXPECT_FALSE(sim.wait_line("NAK").empty());
  } else {
    EXPECT_FALSE(sim.has_line("NAK"));
  }
}

// A read counts blocks received, a write only packets acknowledged: --stop-after-block 10 gives 10
// progress calls, but --no-ack-after 5 gives 4. An empty radio is link_mismatch when read and
// link_empty when written, unless accept_any lets the write go through.
const Row rows[] = {
    {"silent_read", MODEL_FULL_160, {"--silent"}, link_mode_read, 0, false, link_no_answer, true, 184, 0},
    {"silent_write", MODEL_FULL_160, {"--silent"}, link_mode_write, MODEL_FULL_160, false, link_no_answer, true, 184, 0},
    {"unknown_id_read", MODEL_FULL_160, {"--wrong-id"}, link_mode_read, 0, false, link_mismatch, true, 0, 0},
    {"empty_radio_read", -1, {}, link_mode_read, 0, false, link_mismatch, true, 0, 0},
    {"other_model_write", MODEL_BASIC_32_AN, {}, link_mode_write, MODEL_FULL_160, false, link_mismatch, true, 0, 0},
    {"unknown_id_write", MODEL_FULL_160, {"--wrong-id"}, link_mode_write, MODEL_FULL_160, false, link_mismatch, true, 0, 0},
    {"empty_radio_write", -1, {}, link_mode_write, MODEL_BASIC_32, false, link_empty, true, 0, 0},
    {"other_model_overwritten", MODEL_BASIC_32_AN, {}, link_mode_write, MODEL_BASIC_99, true, link_ok, false, 0, 16},
    {"empty_radio_written", -1, {}, link_mode_write, MODEL_FULL_32, true, link_ok, false, 0, 8},
    {"block_missing", MODEL_BASIC_99_AN, {"--stop-after-block", "10"}, link_mode_read, 0, false, link_lost, true, 184, 10},
    {"no_block_at_all", MODEL_BASIC_32, {"--stop-after-block", "0"}, link_mode_read, 0, false, link_lost, true, 184, 0},
    {"ack_missing", MODEL_FULL_160, {"--no-ack-after", "5"}, link_mode_write, MODEL_FULL_160, false, link_lost, true, 184, 4},
    {"last_ack_missing", MODEL_BASIC_32, {"--no-ack-after", "4"}, link_mode_write, MODEL_BASIC_32, false, link_lost, true, 184, 3},
};

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Link, FailureTable, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// A port that cannot be opened, or a request that cannot be sent: nothing
// reaches the radio, not even NAK.
TEST(LinkFailure, NoPortOrRequestNotSentSendsNothing) {
  FakeClock clock;
  ClockScope scope(&clock);
  std::vector<uint8_t> buf(link_read_buf_size);
  auto image = random_image(MODEL_BASIC_32, 1);
  auto id = model_id_of(MODEL_BASIC_32);
  std::span<uint8_t, link_read_buf_size> rbuf(buf.data(), buf.size());
  std::span<const uint8_t, link_image_size> wimg(image.data(), image.size());

  SerialLine missing;
  missing.device = "/nonexistent/ttyUSB7";
  EXPECT_EQ(radio_read(missing, rbuf), link_no_port);
  EXPECT_EQ(radio_write(missing, wimg, MODEL_BASIC_32, id.data(), false), link_no_port);
  // A failed open returns at once, without waiting out any ticks.
  EXPECT_EQ(clock.now_ms(), 0u);

  for (int mode : {link_mode_read, link_mode_write}) {
    // Each mode is timed from 0, so the second pass can expect the same 10110.
    clock.set_ms(0);
    // Does not own the port: the unique_ptr goes to the line, so this may be read only until the
    // line releases it.
    ScriptPort* port = nullptr;
    std::vector<uint8_t> sent;
    SerialLine stuck;
    stuck.open_port = [&](const std::string&, std::string*) {
      auto p = std::make_unique<ScriptPort>(clock);
      // The port opens but never becomes writable, so the request waits out the 184 ticks and the
      // result is still link_no_port.
      p->writable_from = ScriptPort::no_time;
      port = p.get();
      return p;
    };
    // Watch the port until it is released.
    int r = mode == link_mode_read ? radio_identify(stuck, mode, nullptr, false)
                                   : radio_identify(stuck, mode, id.data(), false);
    EXPECT_EQ(r, link_no_port);
    EXPECT_TRUE(port->sent.empty());
    EXPECT_EQ(clock.now_ms(), ms_184_ticks);
    // The clock already stands at 10110 here, so only the result and the release of the port are
    // checked for the complete transfer.
    r = mode == link_mode_read ? radio_read(stuck, rbuf) : radio_write(stuck, wimg, MODEL_BASIC_32, id.data(), false);
    EXPECT_EQ(r, link_no_port);
    EXPECT_FALSE(stuck.port);
  }
}

// Retry begins again with the identification, on a freshly opened port.
TEST(LinkFailure, RetryStartsAgainWithTheIdentification) {
  std::string file = temp_path("radio.img");
  write_file(file, random_image(MODEL_BASIC_99_AN, 3));
  SimProcess sim({"--image", file, "--verbose", "--stop-after-block", "10"});
  FakeClock clock;
  ClockScope scope(&clock);
  LineCounts counts;
  SerialLine line;
  attach(line, sim, clock, counts);
  std::vector<uint8_t> buf(link_read_buf_size);
  std::span<uint8_t, link_read_buf_size> rbuf(buf.data(), buf.size());
  EXPECT_EQ(radio_read(line, rbuf), link_lost);
  EXPECT_EQ(radio_read(line, rbuf), link_lost);
  // What one failed attempt sends: the request, the ACK of the identification, and NAK when the
  // eleventh block does not come. Two attempts make the six bytes awaited below.
  std::vector<uint8_t> once{link_read_request, link_ack, link_nak};
  std::vector<uint8_t> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(sim.received_at_least(6), twice);
  // Each attempt receives 8 identification bytes and 10 blocks of 128, 1288 in all, so two give
  // 2576. The total spans both opens because counts lives outside the port.
  EXPECT_EQ(counts.received, 2u * (8 + 10 * 128));
  EXPECT_EQ(clock.now_ms(), 2 * ms_184_ticks);
}

// The write flow on an empty radio: refused as empty, then written
// once the user has said Ok (the identification is no longer compared).
TEST(LinkFailure, EmptyRadioIsWrittenOnceAccepted) {
  std::string saved = temp_path("saved.img");
  // Without --image the simulated radio starts empty.
  SimProcess sim({"--save", saved});
  FakeClock clock;
  ClockScope scope(&clock);
  LineCounts counts;
  SerialLine line;
  attach(line, sim, clock, counts);
  auto image = random_image(MODEL_FULL_160, 4);
  auto id = model_id_of(MODEL_FULL_160);
  std::span<const uint8_t, link_image_size> wimg(image.data(), image.size());
  EXPECT_EQ(radio_write(line, wimg, MODEL_FULL_160, id.data(), false), link_empty);
  EXPECT_EQ(radio_write(line, wimg, MODEL_FULL_160, id.data(), true), link_ok);
  // The file is written by the simulator's process, so it is read only after the log says it was
  // saved.
  ASSERT_FALSE(sim.wait_line("saved").empty());
  // The whole image can be compared because a Full 160 write sends 32 packets of 128 data bytes,
  // which is all 4096.
  EXPECT_EQ(read_file(saved), image);
  // Now the radio holds this model: a plain write is accepted.
  EXPECT_EQ(radio_write(line, wimg, MODEL_FULL_160, id.data(), false), link_ok);
}

// Where a write was broken off, and how: a packet that went out whole and
// was not acknowledged, or a line that failed in the middle of a packet.
TEST(LinkFailure, AWriteBrokenOffSaysAtWhichPacketAndHow) {
  // A line that fails once it has taken a number of bytes.
  struct FailingPort : ScriptPort {
    using ScriptPort::ScriptPort;
    size_t fail_after = SIZE_MAX;
    int send_some(const uint8_t* bytes, int count) override {
      if (!failed && sent.size() + static_cast<size_t>(count) > fail_after) failed = true;
      return ScriptPort::send_some(bytes, count);
    }
  };
  struct Case {
    const char* name;
    int acks;           // acknowledgements the radio gives
    size_t fail_after;  // bytes the line takes before it fails
    int result;
    LinkWriteEnd end;
  };
  const Case cases[] = {
      {"all acknowledged", 8, SIZE_MAX, link_ok, {0, 8, false}},
      {"third not acknowledged", 2, SIZE_MAX, link_lost, {3, 8, true}},
      {"line fails in the third packet", 8, 1 + 2 * link_packet_size + 40, link_lost, {3, 8, false}},
  };
  auto image = random_image(MODEL_FULL_32, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ClockScope scope(&clock);
    SerialLine line;
    line.open_port = [&](const std::string&, std::string*) {
      auto p = std::make_unique<FailingPort>(clock);
      p->fail_after = c.fail_after;
      // After the open, which throws away what was already waiting.
      for (int i = 0; i < c.acks; ++i) p->incoming.emplace_back(1, link_ack);
      return p;
    };
    ASSERT_EQ(serial_open(line), 1);
    LinkWriteEnd end{99, 99, true};
    EXPECT_EQ(radio_write_blocks(line, 8, std::span<const uint8_t, link_image_size>(image.data(), image.size()), {},
                                 &end),
              c.result);
    EXPECT_EQ(end.packet, c.end.packet);
    EXPECT_EQ(end.packets, c.end.packets);
    EXPECT_EQ(end.no_ack, c.end.no_ack);
    serial_close(line);
  }
}

}  // namespace
}  // namespace marlo
