// Input as a hostile world hands it over: a FIFO, a device or a huge sparse
// file where a file is meant, a value of a megabyte in a file, and a report
// with form feeds sent to a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"

extern char** environ;

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// More than the program ever needs for these runs, ASan's too: a run that
// passes it is reading what it should have refused.
constexpr long memory_most_kb = 256 * 1024;

// How a watched run ended.
struct Watched {
  bool ended = false;     // by itself, within the bound
  bool too_big = false;   // stopped: it took more than memory_most_kb
  int status = -1;        // its exit status when it ended
  long max_rss_kb = 0;    // the most memory it held (getrusage of the child)
  std::string err;
};

long rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs the built marlo with args and the environment changed by env, its
// standard input from stdin_path, and waits for it to end: for up to a
// minute, a generous bound for a run that refuses at once. A run that keeps
// reading is stopped (not waited for) once it holds more than
// memory_most_kb, so a fault never fills the machine's memory.
Watched run_watched(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                    const std::string& stdin_path = "/dev/null") {
  Watched w;
  std::vector<std::string> words{MARLO_BIN};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (!env.count(v.substr(0, v.find('=')))) vars.push_back(v);
  }
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return w;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, stdin_path.c_str(), O_RDONLY | O_NONBLOCK, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, MARLO_BIN, &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(err[1]);
  if (rc != 0) {
    ::close(err[0]);
    w.err = "could not start";
    return w;
  }
  int status = 0;
  rusage ru{};
  bool reaped = false;
  for (int i = 0; i < 6000 && !reaped; ++i) {
    pollfd p{err[0], POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      char buf[4096];
      const ssize_t n = ::read(err[0], buf, sizeof buf);
      if (n > 0) w.err.append(buf, static_cast<size_t>(n));
    }
    if (::wait4(pid, &status, WNOHANG, &ru) == pid) {
      reaped = true;
      w.ended = true;
    } else if (rss_kb(pid) > memory_most_kb) {
      w.too_big = true;
      break;
    }
  }
  if (!reaped) {
    ::kill(pid, SIGKILL);
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
  }
  for (;;) {
    char buf[4096];
    const ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    w.err.append(buf, static_cast<size_t>(n));
  }
  ::close(err[0]);
  w.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  w.max_rss_kb = ru.ru_maxrss;
  return w;
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marlo-hostile-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(p("home/.config/marlo"));
    env_ = {{"HOME", p("home")}, {"XDG_CONFIG_HOME", p("home/.config")}, {"XDG_STATE_HOME", p("home/state")}};
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string p(const std::string& name) const { return dir_ + "/" + name; }
  std::string ini() const { return p("home/.config/marlo/marlo.ini"); }
  // A file of size bytes that takes no room on the disk: head, then zeros.
  void sparse(const std::string& path, off_t size, const std::string& head = "") {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size())) << path;
    ASSERT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
  }
  void fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

  std::string dir_;
  std::map<std::string, std::string> env_;
};

