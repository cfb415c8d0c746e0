// The real program's terminal handling in tmux: a window too small for the
// picture, and the terminal given back when the program is killed.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

// Starts the program from the pane's shell; its process id is written to a
// file of the fresh directory so that the test can signal it.
void start_marlo(Tmux& t, const Fresh& f) {
  t.keys(quote("sh -c 'echo $$ > " + (f.work / "pid").string() + "; exec \"$0\"' " + std::string(MARLO_BINARY)) +
         " Enter");
}

// The process id start_marlo wrote, -1 when none came within the harness's
// patience.
pid_t marlo_pid(const Fresh& f) {
  pid_t pid = -1;
  poll_until([&] {
    std::ifstream in(f.work / "pid");
    return in >> pid && pid > 0;
  });
  return pid > 0 ? pid : -1;
}

TEST(PlatformInTmux, SmallWindowAsksForALargerOneAndThePictureComesBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux p(f, "platform");
  ASSERT_TRUE(p.start_shell(70, 20)) << p.screen();
  start_marlo(p, f);
  ASSERT_TRUE(p.wait_for("This window is 70 x 20.")) << p.screen();
  EXPECT_TRUE(p.wait_for("Please make it at least 80 x 25.")) << p.screen();
  p.tmux("resize-window -t e2e -x 80 -y 25");
  ASSERT_TRUE(p.wait_for("MARLO RADIO PROGRAMMING SOFTWARE")) << p.screen();
  EXPECT_EQ(p.screen().find("This window is"), std::string::npos) << p.screen();
  p.keys("Enter");  // the keys still work
  EXPECT_TRUE(p.wait_for("Alt:Goto Menu")) << p.screen();
}

// Keys typed while the picture cannot be seen do nothing: neither the title
// screen nor Exit from the menu happen unseen.
TEST(PlatformInTmux, KeysWhileTheWindowIsTooSmallDoNothing) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux p(f, "platform");
  ASSERT_TRUE(p.start_shell(70, 20)) << p.screen();
  start_marlo(p, f);
  ASSERT_TRUE(p.wait_for("This window is 70 x 20.")) << p.screen();
  p.keys("Enter F12 x Enter");
  // The program has read them all while the window was small: it rang the
  // bell for them and nothing typed waits to be read.
  ASSERT_TRUE(poll_until([&] { return p.bell_rung() && p.pending_input() == 0; }))
      << "input waiting: " << p.pending_input() << "\n" << p.screen();
  EXPECT_TRUE(p.wait_for("This window is 70 x 20.")) << p.screen();
  p.tmux("resize-window -t e2e -x 80 -y 25");
  ASSERT_TRUE(p.wait_for("MARLO RADIO PROGRAMMING SOFTWARE")) << p.screen();
  p.keys("F12");  // on the title screen: any key continues
  ASSERT_TRUE(p.wait_for("Alt:Goto Menu")) << p.screen();
  EXPECT_FALSE(fs::exists(f.cwd / "port.bk"));  // Exit never happened
  p.keys("F12");
  ASSERT_TRUE(p.exit_program()) << p.screen();
  EXPECT_TRUE(fs::exists(f.cwd / "port.bk"));
}

TEST(PlatformInTmux, KilledProgramGivesTheTerminalBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    Fresh f;
    Tmux p(f, "platform");
    ASSERT_TRUE(p.start_shell()) << p.screen();
    start_marlo(p, f);
    ASSERT_TRUE(p.wait_for("Hit any key to start.")) << p.screen();
    EXPECT_EQ(p.display("#{alternate_on}"), "1\n");
    pid_t pid = marlo_pid(f);
    ASSERT_GT(pid, 0);
    ::kill(pid, sig);
    ASSERT_TRUE(p.wait_for_shell()) << "signal " << sig << "\n" << p.screen();
    // The shell takes commands again: normal screen, cursor shown, line
    // editing and echo on.
    p.keys(quote("echo back-$((6*7)); stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' | sed 's/^/mode:/'; echo done-$((5*5))") +
           " Enter");
    ASSERT_TRUE(p.wait_for("done-25")) << "signal " << sig << "\n" << p.screen();
    std::string s = p.screen();
    EXPECT_NE(s.find("back-42"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_NE(s.find("mode:icanon"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_NE(s.find("mode:echo"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_EQ(s.find("Hit any key"), std::string::npos) << "signal " << sig << "\n" << s;
    EXPECT_EQ(p.display("#{alternate_on} #{cursor_flag}"), "0 1\n") << "signal " << sig;
  }
}

}  // namespace
}  // namespace marlo::e2e
