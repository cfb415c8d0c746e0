// The settings editors as a new user meets them in a terminal: one key's
// function and the time-out timer changed, File > Save, and the data file
// holds both.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

TEST(SettingsInTmux, KeyFunctionAndTimeOutReachTheSavedFile) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path file = f.home / ".local/share/marlo/A/MARLO/DATA/MARLO.B34";
  Tmux t(f, "settings");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  ASSERT_TRUE(t.pass_title("File  Model  Edit  Program  Setup")) << t.screen();

  t.keys("F12");  // Alt alone: the menu bar
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  t.keys("Right");
  t.keys("Right");
  ASSERT_TRUE(t.wait_for("│ Key Selection    │")) << t.screen();
  t.keys("k");
  ASSERT_TRUE(t.wait_for("BRISKEL")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("hC    : Home Channel")) << t.screen();
  t.keys("c");  // MON becomes Home Channel
  ASSERT_TRUE(t.wait_for("│ HC  │")) << t.screen();
  t.keys("F12");
  t.wait_gone("BRISKEL");

  t.keys("f");
  ASSERT_TRUE(t.wait_for("Time Out Timer             : [ 180 ]")) << t.screen();
  t.keys("100");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Time Out Timer             : [  90 ]")) << t.screen();
  t.keys("Escape");  // the main screen
  t.wait_gone("Feature Option");

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ Feature Option   │")) << t.screen();  // the menu last used
  t.keys("Left");
  t.keys("Left");
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  ASSERT_TRUE(t.save_file("MARLO.B34")) << t.screen();
  ASSERT_TRUE(wait_for_file(file)) << t.screen();
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes[22], 0x0B);  // MON Home Channel, SCN Scan
  EXPECT_EQ(bytes[33], 0x05);  // 90 s

  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  t.keys("x");
  ASSERT_TRUE(t.wait_for("Return to DOS !")) << t.screen();
  t.keys("Enter");
  EXPECT_TRUE(t.wait_for("e2e$")) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
