// The serial trace: what went over the line, in which direction and when.
#include <gtest/gtest.h>

#include <sstream>

#include "link/protocol.h"
#include "link_support.h"
#include "platform/serial/trace.h"
#include "script_port.h"

namespace marlo {
namespace {

using namespace test;

// A newline at the end of the text gives no empty last element, so back() is the last line
// written.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Member order matters: scope takes the address of clock, so clock has to be built before it and
// outlive it. buf keeps exactly link_read_buf_size bytes, because the fixed-size span in read()
// requires that length.
struct Traced {
  FakeClock clock;
  ClockScope scope{&clock};
  LineCounts counts;
  SerialLine line;
  std::vector<uint8_t> buf = std::vector<uint8_t>(link_read_buf_size);
  int read() { return radio_read(line, std::span<uint8_t, link_read_buf_size>(buf.data(), buf.size())); }
};

TEST(SerialTrace, ShowsEveryByteWithItsDirectionAndTime) {
  std::string file = temp_path("radio.img"), trace = temp_path("trace.txt");
  write_file(file, random_image(MODEL_BASIC_32, 5));
  SimProcess sim({"--image", file});
  Traced t;
  attach(t.line, sim, t.clock, t.counts);
  t.line.trace_path = trace;
  ASSERT_EQ(t.read(), 1);
  EXPECT_FALSE(t.line.trace_failed);

  auto lines = split_lines(read_text(trace));
  // Guards the indexing below: a heading, a sent line, a received line and the closing note are
  // the least a transfer can leave.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front().rfind("# " + sim.device() + " opened ", 0), 0u) << lines.front();
  EXPECT_EQ(lines[1], "     0.000 sent 05");
  EXPECT_EQ(lines.back(), "     0.000 # closed");
  // Each line: time, direction, at most 16 bytes. Together they are every
  // byte of the exchange, in order.
  std::string sent, recv;
  // Skips the heading and the closing note. In between, the stamp takes 11 characters and the
  // direction 4, so the bytes start at 15, each as a space and two hex digits. A full line of 16
  // has 48 characters.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    ASSERT_EQ(l.substr(0, 11), "     0.000 ") << l;
    std::string dir = l.substr(11, 4), bytes = l.substr(15);
    ASSERT_TRUE(dir == "sent" || dir == "recv") << l;
    ASSERT_LE(bytes.size(), 16u * 3) << l;
    (dir == "sent" ? sent : recv) += bytes;
  }
  std::string fill;
  for (int i = 0; i < 50; ++i) fill += " FF";
  EXPECT_EQ(sent, " 05 06" + fill + " 06");
  // 8 and then 512 bytes make 520, at three characters each 1560.
  EXPECT_EQ(recv.size(), (8u + 512) * 3);
  EXPECT_EQ(recv.substr(0, 24), " 30 20 20 30 32 35 34 4D");

  // A second transfer is added to the same file.
  ASSERT_EQ(t.read(), 1);
  lines = split_lines(read_text(trace));
  size_t headings = 0;
  // Only headings have the # in the first column; notes such as "# closed" come after a time
  // stamp. Two headings mean that each read opened the port anew and the first transfer's lines
  // were kept.
  for (auto& l : lines) headings += l.rfind("# ", 0) == 0;
  EXPECT_EQ(headings, 2u);
}

TEST(SerialTrace, ShowsTheTimeOut) {
  std::string trace = temp_path("trace.txt");
  SimProcess sim({"--silent"});
  Traced t;
  attach(t.line, sim, t.clock, t.counts);
  t.line.trace_path = trace;
  ASSERT_EQ(t.read(), link_no_answer);
  auto lines = split_lines(read_text(trace));
  ASSERT_EQ(lines.size(), 6u) << read_text(trace);
  EXPECT_EQ(lines[1], "     0.000 sent 05");
  // 6.098 s is still within 110 ticks, so the note comes one millisecond later. The failure
  // follows at 10.110 s, the first millisecond of tick 184, and 15 is sent in that same
  // millisecond.
  EXPECT_EQ(lines[2], "     6.099 # no byte received for 110 ticks");
  EXPECT_EQ(lines[3], "    10.110 # time-out at 184 ticks");
  EXPECT_EQ(lines[4], "    10.110 sent 15");
  EXPECT_EQ(lines[5], "    10.110 # closed");
}

TEST(SerialTrace, ShowsWhyThePortDidNotOpen) {
  std::string trace = temp_path("trace.txt");
  Traced t;
  // No simulator is attached, so the open itself fails. The trace must still get the reason,
  // though no byte was exchanged.
  t.line.device = "/nonexistent/ttyS3";
  t.line.trace_path = trace;
  ASSERT_EQ(t.read(), link_no_port);
  auto text = read_text(trace);
  EXPECT_NE(text.find("# cannot open /nonexistent/ttyS3"), std::string::npos) << text;
}

// A trace that cannot be written does not stop the transfer.
TEST(SerialTrace, AnUnwritableTraceLeavesTheTransferAlone) {
  std::string file = temp_path("radio.img");
  write_file(file, random_image(MODEL_FULL_32, 6));
  SimProcess sim({"--image", file});
  Traced t;
  attach(t.line, sim, t.clock, t.counts);
  // The directory does not exist, so the trace cannot be created; trace_failed reports that while
  // the read still returns 1.
  t.line.trace_path = "/nonexistent/dir/trace.txt";
  EXPECT_EQ(t.read(), 1);
  EXPECT_TRUE(t.line.trace_failed);
}

}  // namespace
}  // namespace marlo

namespace marlo {
namespace {

TEST(SerialTrace, ShowsTheBytesThrownAwayAtOpen) {
  FakeClock clock;
  auto port = std::make_unique<test::ScriptPort>(clock);
  // Both bytes are due at 0, where the fake clock stands, so they are already waiting when the
  // input is discarded.
  port->incoming = {{0, 0x41}, {0, 0x42}};
  std::string trace = test::temp_path("discard.txt");
  auto tr = std::make_unique<SerialTrace>();
  ASSERT_TRUE(tr->open(trace, "/dev/test", &clock));
  {
    // The inner block destroys the traced port before the file is read back.
    TracedPort traced(std::move(port), std::move(tr));
    EXPECT_EQ(traced.discard_input(), 2);
  }
  auto lines = split_lines(test::read_text(trace));
  ASSERT_GE(lines.size(), 3u);
  // ScriptPort::discard_input gives only a count, so these values can be known only by receiving
  // the bytes.
  EXPECT_EQ(lines[1], "     0.000 recv 41 42");
  EXPECT_EQ(lines[2], "     0.000 # 2 byte(s) waiting at open discarded");
}

}  // namespace
}  // namespace marlo
