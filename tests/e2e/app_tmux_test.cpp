// The real program in tmux, as a new user meets it: a fresh home directory,
// start, the title, any key, F12 for the menu bar, Exit and Enter, and the
// shell usable again afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Runs a command line; its standard output, and its exit status in *status.
std::string run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

class TmuxSession {
 public:
  explicit TmuxSession(const fs::path& work) : socket_("marlo-e2e-" + std::to_string(::getpid())) {
    conf_ = work / "tmux.conf";
    std::ofstream(conf_) << "set -g status off\nset -g default-terminal screen-256color\nset -sg escape-time 0\n";
  }
  ~TmuxSession() { tmux("kill-server"); }

  std::string tmux(const std::string& args, int* status = nullptr) {
    return run("tmux -L " + socket_ + " -f " + quote(conf_.string()) + " " + args, status);
  }

  // The pane's text now.
  std::string screen() { return tmux("capture-pane -p -t e2e"); }

  // Waits (polling, at most about 10 s) until the pane shows text.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void keys(const std::string& k) { tmux("send-keys -t e2e " + k); }

 private:
  std::string socket_;
  fs::path conf_;
};

bool have_tmux() {
  int status = -1;
  run("tmux -V", &status);
  return status == 0;
}

// A fresh home and current directory under a temporary directory.
struct Fresh {
  Fresh() {
    char tmpl[] = "/tmp/marlo-e2e-XXXXXX";
    if (::mkdtemp(tmpl)) work = tmpl;
    home = work / "home";
    cwd = work / "cwd";
    fs::create_directories(home);
    fs::create_directories(cwd);
  }
  ~Fresh() {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  fs::path work, home, cwd;
};

// A shell in an 80 x 25 pane with a clean environment: nothing but a home
// directory, a path, a shell and the terminal tmux gives the pane.
bool start_shell(TmuxSession& t, const Fresh& f) {
  std::string shell = "env -i HOME=" + quote(f.home.string()) +
                      " PATH=/usr/local/bin:/usr/bin:/bin SHELL=/bin/sh TERM=screen-256color PS1='e2e$ ' /bin/sh";
  int status = -1;
  t.tmux("new-session -d -s e2e -x 80 -y 25 -c " + quote(f.cwd.string()) + " " + quote(shell), &status);
  return status == 0 && t.wait_for("e2e$");
}

TEST(AppInTmux, NewUserStartsOpensTheMenuAndExits) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Fresh f;
  fs::path cwd = f.cwd;
  {
    TmuxSession t(f.work);
    ASSERT_TRUE(start_shell(t, f)) << t.screen();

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

    // The program has ended and the shell takes commands again, with line
    // editing and echo as before.
    t.keys(quote("echo usable-$((6*7)); stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' | sed 's/^/mode:/'") +
           " Enter");
    EXPECT_TRUE(t.wait_for("usable-42")) << t.screen();
    std::string s = t.screen();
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
  TmuxSession t(f.work);
  ASSERT_TRUE(start_shell(t, f)) << t.screen();
  t.keys(quote(std::string(MARLO_BINARY)) + " Enter");
  ASSERT_TRUE(t.wait_for("Hit any key to start.")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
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
  t.keys("'echo done-$((2+3))' Enter");
  EXPECT_TRUE(t.wait_for("done-5")) << t.screen();
}

}  // namespace
