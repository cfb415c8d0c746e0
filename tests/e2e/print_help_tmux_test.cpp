// Help and printing as a new user meets them: F1 on the channel screen shows
// the installed help text's channel screen topic; File Print to a file
// printer writes the report.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/tmux_harness.h"
#include "platform/process_watch.h"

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

TEST(PrintHelpInTmux, EscStopsAPrinterCommandThatNeverEnds) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  const fs::path script = f.work / "never.sh", pid_file = f.work / "pid";
  std::ofstream(script) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec sleep 1000\n";
  fs::permissions(script, fs::perms::owner_all);
  Tmux t(f, "printstop");
  ASSERT_TRUE(t.start_shell()) << t.errors();
  // Given as a shell command line, so the bar is quoted.
  ASSERT_TRUE(t.start_program(" --printer '|" + script.string() + " --copies 2'")) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ Print   │")) << t.screen();
  t.keys("p");
  ASSERT_TRUE(t.wait_for("Edit Data Print Out.")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Now Printing.")) << t.screen();
  const int pid = test::pid_written(pid_file.string());
  ASSERT_GT(pid, 0) << t.screen();
  // Typed while it prints: thrown away, so the box after it waits.
  t.keys("x Enter");
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("Print Out Stopped. Hit any key.")) << t.screen();
  EXPECT_TRUE(test::process_ended(pid)) << "the printer command still runs";
  t.keys("Enter");
  ASSERT_TRUE(t.wait_gone("Print Out Stopped.")) << t.screen();
  // Back on the main screen, as after a finished print: the menu is closed.
  EXPECT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
  EXPECT_EQ(t.screen().find("│ Print   │"), std::string::npos) << t.screen();

  t.keys("F12");
  EXPECT_TRUE(t.exit_program()) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
