// The real program in tmux under the terminal types people run it with: the
// field editor's cursor is shown whatever the type says about its forms.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace marlo::e2e
