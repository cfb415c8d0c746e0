// Help and printing as a new user meets them: F1 on the channel screen shows
// the installed help text's channel screen topic; File Print to a file
// printer writes the report.
#include <gtest/gtest.h>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

TEST(PrintHelpInTmux, ChannelScreenHelpThenFilePrint) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux t(f, "printhelp");
  ASSERT_TRUE(t.start_shell()) << t.errors();
  ASSERT_TRUE(t.start_program(" --printer REPORT.TXT")) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();

  t.keys("F1");
  ASSERT_TRUE(t.wait_for("< The channel screen >")) << t.screen();
  EXPECT_TRUE(t.wait_for("< Page :  1 >")) << t.screen();
  EXPECT_TRUE(t.wait_for("F5:Print  F7:Next")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_gone("< The channel screen >")) << t.screen();
  EXPECT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ Print   │")) << t.screen();
  t.keys("p");
  ASSERT_TRUE(t.wait_for("Edit Data Print Out.")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Print Out Complete. Hit any key.")) << t.screen();
  const fs::path report = f.cwd / "REPORT.TXT";
  ASSERT_TRUE(fs::exists(report));
  std::ifstream in(report, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Radio Programming Information   Page : 1\n\r"), std::string::npos);
  EXPECT_NE(text.find("     Channel Information"), std::string::npos);
  EXPECT_EQ(text.back(), '\f');
  t.keys("Enter");
  ASSERT_TRUE(t.wait_gone("Print Out Complete.")) << t.screen();

  t.keys("F12");
  EXPECT_TRUE(t.exit_program()) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
