// Full reads and writes of every model type against the simulator.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/protocol.h"
#include "link_support.h"
#include "platform/terminal.h"

namespace marlo {
namespace {

using namespace test;

// on_block holds this and fills progress, so a Transfer must stay where it was built; a copy's
// callback would write to the first object.
struct Transfer {
  FakeClock clock;
  ClockScope scope{&clock};
  LineCounts counts;
  SerialLine line;
  std::vector<std::pair<int, int>> progress;
  LinkProgress on_block = [this](int done, int total) { progress.emplace_back(done, total); };
};

// The parameter is the model type, 0 to 5, and each type runs both the read and the write test.
class EveryModel : public ::testing::TestWithParam<int> {};

TEST_P(EveryModel, ReadReturnsTheRadiosMemoryByteForByte) {
  const int type = GetParam();
  // The line carries blocks of 128 bytes, so a used size of 512 gives 4 blocks.
  const int blocks = image_used_size(type) / 128;
  auto memory = random_image(type, 100 + type);
  std::string file = temp_path("radio.img");
  write_file(file, memory);
  SimProcess sim({"--image", file, "--verbose"});
  ASSERT_FALSE(sim.device().empty());
  Transfer t;
  attach(t.line, sim, t.clock, t.counts);

  // Filled with 0xAA so that the zeros checked beyond the used part can only come from radio_read
  // clearing it.
  std::vector<uint8_t> buf(link_read_buf_size, 0xAA);
  ASSERT_EQ(radio_read(t.line, std::span<uint8_t, link_read_buf_size>(buf.data(), buf.size()), t.on_block), 1);

  const size_t used = static_cast<size_t>(blocks) * 128;
  EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + used, buf.begin()));
  EXPECT_TRUE(std::all_of(buf.begin() + used, buf.end(), [](uint8_t b) { return b == 0; }));
  // One progress call a block, and the last reports the whole, such as (4, 4) for type 0.
  ASSERT_EQ(t.progress.size(), static_cast<size_t>(blocks));
  EXPECT_EQ(t.progress.back(), std::make_pair(blocks, blocks));

  // What the radio heard: the request, ACK, fifty fillers only after 4 or 16
  // blocks, and the final ACK; nothing between the blocks.
  std::vector<uint8_t> expected{link_read_request, link_ack};
  // Only types 0 and 1 have these counts. Type 0 thus sends 2 + 50 + 1 = 53 bytes, while type 2
  // with its 8 blocks sends just 3.
  if (blocks == 4 || blocks == 16) expected.insert(expected.end(), 50, 0xFF);
  expected.push_back(link_ack);
  EXPECT_EQ(sim.received_at_least(expected.size()), expected);
  EXPECT_EQ(t.counts.sent_bytes, expected);
  // The identification and the data, for example 8 + 512 = 520 bytes for type 0.
  EXPECT_EQ(t.counts.received, 8 + used);
  EXPECT_FALSE(sim.wait_line("read done").empty());
  EXPECT_FALSE(t.line.port) << "the port is released after the transfer";
  // The fake clock moves only when a wait runs, so zero shows that the answers came without one
  // timing out.
  EXPECT_EQ(t.clock.now_ms(), 0u) << "no time-out on the way";
}

