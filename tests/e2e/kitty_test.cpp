// The real program in a terminal that speaks the kitty keyboard protocol,
// with real key press and release events: kitty on a virtual X display,
// keys pressed and released through the X server, the screen read back
// through kitty's remote control. Alt tapped alone and Ctrl held reach the
// program as they did on the PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/x_harness.h"

namespace marlo::e2e {
namespace {

// Rows of the screen text, one string each.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at <= text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    rows.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return rows;
}

TEST(KittyKeyboard, AltTappedAloneAndCtrlHeldAsOnThePc) {
  for (const char* program : {"Xvfb", "kitty", "xdotool"})
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
  Fresh f;

  XServer xserver(f);
  if (xserver.display().empty()) GTEST_SKIP() << xserver.why();
  const std::string display = xserver.display();

  // kitty with remote control on a socket of the fresh directory, running
  // the program in the fresh current directory.
  const std::string sock = (f.work / "kitty.sock").string();
  Child kitty({"kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", "unix:" + sock, "-o",
               "initial_window_width=100c", "-o", "initial_window_height=30c", "-o", "remember_window_size=no", "-o",
               "confirm_os_window_close=0", MARLO_BINARY},
              {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + f.home.string(), "DISPLAY=" + display,
               "LIBGL_ALWAYS_SOFTWARE=1", "LANG=C.UTF-8"},
              f.work / "kitty.log", f.cwd);
  ASSERT_TRUE(kitty.started());
  auto screen = [&] { return run("kitty @ --to " + quote("unix:" + sock) + " get-text"); };
  auto wait_for = [&](const std::string& text) {
    return poll_until([&] { return screen().find(text) != std::string::npos; });
  };
  auto wait_gone = [&](const std::string& text) {
    return poll_until([&] { return screen().find(text) == std::string::npos; });
  };
  const std::string x = "DISPLAY=" + display + " xdotool ";
  ASSERT_TRUE(wait_for("Hit any key to start.")) << screen() << read_file(f.work / "kitty.log");

  // The keys go to kitty's window: it has the input focus.
  std::string window;
  ASSERT_TRUE(poll_until([&] {
    window = run(x + "search --class kitty");
    return !window.empty();
  }));
  window = window.substr(0, window.find('\n'));
  int status = -1;
  run(x + "windowfocus " + window, &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(poll_until([&] { return run(x + "getwindowfocus") == window + "\n"; }));

  run(x + "key Return");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << screen();

  // Alt pressed and released alone opens the menu bar, and again closes it.
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_for("│ Exit    │")) << screen();
  EXPECT_NE(screen().find("│ File │"), std::string::npos) << screen();
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_gone("│ Exit    │")) << screen();
  EXPECT_TRUE(wait_for("Alt:Goto Menu")) << screen();

  // Ctrl held shows the information window of the set, until it is let go.
  run(x + "keydown Control_L");
  ASSERT_TRUE(wait_for("Information")) << screen();
  const std::vector<std::string> rows = rows_of(screen());
  ASSERT_GE(rows.size(), 19u);
  auto row_has = [&](size_t r, const std::string& text) { return rows[r].find(text) != std::string::npos; };
  EXPECT_TRUE(row_has(11, "║               Information               ║")) << rows[11];
  EXPECT_TRUE(row_has(13, "Home Channel :")) << rows[13];
  EXPECT_TRUE(row_has(14, "Priority 1   : None")) << rows[14];
  EXPECT_TRUE(row_has(15, "Priority 2   : None")) << rows[15];
  EXPECT_TRUE(row_has(16, "OPT KEY      : Voice Scrambler")) << rows[16];
  EXPECT_TRUE(row_has(17, "AUX KEY      : Auxiliary")) << rows[17];
  run(x + "keyup Control_L");
  ASSERT_TRUE(wait_gone("Information")) << screen();
  EXPECT_NE(screen().find("Alt:Goto Menu"), std::string::npos) << screen();

  // And out through the menu, as a user leaves.
  run(x + "keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_for("│ Exit    │")) << screen();
  run(x + "key x");
  ASSERT_TRUE(wait_for("Return to DOS !")) << screen();
  run(x + "key Return");
  EXPECT_TRUE(poll_until([&] { return !kitty.running(); })) << screen();
  EXPECT_TRUE(fs::exists(f.cwd / "port.bk"));
}

}  // namespace
}  // namespace marlo::e2e