// marlo.ini, the font, a data file and a text, each as a FIFO, a device or
// a huge sparse file: refused at once with the file's name and what it is,
// in little memory; standard input of a command read no further than the
// bound of what it takes.
TEST_F(HostileInput, AFileThatIsNoRegularFileOrIsHugeIsRefusedUnread) {
  constexpr off_t gigabyte = off_t{1} << 30;
  struct Case {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> args;
    std::string says;
    std::string stdin_path = "/dev/null";
    std::map<std::string, std::string> env = {};
  };
  const std::vector<std::string> info = {"info", p("NONE.F14")};
  const std::map<std::string, std::string> no_display = {{"DISPLAY", ":9876"}, {"WAYLAND_DISPLAY", ""}};
  const Case cases[] = {
      {"marlo.ini a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", ini()); }, info,
       ini() + ": is a character device, not a regular file"},
      {"marlo.ini a FIFO, a command", [&] { fifo(ini()); }, info, ini() + ": is a FIFO, not a regular file"},
      {"marlo.ini a FIFO, the full screen", [&] { fifo(ini()); }, {}, ini() + ": is a FIFO, not a regular file"},
      {"marlo.ini 1 GB of zero bytes", [&] { sparse(ini(), gigabyte); }, info,
       ini() + ": larger than 1048576 bytes: not a settings file"},
      {"--config a directory", [&] {}, {"--config", p("home"), "ports"}, p("home") + ": is a directory"},
      {"the font a FIFO", [&] { fifo(p("vga.psf")); }, {"--window", "--font", p("vga.psf")},
       p("vga.psf") + ": is a FIFO, not a regular file", "/dev/null", no_display},
      {"the font 4 GB", [&] { sparse(p("vga.psf"), 4 * gigabyte, "\x72\xb5\x4a\x86"); },
       {"--window", "--font", p("vga.psf")}, p("vga.psf") + ": larger than 33554432 bytes", "/dev/null", no_display},
      {"a data file a FIFO", [&] { fifo(p("FIFO.F14")); }, {"info", p("FIFO.F14")},
       p("FIFO.F14") + ": is a FIFO, not a regular file"},
      {"a data file 4 GB", [&] { sparse(p("HUGE.F14"), 4 * gigabyte); }, {"info", p("HUGE.F14")},
       p("HUGE.F14") + ": larger than a radio's 4096 bytes: not a data file"},
      {"a text a FIFO", [&] { fifo(p("fifo.toml")); }, {"import", p("fifo.toml"), "-o", p("OUT")},
       p("fifo.toml") + ": is a FIFO, not a regular file"},
      {"a text 4 GB", [&] { sparse(p("huge.toml"), 4 * gigabyte); }, {"import", p("huge.toml"), "-o", p("OUT")},
       p("huge.toml") + ": larger than 4194304 bytes"},
      {"a CSV a FIFO", [&] { fifo(p("fifo.csv")); }, {"import-csv", p("fifo.csv"), p("NONE.F14"), "-o", p("OUT.F14")},
       p("fifo.csv") + ": is a FIFO, not a regular file"},
      {"a text on standard input from /dev/zero", [&] {}, {"import", "-", "-o", p("OUT")},
       "standard input: larger than 4194304 bytes", "/dev/zero"},
      {"a text on standard input from a file of 4 GB", [&] { sparse(p("in.toml"), 4 * gigabyte); },
       {"import", "-", "-o", p("OUT")}, "standard input: larger than 4194304 bytes", p("in.toml")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* made : {"home/.config/marlo/marlo.ini", "vga.psf"}) fs::remove(p(made));
    c.make();
    std::map<std::string, std::string> env = env_;
    for (const auto& [k, v] : c.env) env[k] = v;
    const Watched w = run_watched(c.args, env, c.stdin_path);
    if (w.too_big || !w.ended) {
      ADD_FAILURE() << (w.too_big ? "stopped at more than 256 MB; " : "still running after a minute; ") << w.err;
      continue;
    }
    EXPECT_EQ(w.status, 2) << w.err;
    EXPECT_EQ(w.err, "marlo: " + c.says + "\n");
    EXPECT_LT(w.max_rss_kb, memory_most_kb);
    EXPECT_FALSE(fs::exists(p("OUT.toml")) || fs::exists(p("OUT.F14")));
  }
}

