// The serial line's ticks and byte time-outs.
#include "link/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link_support.h"
#include "platform/terminal.h"
#include "platform/process/config.h"
#include "script_port.h"

namespace marlo {
namespace {

using test::ClockScope;
using test::ScriptPort;

constexpr uint64_t ms_110_ticks = 6098;  // the last millisecond still within 110 ticks
constexpr uint64_t ms_184_ticks = 10110; // the first millisecond of tick 184

struct ScriptedLine {
  FakeClock clock;
  ClockScope scope{&clock};
  SerialLine line;
  ScriptPort* port = nullptr;

  ScriptedLine() {
    line.device = "scripted";
    line.open_port = [this](const std::string&, std::string*) {
      auto p = std::make_unique<ScriptPort>(clock);
      port = p.get();
      return p;
    };
    EXPECT_EQ(serial_open(line), 1);
  }
};

TEST(SerialLine, ClockTicksAreThoseOfTheTimer) {
  EXPECT_EQ(ms_to_ticks(ms_110_ticks), 110u);
  EXPECT_EQ(ms_to_ticks(ms_110_ticks + 1), 111u);
  EXPECT_EQ(ms_to_ticks(ms_184_ticks - 1), 183u);
  EXPECT_EQ(ms_to_ticks(ms_184_ticks), 184u);
}

// A byte is waited for until 110 ticks have passed since the last one; once
// they have, nothing more is taken and the failure comes at 184 ticks. The
// same holds for a byte after the first of a block.
TEST(SerialLine, ReceiveTakesAByteUpTo110TicksAndFailsAt184) {
  struct Case {
    uint64_t arrives;
    int result;
    uint64_t returns_at;
    bool after_first;  // a first byte came at 0 and this is the second
  } cases[] = {
      {ms_110_ticks, 1, ms_110_ticks, false},
      {ms_110_ticks + 1, -1, ms_184_ticks, false},
      {ScriptPort::no_time, -1, ms_184_ticks, false},
      {ms_110_ticks, 1, ms_110_ticks, true},
      {ms_110_ticks + 1, -1, ms_184_ticks, true},
      {ScriptPort::no_time, -1, ms_184_ticks, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrives << (c.after_first ? " after a first byte" : ""));
    ScriptedLine s;
    s.port->incoming = {{c.arrives, 0x42}};
    if (c.after_first) s.port->incoming.insert(s.port->incoming.begin(), {0, 0x41});
    const int count = c.after_first ? 2 : 1;
    EXPECT_EQ(serial_receive(s.line, count), c.result);
    EXPECT_EQ(s.clock.now_ms(), c.returns_at);
    if (c.result == 1) {
      EXPECT_EQ(s.line.rx_buf[count - 1], 0x42);
    }
    // It waited, it did not spin: one wait for the byte (and the pause to 184).
    EXPECT_LE(s.port->waits.size(), 3u);
  }
}

TEST(SerialLine, EachByteGetsItsOwnTimeOut) {
  ScriptedLine s;
  for (int i = 0; i < 8; ++i) s.port->incoming.emplace_back((i + 1) * 6000, static_cast<uint8_t>('a' + i));
  ASSERT_EQ(serial_receive(s.line, 8), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.line.rx_buf), 8), "abcdefgh");
  EXPECT_EQ(s.line.rx_buf[8], 0);
  EXPECT_EQ(s.clock.now_ms(), 48000u);
}

// A receive does not restart the clock: its time-out runs from the byte sent
// before it.
TEST(SerialLine, ReceiveTimesOutFromTheLastByteExchanged) {
  ScriptedLine s;
  uint8_t req = 0x05;
  ASSERT_EQ(serial_send(s.line, &req, 1), 1);
  s.clock.advance_ms(5000);
  s.port->incoming = {{7000, 0x30}};
  EXPECT_EQ(serial_receive(s.line, 1), -1);
  EXPECT_EQ(s.clock.now_ms(), ms_184_ticks);
}

TEST(SerialLine, SendRetriesUntil110TicksAndFailsAt184) {
  struct Case {
    uint64_t writable_from;
    int result;
    uint64_t returns_at;
    size_t sent;
  } cases[] = {
      {ms_110_ticks, 1, ms_110_ticks, 3},
      {ms_110_ticks + 1, -1, ms_184_ticks, 0},
      {ScriptPort::no_time, -1, ms_184_ticks, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writable_from);
    ScriptedLine s;
    s.port->writable_from = c.writable_from;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(serial_send(s.line, bytes, 3), c.result);
    EXPECT_EQ(s.clock.now_ms(), c.returns_at);
    EXPECT_EQ(s.port->sent.size(), c.sent);
    EXPECT_LE(s.port->waits.size(), 3u);
  }
}

