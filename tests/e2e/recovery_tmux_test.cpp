// The connection drops: the tmux server is killed under a new user who has
// just typed a channel, or changed the model, and the set is in the recovery
// folder as an image of its model; the next start looks as always and
// --recover lists the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string()[0] != '.') out.push_back(e.path());
  return out;
}

// Waits for the one file the program keeps once it hears of the hang-up.
std::vector<fs::path> wait_kept(const fs::path& folder) {
  std::vector<fs::path> kept;
  poll_until([&] {
    kept = files_in(folder);
    return !kept.empty();
  });
  return kept;
}

uint16_t word_at(const std::string& img, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(img[at]) | static_cast<uint8_t>(img[at + 1]) << 8);
}

TEST(RecoveryInTmux, KilledServerLeavesATypedChannelInTheRecoveryFolder) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path folder = f.home / ".local" / "state" / "marlo" / "recovery";
  {
    Tmux t(f, "typed");
    ASSERT_TRUE(t.start_shell()) << t.screen();
    t.keys(quote(std::string(MARLO_BINARY)) + " Enter");
    ASSERT_TRUE(t.wait_for("Hit any key to start.")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
    // Channel 1: receive 460 MHz, transmit 465 MHz.
    t.keys("4 6 0 Enter");
    ASSERT_TRUE(t.wait_for("460.00000")) << t.screen();
    t.keys("4 6 5 Enter");
    ASSERT_TRUE(t.wait_for("465.00000")) << t.screen();
    t.tmux("kill-server");
  }
  std::vector<fs::path> kept = wait_kept(folder);
  ASSERT_EQ(kept.size(), 1u) << folder;
  EXPECT_EQ(kept[0].extension(), ".B34");
  std::ifstream in(kept[0], std::ios::binary);
  std::string img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(img.size(), 512u);
  // (460 - 69.375) x 80 and 465 x 80, in the first channel record.
  EXPECT_EQ(word_at(img, 192), 0x7A12);
  EXPECT_EQ(word_at(img, 194), 0x9150);
  EXPECT_EQ(word_at(img, 202), 0xFFFF);  // channel 2 stays empty
}

TEST(RecoveryInTmux, KilledServerLeavesTheEditDataInTheRecoveryFolder) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path folder = f.home / ".local" / "state" / "marlo" / "recovery";
  {
    Tmux t(f, "recover");
    ASSERT_TRUE(t.start_shell()) << t.screen();
    ASSERT_TRUE(t.start_program()) << t.screen();
    ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
    // Model: Full 160ch, single head, single band, UHF, first range, no
    // scrambler, Ok.
    t.keys("F12");
    ASSERT_TRUE(t.wait_for("│ Exit    │")) << t.screen();
    t.keys("Right");
    ASSERT_TRUE(t.wait_for("fUll  160ch")) << t.screen();
    for (const char* k : {"u", "s", "s", "u"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("W/N")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Radio(Deck) ?")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.wait_for("[ Ok ]    [ Cancel ]")) << t.screen();
    t.keys("o");
    ASSERT_TRUE(t.wait_for("│ basIc 99ch AN │")) << t.screen();  // the pull-down again
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
    t.tmux("kill-server");
  }
  std::vector<fs::path> kept = wait_kept(folder);
  ASSERT_EQ(kept.size(), 1u) << folder;
  EXPECT_EQ(kept[0].extension(), ".F14");
  std::ifstream in(kept[0], std::ios::binary);
  std::string img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(img.size(), 4096u);  // the whole image of a Full 160ch set
  EXPECT_EQ(img.substr(176, 1), "2");
  EXPECT_EQ(static_cast<uint8_t>(img[177]) & 0x40, 0x40);
  EXPECT_EQ(img.substr(180, 4), "254M");

  // The next start says nothing of it; --recover does.
  Tmux t(f, "again");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  EXPECT_EQ(t.screen().find("ecover"), std::string::npos) << t.screen();
  int status = -1;
  std::string listing = run("env -i HOME=" + quote(f.home.string()) + " " + quote(std::string(MARLO_BINARY)) +
                                " --recover",
                            &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(listing.find("Full 160ch UHF"), std::string::npos) << listing;
  EXPECT_NE(listing.find(kept[0].filename().string()), std::string::npos) << listing;
}

}  // namespace
}  // namespace marlo::e2e
