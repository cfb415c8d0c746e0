// marlo as it is installed: `cmake --install` into a staging root and the
// Debian package unpacked into one, each checked as a user meets it, with no
// option: its files where the system looks for them, the programs start, and
// the program finds its help file from its own place. The build tree has the
// same layout, so a build in any folder has its help too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace marlo::e2e {
namespace {

const std::string kBuild = MARLO_BUILD_DIR;
const std::string kSource = MARLO_SOURCE_DIR;

// Installed when the build makes them.
const std::vector<std::string>& man_pages() {
  static const std::vector<std::string> pages = {"share/man/man1/marlo.1.gz", "share/man/man1/marlo-radio-sim.1.gz"};
  return pages;
}

// Every file installed, relative to the prefix.
std::set<std::string> expected_files() {
  std::set<std::string> files = {
      "bin/marlo",
      "bin/marlo-radio-sim",
      "lib/marlo/marlo-window.so",
      "share/marlo/MARLO.HLP",
      "share/bash-completion/completions/marlo",
      "share/applications/marlo.desktop",
      "share/icons/hicolor/scalable/apps/marlo.svg",
      "share/doc/marlo/README.md",
      "share/doc/marlo/marlo.ini",
      "share/doc/marlo/99-marlo-cable.rules",
      "share/doc/marlo/copyright",
      "share/doc/marlo/changelog.gz",
  };
  if (MARLO_MANPAGES_BUILT) files.insert(man_pages().begin(), man_pages().end());
  return files;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files (not folders) under root, relative to it.
std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

// The expected files, the man pages allowed when the build did not say it
// makes them; failures name each missing and each unexpected file.
void expect_files(const std::set<std::string>& got, const std::string& what) {
  std::set<std::string> want = expected_files();
  for (const std::string& f : want) EXPECT_TRUE(got.count(f)) << what << ": missing " << f;
  for (const std::string& f : got) {
    bool optional = std::find(man_pages().begin(), man_pages().end(), f) != man_pages().end();
    EXPECT_TRUE(want.count(f) || optional) << what << ": not expected " << f;
  }
}

// The desktop's menu entry is valid, starts an installed program and shows
// an installed icon.
void expect_desktop_entry(const fs::path& prefix) {
  const fs::path entry = prefix / "share/applications/marlo.desktop";
  int status = -1;
  std::string err;
  std::string out = run("desktop-file-validate " + quote(entry.string()), &status, &err);
  EXPECT_EQ(status, 0) << out << err;
  EXPECT_EQ(out, "");
  std::smatch m;
  const std::string text = slurp(entry);
  ASSERT_TRUE(std::regex_search(text, m, std::regex("\nExec=([^ \n]+)"))) << text;
  EXPECT_TRUE(fs::exists(prefix / "bin" / m[1].str())) << m[1];
  ASSERT_TRUE(std::regex_search(text, m, std::regex("\nIcon=([^\n]+)"))) << text;
  const std::string icon = m[1];
  bool found = false;
  for (const auto& e : fs::recursive_directory_iterator(prefix / "share/icons/hicolor"))
    found |= e.path().parent_path().filename() == "apps" && e.path().stem() == icon;
  EXPECT_TRUE(found) << "no icon " << icon;
}

// The README a user of the installed program reads: no word of building.
void expect_installed_readme(const fs::path& prefix) {
  const std::string readme = slurp(prefix / "share/doc/marlo/README.md");
  for (const char* word : {"marlo --window", "marlo ports", "~/.config/marlo/marlo.ini", "marlo --recover",
                           "/usr/share/doc/marlo/99-marlo-cable.rules"})
    EXPECT_NE(readme.find(word), std::string::npos) << word;
  for (const char* word : {"./run.sh", "./test.sh", "build/", "cmake", "setup.sh"})
    EXPECT_EQ(readme.find(word), std::string::npos) << word;
}

// The programs under prefix, run as a user would, in fresh homes.
void expect_programs_work(const fs::path& prefix) {
  expect_desktop_entry(prefix);
  expect_installed_readme(prefix);
  const std::string marlo = (prefix / "bin/marlo").string();
  const std::string sim = (prefix / "bin/marlo-radio-sim").string();
  int status = -1;
  EXPECT_EQ(run(quote(marlo) + " --version", &status), "marlo " MARLO_VERSION "\n");
  EXPECT_EQ(status, 0);

  std::string err;
  std::string info = run(quote(marlo) + " info " + quote(kSource + "/tests/print/data/FLEET7.F14"), &status, &err);
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(info.find("model      Full 160ch"), std::string::npos) << info;

  std::string help = run(quote(sim) + " --help", &status, &err);
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(help.find("A radio for marlo to talk to"), std::string::npos) << help;

  // The help file is the installed one, found with no option ...
  help = run(quote(marlo) + " --help", &status);
  EXPECT_NE(help.find("--help-install FILE=" + (prefix / "share/marlo/MARLO.HLP").string() + "\n"), std::string::npos)
      << help;

  // ... and the first start in a fresh home puts it on drive A:. Without a
  // terminal the program ends after that, before its screen.
  {
    Fresh f;
    run("cd " + quote(f.cwd.string()) + " && env -i HOME=" + quote(f.home.string()) + " PATH=/usr/bin:/bin " +
            quote(marlo) + " </dev/null",
        &status, &err);
    EXPECT_EQ(status, 1) << err;
    const fs::path copied = f.home / ".local/share/marlo/A/MARLO/MARLO.HLP";
    ASSERT_TRUE(fs::exists(copied)) << err;
    EXPECT_EQ(slurp(copied), slurp(prefix / "share/marlo/MARLO.HLP"));
  }

  // F1 on the channel screen shows its topic.
  if (!have_tmux()) return;
  Fresh f;
  Tmux t(f, "install");
  ASSERT_TRUE(t.start_shell()) << t.errors();
  t.keys(quote(marlo) + " Enter");
  ASSERT_TRUE(t.wait_for("Hit any key to start.")) << t.screen();
  ASSERT_TRUE(t.pass_title("Alt:Goto Menu")) << t.screen();
  EXPECT_TRUE(fs::exists(f.home / ".local/share/marlo/A/MARLO/MARLO.HLP"));
  t.keys("F1");
  EXPECT_TRUE(t.wait_for("< The channel screen >")) << t.screen();
  EXPECT_EQ(t.screen().find("Help file not found."), std::string::npos);
  t.keys("Escape");
  ASSERT_TRUE(t.wait_gone("< The channel screen >")) << t.screen();
  t.keys("F12");
  EXPECT_TRUE(t.exit_program()) << t.screen();
}

TEST(Install, BuildTreeHasItsHelpBesideTheProgram) {
  const fs::path app = fs::path(MARLO_BINARY).parent_path();
  EXPECT_EQ(slurp(app / "../share/marlo/MARLO.HLP"), slurp(kSource + "/data/MARLO.HLP"));
  int status = -1;
  std::string help = run(quote(MARLO_BINARY) + " --help", &status);
  const std::string beside = (app.parent_path() / "share/marlo/MARLO.HLP").string();
  EXPECT_NE(help.find("--help-install FILE=" + beside + "\n"), std::string::npos) << help;
}

TEST(Install, DestdirStagingRoot) {
  Fresh f;
  const fs::path root = f.work / "root";
  std::string err;
  int status = -1;
  std::string out = run("DESTDIR=" + quote(root.string()) + " cmake --install " + quote(kBuild) +
                            " --prefix /usr/local",
                        &status, &err);
  ASSERT_EQ(status, 0) << out << err;
  // Nothing outside the prefix.
  for (const auto& e : fs::directory_iterator(root)) EXPECT_EQ(e.path().filename(), "usr");
  const fs::path prefix = root / "usr/local";
  expect_files(files_under(prefix), "cmake --install");
  expect_programs_work(prefix);
}

std::string trim_end(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(Install, DebianPackage) {
  Fresh f;
  const fs::path out_dir = f.work / "package";
  std::string err;
  int status = -1;
  std::string out = run("cd " + quote(kBuild) + " && cpack -G DEB -B " + quote(out_dir.string()), &status, &err);
  ASSERT_EQ(status, 0) << out << err;
  const std::string arch = trim_end(run("dpkg --print-architecture"));
  const fs::path deb = out_dir / ("marlo_" MARLO_VERSION "_" + arch + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << out << err;
  const std::string d = quote(deb.string());

  EXPECT_EQ(trim_end(run("dpkg-deb -f " + d + " Package")), "marlo");
  EXPECT_EQ(trim_end(run("dpkg-deb -f " + d + " Version")), MARLO_VERSION);
  // Depends from the programs' shared libraries; the window's libraries and
  // its font are recommended only, so a terminal-only install has no display
  // stack.
  const std::string depends = run("dpkg-deb -f " + d + " Depends");
  for (const char* lib : {"libc6 (>=", "libstdc++6 (>=", "libncursesw6 (>="})
    EXPECT_NE(depends.find(lib), std::string::npos) << depends;
  for (const char* lib : {"libsdl2", "fonts-pc"}) EXPECT_EQ(depends.find(lib), std::string::npos) << depends;
  const std::string recommends = run("dpkg-deb -f " + d + " Recommends");
  for (const char* lib : {"libsdl2-2.0-0 (>=", "libsdl2-ttf-2.0-0 (>=", "fonts-pc"})
    EXPECT_NE(recommends.find(lib), std::string::npos) << recommends;
  const std::string description = run("dpkg-deb -f " + d + " Description");
  EXPECT_GT(std::count(description.begin(), description.end(), '\n'), 3) << "a short and a long description";
  // No maintainer scripts: installing and removing the package runs nothing,
  // so the user's files (drive A:, the settings, the backups) stay as they are.
  EXPECT_EQ(run("dpkg-deb --ctrl-tarfile " + d + " | tar -t | sort"), "./control\n./md5sums\n");

  // Every entry owned by root, folders 0755, files 0644 but the programs.
  std::set<std::string> listed;
  std::istringstream listing(run("dpkg-deb -c " + d, &status));
  EXPECT_EQ(status, 0);
  const std::regex entry(R"(^([dl-])([rwx-]{9}) root/root +\d+ \S+ \S+ \./(.*)$)");
  for (std::string line; std::getline(listing, line);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    const std::string path = m[3];
    if (m[1] == "d") {
      EXPECT_EQ(m[2], "rwxr-xr-x") << line;
      continue;
    }
    ASSERT_EQ(path.rfind("usr/", 0), 0u) << line;
    listed.insert(path.substr(4));
    const bool program = path.rfind("usr/bin/", 0) == 0;
    EXPECT_EQ(m[2], program ? "rwxr-xr-x" : "rw-r--r--") << line;
  }
  expect_files(listed, "dpkg-deb -c");

  const fs::path root = f.work / "root";
  run("dpkg-deb -x " + d + " " + quote(root.string()), &status, &err);
  ASSERT_EQ(status, 0) << err;
  expect_files(files_under(root / "usr"), "dpkg-deb -x");
  expect_programs_work(root / "usr");
  // The change log's latest entry is this version.
  EXPECT_EQ(run("gzip -dc " + quote((root / "usr/share/doc/marlo/changelog.gz").string()) + " | head -n 1")
                .rfind("marlo (" MARLO_VERSION ") ", 0),
            0u);

  // Installed with dpkg into a root of its own, started once (drive A: is
  // made in the home), then purged: the user's files stay, the package's go.
  {
    Fresh sys;
    const fs::path admin = sys.work / "var/lib/dpkg";
    fs::create_directories(admin / "info");
    fs::create_directories(admin / "updates");
    std::ofstream(admin / "status").flush();
    const std::string dpkg = "PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg --root=" + quote(sys.work.string()) +
                             " --force-not-root --force-depends --log=/dev/null ";
    run(dpkg + "-i " + d, &status, &err);
    ASSERT_EQ(status, 0) << err;
    run("cd " + quote(sys.cwd.string()) + " && env -i HOME=" + quote(sys.home.string()) + " " +
            quote((sys.work / "usr/bin/marlo").string()) + " </dev/null",
        &status, &err);
    const fs::path data = sys.home / ".local/share/marlo/A/MARLO/DATA/FLEET7.F14";
    ASSERT_TRUE(fs::exists(data.parent_path())) << err;
    fs::copy_file(kSource + "/tests/print/data/FLEET7.F14", data);
    fs::create_directories(sys.home / ".config/marlo");
    std::ofstream(sys.home / ".config/marlo/marlo.ini") << "com1 = /dev/ttyUSB0\n";
    run(dpkg + "--purge marlo", &status, &err);
    ASSERT_EQ(status, 0) << err;
    EXPECT_FALSE(fs::exists(sys.work / "usr/bin/marlo"));
    EXPECT_FALSE(fs::exists(sys.work / "usr/share/marlo"));
    EXPECT_EQ(slurp(data), slurp(kSource + "/tests/print/data/FLEET7.F14"));
    EXPECT_TRUE(fs::exists(sys.home / ".local/share/marlo/A/MARLO/MARLO.HLP"));
    EXPECT_EQ(slurp(sys.home / ".config/marlo/marlo.ini"), "com1 = /dev/ttyUSB0\n");
  }

  // lintian: no error, and no warning but the missing manual pages while the
  // build makes none.
  std::string tags = MARLO_MANPAGES_BUILT ? "" : " --suppress-tags no-manual-page";
  std::string lintian = run("lintian --fail-on error,warning" + tags + " " + d, &status, &err);
  EXPECT_EQ(status, 0) << lintian << err;
  std::cout << "lintian:\n" << lintian << err;
}

}  // namespace
}  // namespace marlo::e2e