// A line that has gone (a cable adapter pulled out) is reported at once.
TEST(SerialLine, AFailedLineIsReportedWithoutWaiting) {
  ScriptedLine s;
  s.port->failed = true;
  uint8_t b = 0x05;
  EXPECT_EQ(serial_send(s.line, &b, 1), -1);
  EXPECT_EQ(serial_receive(s.line, 1), -1);
  EXPECT_EQ(s.clock.now_ms(), 0u);
}

TEST(SerialLine, OpenFailsForAMissingDeviceOrAFileThatIsNoSerialLine) {
  FakeClock clock;
  ClockScope scope(&clock);
  std::string plain = test::temp_path("plain.txt");
  test::write_file(plain, {1, 2, 3});
  for (std::string dev : {std::string("/nonexistent/ttyS9"), plain, std::string("/dev/null")}) {
    SCOPED_TRACE(dev);
    SerialLine line;
    line.device = dev;
    EXPECT_EQ(serial_open(line), -1);
    EXPECT_FALSE(line.error.empty());
    EXPECT_FALSE(line.port);
    uint8_t b = 0x05;
    EXPECT_EQ(serial_send(line, &b, 1), -1);
  }
  EXPECT_EQ(clock.now_ms(), 0u);
}

TEST(SerialLine, SetupTakesTheDeviceOfTheChosenPortAndTheTrace) {
  Config cfg;
  cfg.com1 = "/dev/ttyUSB0";
  cfg.com2 = "/dev/ttyUSB1";
  cfg.trace = "/tmp/line.log";
  SerialLine line;
  serial_setup(line, cfg, 0);
  EXPECT_EQ(line.device, "/dev/ttyUSB0");
  EXPECT_EQ(line.trace_path, "/tmp/line.log");
  serial_setup(line, cfg, 1);
  EXPECT_EQ(line.device, "/dev/ttyUSB1");
}

// A pseudo-terminal made here; the far side is what the program opens.
struct Pty {
  int master = -1;
  std::string far;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master);
    unlockpt(master);
    far = ptsname(master);
  }
  ~Pty() { close(master); }
};

TEST(SerialLine, TheDeviceIsSetToTheRadiosLine) {
  Pty pty;
  std::string error;
  auto port = open_serial_device(pty.far, &error);
  ASSERT_TRUE(port) << error;
  termios t{};
  ASSERT_EQ(tcgetattr(pty.master, &t), 0);  // the far side's settings
  EXPECT_EQ(cfgetospeed(&t), B4800);
  EXPECT_EQ(cfgetispeed(&t), B4800);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INPCK | ISTRIP));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  // Nobody else may have the line meanwhile, root neither; the refusal
  // names the holder (this process) and leaves the line as it was.
  std::string busy;
  cfsetospeed(&t, B9600);
  cfsetispeed(&t, B9600);
  ASSERT_EQ(tcsetattr(pty.master, TCSANOW, &t), 0) << strerror(errno);
  EXPECT_FALSE(open_serial_device(pty.far, &busy));
  EXPECT_EQ(busy.rfind("busy: ", 0), 0u) << busy;
  EXPECT_NE(busy.find(" (pid " + std::to_string(getpid()) + ") is using " + pty.far), std::string::npos) << busy;
  termios after{};
  ASSERT_EQ(tcgetattr(pty.master, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), B9600) << "the refused open set the line up";
  port.reset();
  EXPECT_TRUE(open_serial_device(pty.far)) << "the line is free again once closed";
}

TEST(SerialLine, AByteWaitingAtOpenIsNotSeenByTheFirstReceive) {
  RealClock clock;
  ClockScope scope(&clock);
  Pty pty;
  // Hold the far side open and let the stale byte arrive there first.
  int holder = open(pty.far.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  termios raw{};
  tcgetattr(holder, &raw);
  cfmakeraw(&raw);
  tcsetattr(holder, TCSANOW, &raw);
  ASSERT_EQ(write(pty.master, "X", 1), 1);
  pollfd p{holder, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);

  SerialLine line;
  line.device = pty.far;
  ASSERT_EQ(serial_open(line), 1) << line.error;
  ASSERT_EQ(write(pty.master, "Y", 1), 1);
  ASSERT_EQ(serial_receive(line, 1), 1);
  EXPECT_EQ(line.rx_buf[0], 'Y');
  serial_close(line);
  close(holder);
}

// The far end going away (a cable adapter pulled out, the simulator ended)
// is a failure at once, not a wait and not a spin.
TEST(SerialLine, AHungUpDeviceFailsAtOnce) {
  RealClock clock;
  ClockScope scope(&clock);
  std::string far;
  auto near = open_pty(&far);
  ASSERT_TRUE(near);
  SerialLine line;
  line.device = far;
  ASSERT_EQ(serial_open(line), 1) << line.error;
  near.reset();
  uint64_t start = clock.now_ms();
  EXPECT_EQ(serial_receive(line, 8), -1);
  uint8_t b = 0x15;
  EXPECT_EQ(serial_send(line, &b, 1), -1);
  EXPECT_LT(clock.now_ms() - start, 1000u);
}

}  // namespace
}  // namespace marlo
