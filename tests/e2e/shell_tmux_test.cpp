// The DOS shell in the shells users have: EXIT, as the banner says, comes
// back to the program, after the user's own start-up file has been read,
// and nothing of the user's is changed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

// The files under a directory with their contents; a shell's history, which
// the shell writes of its own accord, left out.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().filename().string().find("history") != std::string::npos) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[fs::relative(e.path(), dir).string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return out;
}

struct ShellCase {
  const char* shell;
  const char* rc;       // the user's start-up file, under the home directory
  const char* rc_var;   // the variable that points at it, or ""
  const char* rc_dir;   // its value, under the home directory
};

class DosShellInTmux : public ::testing::TestWithParam<ShellCase> {};

TEST_P(DosShellInTmux, ExitInCapitalsComesBackAfterTheUsersStartUpFile) {
  const ShellCase& c = GetParam();
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (!fs::exists(c.shell)) GTEST_SKIP() << c.shell << " is not installed";
  Fresh f;
  const fs::path rc = f.home / c.rc;
  fs::create_directories(rc.parent_path());
  std::ofstream(rc) << "greet() { echo hello-from-the-users-file; }\nPS1='e2e$ '\n";
  const fs::path tmp = f.work / "tmp";  // where the shell's own start-up files go
  fs::create_directories(tmp);
  std::string env = "TMPDIR=" + quote(tmp.string());
  const std::string rc_value = *c.rc_var ? (f.home / c.rc_dir).string() : "";
  if (*c.rc_var) env += std::string(" ") + c.rc_var + "=" + quote(rc_value);

  Tmux t(f, "shell");
  ASSERT_TRUE(t.start_shell(80, 25, c.shell, env)) << t.screen();
  ASSERT_TRUE(t.start_program()) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
  const auto before = files_under(f.home);

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ dOs     │")) << t.screen();
  t.keys("o");
  ASSERT_TRUE(t.wait_for("Type EXIT to return to MARLO")) << t.screen();
  ASSERT_TRUE(t.wait_for("e2e$")) << t.screen();
  // The user's file was read, and the shell sees the user's own setting.
  t.keys(quote(std::string("greet; echo \"setting=[${") + (*c.rc_var ? c.rc_var : "NONE") + "-unset}]\"") + " Enter");
  ASSERT_TRUE(t.wait_for("hello-from-the-users-file")) << t.screen();
  ASSERT_TRUE(t.wait_for("setting=[")) << t.screen();
  EXPECT_TRUE(t.wait_for("setting=[" + (*c.rc_var ? rc_value : std::string("unset")) + "]")) << t.screen();
  t.keys("EXIT Enter");
  ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();
  EXPECT_EQ(t.screen().find("hello-from-the-users-file"), std::string::npos) << t.screen();

  t.keys("F12");
  ASSERT_TRUE(t.wait_for("│ dOs     │")) << t.screen();
  t.keys("o");
  ASSERT_TRUE(t.wait_for("Type EXIT to return to MARLO")) << t.screen();
  ASSERT_TRUE(t.wait_for("e2e$")) << t.screen();
  t.keys("exit Enter");  // as it always did
  ASSERT_TRUE(t.wait_for("Alt:Goto Menu")) << t.screen();

  EXPECT_EQ(files_under(f.home), before);
  EXPECT_TRUE(fs::is_empty(tmp)) << "the shell's start-up files are removed";
  t.keys("F12");
  EXPECT_TRUE(t.exit_program()) << t.screen();
}

const ShellCase shell_cases[] = {
    {"/bin/sh", ".shrc", "ENV", ".shrc"},
    {"/bin/bash", ".bashrc", "", ""},
    {"/bin/zsh", ".zshrc", "", ""},
    {"/bin/zsh", "zsh/.zshrc", "ZDOTDIR", "zsh"},
};
const char* const shell_case_names[] = {"sh", "bash", "zsh", "zsh_with_zdotdir"};

INSTANTIATE_TEST_SUITE_P(Shells, DosShellInTmux, ::testing::ValuesIn(shell_cases),
                         [](const ::testing::TestParamInfo<ShellCase>& info) {
                           return std::string(shell_case_names[info.index]);
                         });

}  // namespace
}  // namespace marlo::e2e
