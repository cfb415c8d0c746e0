// The real program in tmux, as a new user meets it: a fresh home directory,
// start, the title, any key, F12 for the menu bar, Exit and Enter, and the
// shell usable again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

TEST(AppInTmux, NewUserStartsOpensTheMenuAndExits) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  fs::path cwd = f.cwd;
  {
    Tmux t(f, "app");
    ASSERT_TRUE(t.start_shell()) << t.screen();

    t.keys(quote(std::string(MARLO_BINARY)) + " Enter");
    ASSERT_TRUE(t.wait_for("MARLO RADIO PROGRAMMING SOFTWARE")) << t.screen();
    EXPECT_TRUE(t.wait_for("Hit any key to start.")) << t.screen();

    t.keys("Space");
    ASSERT_TRUE(t.wait_for("File  Model  Edit  Program  Setup")) << t.screen();

    t.keys("F12");  // Alt alone, on a terminal that cannot report it
    ASSERT_TRUE(t.wait_for("save As")) << t.screen();
    EXPECT_TRUE(t.wait_for("│ Exit    │")) << t.screen();

    t.keys("x");
    ASSERT_TRUE(t.wait_for("Return to DOS !")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for_shell()) << t.screen();

    // The program has ended and the shell takes commands again, with line
    // editing and echo as before.
    t.keys(quote("echo usable-$((6*7)); stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' | sed 's/^/mode:/'; echo done-$((5*5))") +
           " Enter");
    // The last line printed: everything before it is on the screen too.
    ASSERT_TRUE(t.wait_for("done-25")) << t.screen();
    std::string s = t.screen();
    EXPECT_NE(s.find("usable-42"), std::string::npos) << s;
    EXPECT_NE(s.find("mode:icanon"), std::string::npos) << s;
    EXPECT_NE(s.find("mode:echo"), std::string::npos) << s;
    EXPECT_EQ(s.find("MARLO RADIO"), std::string::npos) << s;
  }

  // port.bk in the directory it was started in, 80 bytes.
  std::ifstream in(cwd / "port.bk", std::ios::binary);
  std::string rec((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rec.size(), 80u);
  EXPECT_EQ(rec.substr(9, 13), "A:\\MARLO\\DATA");
}

TEST(AppInTmux, DosShellComesBackToTheChannelScreen) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux t(f, "app");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ dOs     │")) << t.screen();
  t.keys("o");
  // The user's shell, in the terminal's normal mode: a cleared screen with
  // the banner, the prompt below it.
  ASSERT_TRUE(t.wait_for("Type EXIT to return to MARLO")) << t.screen();
  ASSERT_TRUE(t.wait_for("e2e$")) << t.screen();
  std::string shell_screen = t.screen();
  EXPECT_EQ(shell_screen.find("│ File │"), std::string::npos) << shell_screen;
  EXPECT_NE(shell_screen.find("╔════════════════════════════════╗"), std::string::npos) << shell_screen;
  size_t prompt_at = shell_screen.find("e2e$");
  EXPECT_GE(std::count(shell_screen.begin(), shell_screen.begin() + static_cast<long>(prompt_at), '\n'), 7)
      << "the prompt comes below the banner\n" << shell_screen;
  t.keys("'echo in-the-shell' Enter");
  ASSERT_TRUE(t.wait_for("in-the-shell")) << t.screen();
  // The terminal was cleared for the shell: the line that started the
  // program is gone.
  EXPECT_EQ(t.screen().find(MARLO_BINARY), std::string::npos) << t.screen();
  t.keys("exit Enter");
  // Back: the channel screen as it was, the menu bar closed.
  ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
  std::string s = t.screen();
  EXPECT_NE(s.find("  File  Model  Edit  Program  Setup"), std::string::npos) << s;
  EXPECT_EQ(s.find("in-the-shell"), std::string::npos) << s;
  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ dOs     │")) << t.screen();
  t.keys("x");
  ASSERT_TRUE(t.wait_for("Return to DOS !")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_shell()) << t.screen();
  t.keys("'echo done-$((2+3))' Enter");
  EXPECT_TRUE(t.wait_for("done-5")) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
