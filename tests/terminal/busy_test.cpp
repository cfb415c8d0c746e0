// The terminal while the program is busy with a radio: a change of size is
// taken at once (the message when too small, the picture when large enough
// again) and the transfer goes on undisturbed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "radio/radio.h"
#include "terminal/program_pty.h"

extern char** environ;

namespace marlo {
namespace {

namespace fs = std::filesystem;
using test::PtyChild;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The shipped simulator, slow enough that a read lasts many seconds.
struct Sim {
  Sim(const fs::path& image, const fs::path& log) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bin = MARLO_RADIO_SIM, img = image.string();
    std::string a1 = "--image", a2 = "--slow-ms", a3 = "2";
    char* argv[] = {bin.data(), a1.data(), img.data(), a2.data(), a3.data(), nullptr};
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // Its first line names its device.
    for (int i = 0; i < 3000 && device.empty(); ++i) {
      std::string l = slurp(log);
      if (size_t nl = l.find('\n'); nl != std::string::npos && l.rfind("device ", 0) == 0) device = l.substr(7, nl - 7);
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Sim() {
    if (pid > 0) {
      ::kill(pid, SIGCONT);
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  pid_t pid = -1;
  std::string device;
};

bool shows(PtyChild& c, int rows, const std::string& text) {
  for (int r = 0; r < rows; ++r)
    if (c.row_text(r, 0, 80).find(text) != std::string::npos) return true;
  return false;
}

TEST(BusyTerminal, AResizeDuringATransferIsTakenAndTheTransferGoesOn) {
  char tmpl[] = "/tmp/marlo-busy-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  // A Full 160ch radio: 32 blocks.
  EditData set;
  load_radio_defaults(set);
  ModelChoice choice = current_model_choice(set);
  choice.model_type = MODEL_FULL_160;
  apply_model_choice(choice, set);
  freq_to_word(0, FreqSide::receive, 451.0, set);
  update_channel_bookkeeping(set);
  MemImage img{};
  encode_image(set, img);
  std::ofstream(dir / "radio.img", std::ios::binary)
      << std::string(reinterpret_cast<const char*>(img.data()), img.size());

  // The simulator is stopped while the test changes the size, so the
  // transfer cannot end meanwhile; should it time out all the same on a
  // machine stalled for seconds, the attempt is made again.
  bool done = false;
  for (int attempt = 0; attempt < 3 && !done; ++attempt) {
    Sim sim(dir / "radio.img", dir / "sim.log");
    ASSERT_FALSE(sim.device.empty()) << "the simulator did not start";
    test::Shared* sh = test::map_shared();
    Config base;
    base.com1 = sim.device;
    fs::create_directories(dir / "run");
    PtyChild child(25, 80, [&] { test::run_program(*sh, dir / "run", base); });
    ASSERT_TRUE(child.pump_until([&] { return shows(child, 25, "Hit any key to start."); }, 30000));
    child.send("\r");
    ASSERT_TRUE(child.pump_until([&] { return shows(child, 25, "Alt:Goto Menu"); }, 30000));
    child.send("\x1b[24~\x1b[C\x1b[C\x1b[C");
    ASSERT_TRUE(child.pump_until([&] { return shows(child, 25, "Read from radio."); }, 30000));
    child.send("r");
    ASSERT_TRUE(child.pump_until([&] { return shows(child, 25, "Read Data From The Radio."); }, 30000));
    child.send("\r");
    ASSERT_TRUE(child.pump_until([&] { return shows(child, 25, "Now Data Reading."); }, 30000));
    ::kill(sim.pid, SIGSTOP);
    child.resize(20, 70);
    const bool small = child.pump_until(
        [&] { return shows(child, 20, "This window is 70 x 20.") && shows(child, 20, "Please make it at least 80 x 25."); },
        30000);
    child.resize(25, 80);
    const bool back = small && child.pump_until([&] { return shows(child, 25, "Now Data Reading."); }, 30000);
    const bool still = back && !shows(child, 25, "This window is");
    ::kill(sim.pid, SIGCONT);
    const bool ended = child.pump_until(
        [&] { return shows(child, 25, "Done Reading The Radio Data.") || shows(child, 25, "rror"); }, 60000);
    ASSERT_TRUE(small) << "no message while the transfer was going on";
    ASSERT_TRUE(back && still) << "the picture did not come back while the transfer was going on";
    ASSERT_TRUE(ended) << "the transfer did not end";
    done = shows(child, 25, "Done Reading The Radio Data.");
    ::munmap(sh, sizeof(test::Shared));
  }
  EXPECT_TRUE(done) << "no transfer carried through";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace marlo
