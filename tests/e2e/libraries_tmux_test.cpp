// The screens on a real terminal load nothing of a desktop: the program
// running in tmux has neither SDL2 nor its window module in its memory.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

std::string first_word(const std::string& s) { return s.substr(0, s.find_first_of(" \n")); }

TEST(LibrariesInTmux, TheTerminalScreensMapNoWindowLibrary) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  Tmux t(f, "libs");
  ASSERT_TRUE(t.start_shell()) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
  // The program is the shell's child in the pane.
  const std::string shell = first_word(t.tmux("display-message -p -t e2e '#{pane_pid}'"));
  const std::string pid = first_word(run("pgrep -P " + shell + " | head -n 1"));
  ASSERT_FALSE(pid.empty()) << "no program under the shell " << shell;
  const std::string maps = run("cat /proc/" + pid + "/maps");
  EXPECT_NE(maps.find("libncursesw"), std::string::npos) << maps.substr(0, 400);
  for (const char* lib : {"SDL", "marlo-window", "libX11", "wayland", "asound"})
    EXPECT_EQ(maps.find(lib), std::string::npos) << lib;
  t.keys("F12");
  EXPECT_TRUE(t.exit_program()) << t.screen();
}

}  // namespace
}  // namespace marlo::e2e
