// The channel screen as a new user meets it in a terminal: a frequency and
// a tone typed into channel 1, File > Save, and the file holds their words.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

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

  std::ifstream in(file, std::ios::binary);
  expect_channel_1_saved(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));

  EXPECT_TRUE(t.exit_program()) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