TEST_P(EveryModel, WriteLeavesTheImageInTheRadioByteForByte) {
  const int type = GetParam();
  const int blocks = image_used_size(type) / 128;
  std::string file = temp_path("radio.img"), saved = temp_path("saved.img");
  write_file(file, random_image(type, 200 + type));  // the same model, other data
  SimProcess sim({"--image", file, "--save", saved, "--verbose"});
  ASSERT_FALSE(sim.device().empty());
  Transfer t;
  attach(t.line, sim, t.clock, t.counts);

  // A seed other than the simulator's file, so the saved image can match only if the write
  // replaced the old data.
  auto image = random_image(type, 300 + type);
  auto id = model_id_of(type);
  ASSERT_EQ(radio_write(t.line, std::span<const uint8_t, link_image_size>(image.data(), image.size()), type,
                        id.data(), false, t.on_block),
            1);
  ASSERT_FALSE(sim.wait_line("saved").empty());
  const size_t used = static_cast<size_t>(blocks) * 128;
  // Only the used part is sent and saved; what the image holds beyond it must not appear in the
  // file.
  EXPECT_EQ(read_file(saved), std::vector<uint8_t>(image.begin(), image.begin() + used));
  ASSERT_EQ(t.progress.size(), static_cast<size_t>(blocks));

  // Request, ACK, then the packets: header 0x00, 0x04 on the last, and 128
  // bytes each; nothing after the last acknowledgement.
  std::vector<uint8_t> expected{link_write_request, link_ack};
  // Each packet is 129 bytes with its header. Type 0 makes 2 + 4 * 129 = 518 bytes, and only
  // packet 3 starts with 0x04.
  for (int i = 0; i < blocks; ++i) {
    expected.push_back(i == blocks - 1 ? 0x04 : 0x00);
    expected.insert(expected.end(), image.begin() + 128 * i, image.begin() + 128 * (i + 1));
  }
  EXPECT_EQ(sim.received_at_least(expected.size()), expected);
  EXPECT_EQ(t.counts.sent_bytes, expected);
  EXPECT_EQ(t.counts.received, 8u + blocks) << "the identification and one acknowledgement a packet";
  EXPECT_FALSE(t.line.port);
}

// Range leaves out its upper end, so the types are 0 to 5. The names must be unique and
// alphanumeric for GoogleTest.
INSTANTIATE_TEST_SUITE_P(Link, EveryModel, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string("type") + std::to_string(info.param); });

// The identification of each type must also lead back to that type, so model_id_of and
// link_id_model_type cannot drift apart.
TEST(Link, BlockCountsFollowTheModelTypeAndTheIdentification) {
  const int blocks[] = {4, 16, 8, 20, 8, 32};
  for (int type = 0; type < 6; ++type) {
    EXPECT_EQ(link_block_count(type), blocks[type]);
    EXPECT_EQ(link_id_model_type(model_id_of(type).data()), type);
  }
  // A type on either side of 0 to 5 has no blocks, so callers can tell it from a real model by the
  // zero.
  EXPECT_EQ(link_block_count(6), 0);
  EXPECT_EQ(link_block_count(-1), 0);
}

// The first four refused strings each change one character of "0  0254M", the last of them only
// its case, so a match on part of the identification would not pass. Eight 0xFF bytes are refused
// as well.
TEST(Link, OnlyKnownIdentificationsAreReadable) {
  struct Case {
    const char* id;
    bool known;
  } cases[] = {
      {"0  0254M", true},  {"1  1253M", true},  {"2  2252M", true}, {"3  0254M", false},
      {"0  3254M", false}, {"0  0255M", false}, {"0  0254m", false}, {"\xff\xff\xff\xff\xff\xff\xff\xff", false},
  };
  for (const Case& c : cases) EXPECT_EQ(link_id_known(reinterpret_cast<const uint8_t*>(c.id)), c.known) << c.id;
}

// Bytes that trickle in one at a time still make whole blocks.
TEST(Link, SlowBytesStillMakeAnIdentification) {
  auto memory = random_image(MODEL_FULL_160, 7);
  std::string file = temp_path("radio.img");
  write_file(file, memory);
  SimProcess sim({"--image", file, "--slow-ms", "15"});
  // The simulator's delays pass in real time, which a fake clock would not show.
  RealClock clock;
  ClockScope scope(&clock);
  SerialLine line;
  line.device = sim.device();
  int blocks = 0;
  uint64_t start = clock.now_ms();
  ASSERT_EQ(radio_identify(line, link_mode_read, nullptr, false, &blocks), 1);
  // Eight bytes at 15 ms each take at least 120 ms, so the identification was really received in
  // pieces.
  EXPECT_GE(clock.now_ms() - start, 8u * 15);
  EXPECT_EQ(blocks, 32);
  // The identification is the image's own bytes 176 to 183, left at the start of rx_buf.
  EXPECT_TRUE(std::equal(memory.begin() + 176, memory.begin() + 184, line.rx_buf));
  // radio_identify leaves the line open on success. A NAK goes out where a read would send its
  // ACK, and the test closes the line itself.
  uint8_t nak = link_nak;
  serial_send(line, &nak, 1);
  serial_close(line);
}

}  // namespace
}  // namespace marlo
