// The real program in tmux under the terminal types people run it with: the
// field editor's cursor is shown whatever the type says about its forms.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

TEST(TerminalTypesInTmux, TheFieldEditorsCursorIsShown) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // screen's very visible form (\E[34l) does not undo its hidden one.
  for (const char* type : {"tmux-256color", "screen-256color", "screen", "xterm-256color", "linux"}) {
    Fresh f;
    Tmux t(f, "types");
    ASSERT_TRUE(t.start_shell()) << t.screen();
    t.keys(quote("TERM=" + std::string(type) + " exec " + std::string(MARLO_BINARY)) + " Enter");
    ASSERT_TRUE(t.wait_for("Hit any key to start.")) << type << "\n" << t.screen();
    ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << type << "\n" << t.screen();
    t.keys("4");  // the receive frequency's editor opens
    EXPECT_TRUE(t.wait_for("    1  4")) << type << "\n" << t.screen();
    EXPECT_TRUE(poll_until([&] { return t.display("#{cursor_flag} #{cursor_y}") == "1 8\n"; }))
        << type << ": " << t.display("#{cursor_flag} #{cursor_x},#{cursor_y}");
  }
}


// Stopped from outside (kill -TSTP) the program gives the shell its
// terminal; brought back with fg it takes it again with its whole picture.
TEST(TerminalTypesInTmux, StoppedAndBroughtBackWithFg) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux t(f, "types");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  t.keys(quote("sh -c 'echo $$ > " + (f.work / "pid").string() + "; exec \"$0\"' " + std::string(MARLO_BINARY)) +
         " Enter");
  ASSERT_TRUE(t.wait_for("Hit any key to start.")) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
  t.keys("4");  // an editor open, its cursor shown
  ASSERT_TRUE(t.wait_for("    1  4")) << t.screen();
  pid_t pid = -1;
  ASSERT_TRUE(poll_until([&] {
    std::ifstream in(f.work / "pid");
    return in >> pid && pid > 0;
  }));
  for (int round = 0; round < 2; ++round) {
    ::kill(pid, SIGTSTP);
    ASSERT_TRUE(poll_until([&] { return t.display("#{alternate_on} #{pane_current_command}") == "0 sh\n"; }))
        << round << ": " << t.display("#{alternate_on} #{pane_current_command}") << t.screen();
    EXPECT_EQ(t.screen().find("Alt:Goto Menu"), std::string::npos) << t.screen();
    t.keys("fg Enter");
    ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << round << "\n" << t.screen();
    EXPECT_TRUE(t.wait_for("    1  4")) << t.screen();
    EXPECT_TRUE(poll_until([&] { return t.display("#{alternate_on} #{cursor_flag} #{cursor_y}") == "1 1 8\n"; }))
        << t.display("#{alternate_on} #{cursor_flag} #{cursor_y}");
  }
  t.keys("6 0 Enter");  // the keys still work
  EXPECT_TRUE(t.wait_for("    1  460.00000")) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