// A value of a megabyte, in the settings file, a text or a CSV, is quoted
// by its first 40 bytes and "...": the message stays one short line.
TEST_F(HostileInput, AMessageQuotesAShortPieceOfAHugeValue) {
  const std::string huge(1000000, 'K');
  const std::string piece = std::string(40, 'K') + "...";
  put(p("set.toml"), sample_text);
  ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
  const Ran csv = run_marlo({"export-csv", p("SET.F14")});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::string key_text = sample_text;
  key_text.insert(key_text.find("[[channel]]") + 12, huge + " = \"1\"\n");
  std::string cell_csv = csv.out;
  cell_csv.replace(cell_csv.find("DISPATCH"), 8, huge);
  struct Case {
    const char* name;
    std::string file, content;
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {"a setting's name", ini(), huge + " = 1\n", {"info", p("SET.F14")},
       ini() + ": unknown setting '" + piece + "'"},
      {"a setting's value", ini(), "window = " + huge + "\n", {"info", p("SET.F14")},
       ini() + ": Could not convert: --window = " + piece},
      {"a device's path", ini(), "com1 = " + huge + "\n", {"verify", p("SET.F14")},
       ini() + ": com1: a path of 1000000 bytes, longer than any"},
      {"a key of a text", p("key.toml"), key_text, {"import", p("key.toml"), "-o", p("OUT")},
       p("key.toml") + ": line "},
      {"a cell of a CSV", p("cell.csv"), cell_csv, {"import-csv", p("cell.csv"), p("SET.F14"), "-o", p("OUT.F14")},
       p("cell.csv") + ": row 2, column name (2): \"" + piece + "\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.file, c.content);
    const Watched w = run_watched(c.args, env_);
    ASSERT_TRUE(w.ended) << w.err;
    EXPECT_EQ(w.status, 2) << w.err.substr(0, 200);
    EXPECT_EQ(w.err.rfind("marlo: " + c.says, 0), 0u) << w.err.substr(0, 200);
    EXPECT_NE(w.err.find(piece), std::string::npos) << w.err.substr(0, 200);
    EXPECT_LT(w.err.size(), 200u) << w.err.substr(0, 200);
    fs::remove(c.file);
  }
}

// The report's pages end in form feeds: the bytes a printer or a file gets,
// and on a terminal \x0c like every other control byte, which would clear
// the screen or scroll the report away.
TEST_F(HostileInput, AReportShowsItsFormFeedsEscapedOnATerminalOnly) {
  put(p("set.toml"), sample_text);
  ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
  const Ran piped = run_marlo({"report", p("SET.F14")});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(std::count(piped.out.begin(), piped.out.end(), '\f'), 2) << piped.out;
  EXPECT_EQ(piped.out.find("\\x0c"), std::string::npos);

  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The terminal is read while the report is written: its buffer is small.
  std::string shown;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (;;) {
      pollfd p{master, POLLIN, 0};
      const int ready = ::poll(&p, 1, done ? 0 : 20);
      if (ready <= 0) {
        if (done) return;
        continue;
      }
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      shown.append(buf, static_cast<size_t>(n));
    }
  });
  const Ran on_terminal = run_marlo({"report", p("SET.F14")}, nullptr, slave);
  done = true;
  reader.join();
  ::close(slave);
  ::close(master);
  EXPECT_EQ(on_terminal.status, 0) << on_terminal.err;
  EXPECT_EQ(shown.find('\f'), std::string::npos) << shown;
  size_t escaped = 0;
  for (size_t at = shown.find("\\x0c"); at != std::string::npos; at = shown.find("\\x0c", at + 1)) ++escaped;
  EXPECT_EQ(escaped, 2u) << shown;
  EXPECT_NE(shown.find("Channel Information"), std::string::npos) << shown;
}

// What a terminal shows of a run with args whose standard output (and
// input) is the terminal.
std::string shown_on_terminal(std::vector<std::string> args, const std::string& tty_mark, Ran& ran) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  for (std::string& a : args)
    if (a == tty_mark) a = ttyname(slave);
  std::string shown;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (;;) {
      pollfd p{master, POLLIN, 0};
      const int ready = ::poll(&p, 1, done ? 0 : 20);
      if (ready <= 0) {
        if (done) return;
        continue;
      }
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      shown.append(buf, static_cast<size_t>(n));
    }
  });
  ran = run_marlo(args, nullptr, slave);
  done = true;
  reader.join();
  ::close(slave);
  ::close(master);
  return shown;
}

// A terminal named as the output (its device, or /dev/stdout while standard
// output is one) is shown the report as standard output shows it: the form
// feeds and a message's escape sequence escaped, never sent raw.
TEST_F(HostileInput, AReportToATerminalByNameIsShownEscaped) {
  put(p("set.toml"), std::string(sample_text) + "text = \"HELLO FLEET\"\n");
  ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
  // The message as the memory map may leave it: an escape where a letter was.
  std::string set = slurp(p("SET.F14"));
  const size_t at = set.find("HELLO FLEET");
  ASSERT_NE(at, std::string::npos);
  set[at + 5] = '\x1b';
  put(p("ESC.F14"), set);
  for (const std::string out : {"TTY", "/dev/stdout"}) {
    SCOPED_TRACE(out);
    Ran ran;
    const std::string shown = shown_on_terminal({"report", p("ESC.F14"), "-o", out}, "TTY", ran);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(shown.find('\f'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_NE(shown.find("HELLO\\x1bFLEET"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\\x0c"), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace marlo::test
