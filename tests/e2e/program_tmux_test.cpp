// A new user with a radio on the bench: Program > Read from radio., File >
// Save, Program > Write to radio. The radio ends up holding the saved file,
// and both images are in the backup folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <iterator>

#include "e2e/tmux_harness.h"
#include "radio/radio.h"

extern char** environ;

namespace marlo::e2e {
namespace {

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The shipped simulator, logging to a file; ended with the test.
struct Sim {
  Sim(const fs::path& image, const fs::path& save, const fs::path& log) : log_(log) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bin = MARLO_RADIO_SIM, img = image.string(), sv = save.string();
    std::string a1 = "--image", a2 = "--save";
    char* argv[] = {bin.data(), a1.data(), img.data(), a2.data(), sv.data(), nullptr};
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Sim() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits (polling, at most kPatience) for a log line starting with prefix.
  std::string line(const std::string& prefix) {
    std::string found;
    poll_until([&] {
      const std::string log = slurp(log_);
      for (size_t at = 0; at < log.size();) {
        size_t nl = log.find('\n', at);
        if (nl == std::string::npos) break;
        if (log.compare(at, prefix.size(), prefix) == 0) {
          found = log.substr(at, nl - at);
          return true;
        }
        at = nl + 1;
      }
      return false;
    });
    return found;
  }
  pid_t pid = -1;
  fs::path log_;
};

TEST(ProgramInTmux, ReadTheRadioSaveTheFileWriteItBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  // A Full 160ch radio holding a set the program could have written: a few
  // channels, the rest of the memory as the encoder leaves it.
  EditData set;
  load_radio_defaults(set);
  ModelChoice choice = current_model_choice(set);
  choice.model_type = MODEL_FULL_160;
  apply_model_choice(choice, set);
  for (int ch : {0, 1, 17, 40}) {
    freq_to_word(ch, FreqSide::receive, 451.0 + ch * 0.0125, set);
    set.channel[ch].scan_del = 0;
  }
  freq_to_word(0, FreqSide::transmit, 456.0, set);
  update_channel_bookkeeping(set);
  MemImage img{};
  encode_image(set, img);
  const std::string radio(reinterpret_cast<const char*>(img.data()), img.size());
  std::ofstream(f.work / "radio.img", std::ios::binary) << radio;
  Sim sim(f.work / "radio.img", f.work / "written.img", f.work / "sim.log");
  std::string device = sim.line("device ");
  ASSERT_FALSE(device.empty()) << "the simulator did not start";
  device = device.substr(7);

  Tmux t(f, "program");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program(" --com1 " + device)) << t.screen();
  ASSERT_TRUE(t.pass_title("File  Model  Edit  Program  Setup")) << t.screen();

  t.keys("F12 Right Right Right");
  ASSERT_TRUE(t.wait_for("│ Read from radio. │")) << t.screen();
  t.keys("r");
  ASSERT_TRUE(t.wait_for("Read Data From The Radio.")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Done Reading The Radio Data.")) << t.screen();
  t.keys("Enter");

  t.keys("F12 Left Left Left");
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  ASSERT_TRUE(t.save_file("MARLO.F")) << t.screen();
  const fs::path data = f.home / ".local/share/marlo/A/MARLO/DATA";
  fs::path saved;
  poll_until([&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data, ec))
      if (e.path().filename().string().rfind("MARLO.F", 0) == 0) saved = e.path();
    return !saved.empty();
  });
  ASSERT_FALSE(saved.empty()) << t.screen();
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();

  t.keys("Right Right Right");
  ASSERT_TRUE(t.wait_for("│ Write to radio.  │")) << t.screen();
  t.keys("w");
  ASSERT_TRUE(t.wait_for("Write Data To The Radio.")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Done Writing The PC Data.")) << t.screen();
  ASSERT_FALSE(sim.line("saved ").empty());
  const std::string file = slurp(saved);
  EXPECT_EQ(file.size(), 4096u);
  EXPECT_EQ(slurp(f.work / "written.img"), file) << "the radio holds the saved file";

  // Both images are kept, byte for byte.
  std::string read_copy, write_copy;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(f.home / ".local/state/marlo/backups", ec)) {
    std::string n = e.path().filename().string();
    if (n.find("-read") != std::string::npos) read_copy = slurp(e.path());
    if (n.find("-write") != std::string::npos) write_copy = slurp(e.path());
  }
  EXPECT_EQ(read_copy, radio);
  EXPECT_EQ(write_copy, file);

  t.keys("Enter F12 Left Left Left x");
  ASSERT_TRUE(t.wait_for("Return to DOS !")) << t.screen();
  t.keys("Enter");
  EXPECT_TRUE(t.wait_for("e2e$")) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
