// Data files as a new user meets them: a fresh home, File > Save and Ok put
// MARLO.B34 under drive A:'s directory; File > Load lists it and loads it.
#include <gtest/gtest.h>

#include <iterator>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

TEST(FilesInTmux, SaveThenLoadOnAFreshHome) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path data = f.home / ".local/share/marlo/A/MARLO/DATA";
  Tmux t(f, "files");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  EXPECT_TRUE(fs::is_directory(data));  // made on the first start
  ASSERT_TRUE(t.pass_title("File  Model  Edit  Program  Setup")) << t.screen();

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ Save    │")) << t.screen();
  ASSERT_TRUE(t.save_file("MARLO.B34")) << t.screen();
  ASSERT_TRUE(wait_for_file(data / "MARLO.B34")) << t.screen();
  EXPECT_EQ(fs::file_size(data / "MARLO.B34"), 512u);
  ASSERT_TRUE(t.wait_for("│ Load    │")) << t.screen();

  t.keys("l");
  ASSERT_TRUE(t.wait_for("Setup Drive & Path")) << t.screen();
  EXPECT_TRUE(t.wait_for("[A:\\MARLO\\DATA")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Directory")) << t.screen();
  EXPECT_TRUE(t.wait_for("MARLO.B34")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Load File Name :   MARLO.B34")) << t.screen();
  t.keys("Enter");
  // Loaded: the menu is back, the dialogs are gone.
  EXPECT_TRUE(t.wait_gone("Directory")) << t.screen();
  std::string s = t.screen();
  EXPECT_EQ(s.find("Directory"), std::string::npos) << s;
  EXPECT_NE(s.find("│ Load    │"), std::string::npos) << s;

  t.keys("x");
  ASSERT_TRUE(t.wait_for("Return to DOS !")) << t.screen();
  t.keys("Enter");
  EXPECT_TRUE(t.wait_for("e2e$")) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
