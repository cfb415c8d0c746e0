// The channel screen as a new user meets it in a terminal: a frequency and
// a tone typed into channel 1, File > Save, and the file holds their words.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

int word_at(const std::string& f, size_t at) {
  return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8;
}

TEST(ChannelsInTmux, NewUserTypesAChannelAndSavesIt) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path file = f.home / ".local/share/marlo/A/MARLO/DATA/MARLO.B34";
  Tmux t(f, "channels");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  ASSERT_TRUE(t.pass_title("Enter:Input  F4:Freq Cpy  Alt:Goto Menu")) << t.screen();

  // Receive, transmit, then the decode tone: Enter moves on cell by cell.
  t.keys("460 Enter");
  ASSERT_TRUE(t.wait_for("    1  460.00000")) << t.screen();
  t.keys("465 Enter");
  ASSERT_TRUE(t.wait_for("460.00000  465.00000")) << t.screen();
  t.keys("67 Enter");
  ASSERT_TRUE(t.wait_for("465.00000   67.0")) << t.screen();

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  ASSERT_TRUE(t.save_file("MARLO.B34")) << t.screen();
  ASSERT_TRUE(wait_for_file(file)) << t.screen();

  // (460 - 69.375) x 80 = 31250, 465 x 80 = 37200, 67.0 Hz = 0xC000 + 670.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(word_at(bytes, 192), 0x7A12);
  EXPECT_EQ(word_at(bytes, 194), 0x9150);
  EXPECT_EQ(word_at(bytes, 196), 0xC29E);
  EXPECT_EQ(word_at(bytes, 198), 0xFFFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFE);  // channel 1 scanned, the rest not
  EXPECT_EQ(static_cast<uint8_t>(bytes[38]), 0);     // first channel

  EXPECT_TRUE(t.exit_program()) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
