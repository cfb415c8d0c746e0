// Two programs at one port: the command that took it first finishes its
// transfer untouched; a second one is refused at once, before a byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "cli_support.h"
#include "link/link_support.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// A stopped simulator goes on when the test ends, however it ends, so that
// it can be ended and waited for.
struct Resume {
  int pid;
  ~Resume() { ::kill(pid, SIGCONT); }
};

TEST(BusyPort, ASecondCommandIsRefusedWithoutAByteWhileAWriteRuns) {
  const std::string dir = fs::path(temp_path("x")).parent_path().string();
  auto p = [&](const std::string& name) { return dir + "/" + name; };
  setenv("XDG_STATE_HOME", p("state").c_str(), 1);
  fs::copy_file(MARLO_SOURCE_DIR "/tests/print/data/FLEET7.F14", p("FLEET7.F14"));
  const std::vector<uint8_t> set = read_file(p("FLEET7.F14"));
  ASSERT_EQ(set.size(), 4096u);

  // A radio that answers slowly, so the write has the port for seconds.
  SimProcess sim({"--verbose", "--slow-ms", "100", "--save", p("saved.img")});
  ASSERT_FALSE(sim.device().empty());
  MarloRun first({"write", p("FLEET7.F14"), "--port", sim.device(), "--force"});
  // The write is under way: the radio has its first packet. Stopped, it
  // keeps the write waiting for the acknowledgement (up to 6 seconds) while
  // the second command tries the port.
  ASSERT_GE(sim.received_at_least(2 + 129, 60000).size(), 2u + 129u);
  ASSERT_EQ(::kill(sim.pid(), SIGSTOP), 0);
  {
    Resume resume{sim.pid()};
    const std::string busy =
        "busy: marlo (pid " + std::to_string(first.pid()) + ") is using " + sim.device();
    for (const char* cmd : {"verify", "write"}) {
      SCOPED_TRACE(cmd);
      const std::string trace = p(std::string(cmd) + ".trace");
      std::vector<std::string> args{"--trace", trace, cmd, p("FLEET7.F14"), "--port", sim.device()};
      if (cmd == std::string("write")) args.push_back("--force");
      Ran second = run_marlo(args);
      EXPECT_EQ(second.status, 3) << second.out << second.err;
      EXPECT_NE(second.err.find("marlo: " + sim.device() + ": " + busy + "\n"), std::string::npos) << second.err;
      EXPECT_NE(read_text(trace).find(busy), std::string::npos) << "the trace says why: " << read_text(trace);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(first.pid(), &status, WNOHANG), 0) << "the write was still running";
  }

  Ran w = first.finish();
  EXPECT_EQ(w.status, 0) << w.out << w.err;
  EXPECT_NE(w.out.find("written"), std::string::npos) << w.out;
  ASSERT_FALSE(sim.wait_line("saved").empty());
  EXPECT_EQ(read_file(p("saved.img")), set);
  // On the line: the write's request and ACK and its 32 packets, nothing else.
  std::vector<uint8_t> line{0x02, 0x06};
  for (int i = 0; i < 32; ++i) {
    line.push_back(i == 31 ? 0x04 : 0x00);
    line.insert(line.end(), set.begin() + 128 * i, set.begin() + 128 * (i + 1));
  }
  EXPECT_EQ(sim.received(), line);

  // The port is free again once the write has ended.
  Ran again = run_marlo({"write", p("FLEET7.F14"), "--port", sim.device(), "--force"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
}

}  // namespace
}  // namespace marlo::test
