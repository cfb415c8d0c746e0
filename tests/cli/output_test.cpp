// Where the commands' output goes: a standard output that cannot take it
// (a full device, a closed pipe) is an error said, with an exit status of
// its own; a read that cannot be saved keeps the radio's image and says
// where; a device or a pipe given as the output is written as it is; a
// file saved through a link keeps the link and the file's mode.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "cli_support.h"
#include "link/link_support.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(temp_path("x")).parent_path().string() + "/output";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The backups and recovery files beside the folder, which then holds
    // only what the commands were told to write.
    state_ = dir_ + "-state";
    fs::remove_all(state_);
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    put(p("set.toml"), sample_text);
    ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
    set_ = slurp(p("SET.F14"));
    put(p("set.csv"), run_marlo({"export-csv", p("SET.F14")}).out);
  }
  std::string p(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_, state_, set_;
};

// The built marlo with its standard output on fd (and an empty standard
// input).
Ran run_onto(const std::vector<std::string>& args, int fd) {
  const std::string none;
  return run_marlo(args, &none, fd);
}

// The names in a folder.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The one file of a folder, "" when it holds none or several.
std::string only_file_in(const std::string& dir) {
  std::error_code ec;
  std::string found;
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir, ec)) found = e.path().string(), ++count;
  return count == 1 ? found : std::string();
}

// Everything written into a fifo while a command runs. The fifo has its
// reader before the command starts, so the command's open never waits;
// finish, once the command has ended, takes what is left.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] {
      bool writer_may_come = true;
      for (;;) {
        pollfd fds[2] = {{writer_may_come ? fd_ : -1, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return;
        }
        if (fds[0].revents && !take()) writer_may_come = false;  // the writer has closed it
        if (fds[1].revents) break;
      }
      take();
    });
  }
  ~FifoReader() {
    if (thread_.joinable()) finish();
    for (int fd : {fd_, stop_[0], stop_[1]})
      if (fd >= 0) ::close(fd);
  }
  std::string finish() {
    if (thread_.joinable()) {
      const char stop = 1;
      (void)!::write(stop_[1], &stop, 1);
      thread_.join();
    }
    return got_;
  }

 private:
  // Reads what the fifo holds; false when its writer has closed it.
  bool take() {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) got_.append(buf, static_cast<size_t>(n));
      else if (n < 0 && errno == EINTR) continue;
      else return n < 0;  // EAGAIN: open and empty; 0: closed
    }
  }
  int fd_ = -1, stop_[2] = {-1, -1};
  std::string got_;
  std::thread thread_;
};

// Every command that writes standard output, with it on a device that is
// always full and on a pipe whose reader has gone: the reason on stderr and
// exit status 4, whatever the command would have ended with (diff: 1).
TEST_F(Output, AStandardOutputThatCannotBeWrittenIsSaidWithAStatusOfItsOwn) {
  put(p("b.toml"), std::string(sample_text) + "[[channel]]\nchannel = \"2/1\"\nreceive = \"452.0\"\n");
  ASSERT_EQ(run_marlo({"import", p("b.toml"), "-o", p("B.F14")}).status, 0);
  SimProcess sim({"--image", p("SET.F14")});
  const std::vector<std::vector<std::string>> commands = {
      {"info", p("SET.F14")},
      {"info", "--json", p("SET.F14")},
      {"diff", p("SET.F14"), p("B.F14")},
      {"export", p("SET.F14")},
      {"export-csv", p("SET.F14")},
      {"export-csv", "--format", "chirp", p("SET.F14")},
      {"report", p("SET.F14")},
      {"import", p("set.toml"), "-o", "-"},
      {"import-csv", p("set.csv"), p("SET.F14"), "-o", "-"},
      {"completion", "bash"},
      {"read", "--port", sim.device(), "-o", "-"},
      {"--help"},
  };
  for (bool full : {true, false}) {
    for (const auto& args : commands) {
      int fd = -1, pipe_ends[2] = {-1, -1};
      if (full) {
        fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      } else {
        ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
        ::close(pipe_ends[0]);
        fd = pipe_ends[1];
      }
      ASSERT_GE(fd, 0);
      const Ran r = run_onto(args, fd);
      ::close(fd);
      const std::string why = full ? "No space left on device" : "Broken pipe";
      EXPECT_EQ(r.status, 4) << args[0] << " " << why << ": " << r.err;
      EXPECT_NE(r.err.find("marlo: standard output: " + why + "\n"), std::string::npos) << args[0] << ": " << r.err;
    }
  }
  EXPECT_EQ(slurp(p("SET.F14")), set_);
}

// A read whose data file cannot be written: the image is in the backup
// copy, or, with backups off, in the recovery folder, and the message says
// which file holds it, also with --quiet.
TEST_F(Output, AReadThatCannotBeSavedKeepsTheImageAndSaysWhere) {
  SimProcess sim({"--image", p("SET.F14")});
  struct Case {
    const char* what;
    std::string output;  // -o
    bool backups;
    std::string reason;
  } cases[] = {
      {"standard output full, backups on", "-", true, "standard output: No space left on device"},
      {"no such folder, backups off", p("none/R"), false, p("none/R.F14") + ": No such file or directory"},
      {"the full device as the file, backups on", "/dev/full", true, "/dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(state_);
    std::vector<std::string> args;
    if (!c.backups) args = {"--backup-dir", ""};
    args.insert(args.end(), {"read", "-q", "--port", sim.device(), "-o", c.output});
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    const Ran r = c.output == "-" ? run_onto(args, full) : run_marlo(args);
    ::close(full);
    EXPECT_EQ(r.status, 4) << r.err;
    const std::string kept = only_file_in(state_ + (c.backups ? "/marlo/backups" : "/marlo/recovery"));
    ASSERT_NE(kept, "") << r.err;
    EXPECT_EQ(slurp(kept), set_);
    EXPECT_NE(r.err.find("marlo: " + sim.device() + ": not saved: " + c.reason + "; the image read is kept in " +
                         kept + "\n"),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(fs::exists(p("none")));
}

// A trace that cannot be written whole (on a full device, into a folder
// that is not there, a FIFO without a reader) does not stop the exchange,
// but the command says so and ends with status 4. The write reaches the
// empty radio all the same, as the read after it shows.
TEST_F(Output, ATraceThatCannotBeWrittenIsSaid) {
  SimProcess sim({});
  struct Case {
    std::vector<std::string> args;
    std::string trace, message;
  } cases[] = {
      {{"write", "--force", p("SET.F14")}, "/dev/full",
       "trace /dev/full: No space left on device: the trace is incomplete"},
      {{"verify", p("SET.F14")}, "/dev/full", "trace /dev/full: No space left on device: the trace is incomplete"},
      {{"read", "-o", p("R")}, p("none/t.txt"), "no trace: " + p("none/t.txt") + " cannot be opened"},
      // A FIFO that no program reads is not waited for.
      {{"verify", p("SET.F14")}, p("fifo"), "no trace: " + p("fifo") + " cannot be opened"},
  };
  ASSERT_EQ(::mkfifo(p("fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "--port", sim.device(), "--trace", c.trace});
    const Ran r = run_marlo(args);
    EXPECT_EQ(r.status, 4) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.err, "marlo: " + sim.device() + ": " + c.message + "\n") << c.args[0];
  }
  EXPECT_EQ(slurp(p("R.F14")), set_);
}

// A fifo given as the output gets the bytes, and no file takes its place
// or stands beside it with the extension; so do /dev/null and /dev/stdout,
// and /dev stays as it was.
TEST_F(Output, ADeviceOrAPipeGivenAsTheOutputIsWrittenAsItIs) {
  SimProcess sim({"--image", p("SET.F14")});
  const std::string fifo = p("OUT");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = run_marlo({"export", p("SET.F14")}).out;
  struct Case {
    std::vector<std::string> args;
    std::string bytes;
  } cases[] = {
      {{"import", p("set.toml"), "-o", fifo}, set_},
      {{"import-csv", p("set.csv"), p("SET.F14"), "-o", fifo}, set_},
      {{"read", "--port", sim.device(), "-q", "-o", fifo}, set_},
      {{"export", p("SET.F14"), "-o", fifo}, text},
  };
  const std::set<std::string> before = names_in(dir_);
  for (const Case& c : cases) {
    FifoReader reader(fifo);
    const Ran r = run_marlo(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(reader.finish(), c.bytes) << c.args[0];
    EXPECT_EQ(names_in(dir_), before) << c.args[0];
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }

  // Only the names a file beside these devices would have: other programs
  // may come and go in /dev meanwhile.
  auto beside = [] {
    std::set<std::string> names;
    for (const std::string& name : names_in("/dev"))
      if (name.starts_with("null") || name.starts_with("stdout")) names.insert(name);
    return names;
  };
  const std::set<std::string> dev = beside();
  for (const std::string out : {"/dev/null", "/dev/stdout"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", p("set.toml"), "-o", out},
          {"import-csv", p("set.csv"), p("SET.F14"), "-o", out},
          {"read", "--port", sim.device(), "-q", "-o", out}}) {
      const Ran r = run_marlo(args);
      EXPECT_EQ(r.status, 0) << args[0] << " -o " << out << ": " << r.err;
      EXPECT_EQ(r.out, out == "/dev/stdout" ? set_ : "") << args[0] << " -o " << out;
    }
  }
  const std::set<std::string> after = beside();
  EXPECT_EQ(after, dev);
  // What an older marlo made there is not left behind.
  for (const std::string& name : after)
    if (!dev.contains(name) && (name.starts_with("null.") || name.starts_with("stdout.")) &&
        fs::is_regular_file(fs::symlink_status("/dev/" + name)))
      fs::remove("/dev/" + name);
}

// A name of standard output (/dev/stdout, /dev/fd/1) while standard output
// is a file the shell opened (marlo ... -o /dev/stdout > OUT.F14): that file
// gets the data, and no file with the extension is made beside the name.
TEST_F(Output, StandardOutputByNameOntoAFileIsThatFile) {
  SimProcess sim({"--image", p("SET.F14")});
  const std::string out = p("OUT.F14");
  const std::vector<std::vector<std::string>> commands = {
      {"import", p("set.toml")},
      {"import-csv", p("set.csv"), p("SET.F14")},
      {"read", "--port", sim.device(), "-q"},
  };
  auto beside = [] {
    std::set<std::string> names;
    for (const std::string& name : names_in("/dev"))
      if (name.starts_with("stdout.") || name.starts_with("fd.")) names.insert(name);
    return names;
  };
  const std::set<std::string> dev = beside();
  for (const std::string name : {"/dev/stdout", "/dev/fd/1"}) {
    for (std::vector<std::string> args : commands) {
      args.insert(args.end(), {"-o", name});
      fs::remove(out);
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      const Ran r = run_onto(args, fd);
      ::close(fd);
      EXPECT_EQ(r.status, 0) << args[0] << " -o " << name << ": " << r.err;
      EXPECT_EQ(first_difference(slurp(out), set_), "") << args[0] << " -o " << name;
    }
  }
  const std::set<std::string> after = beside();
  EXPECT_EQ(after, dev);
  for (const std::string& name : after)
    if (!dev.contains(name) && fs::is_regular_file(fs::symlink_status("/dev/" + name))) fs::remove("/dev/" + name);
}

// A data file is never written to a terminal, also when -o names one: a
// link in the folder to a pseudo-terminal is refused and nothing is made.
TEST_F(Output, ADataFileForATerminalIsRefused) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string tty = p("TTY");
  fs::create_symlink(ttyname(slave), tty);
  const Ran r = run_marlo({"import", p("set.toml"), "-o", tty});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "marlo: " + tty + ": is a terminal: a data file goes to a pipe, a redirection or -o FILE\n");
  EXPECT_FALSE(fs::exists(p("TTY.F14")));
  EXPECT_TRUE(fs::is_symlink(tty));
  ::close(slave);
  ::close(master);
}

// Every command's -o given a link: the file it names gets the output, keeps
// its mode, and the link stays a link.
TEST_F(Output, AnOutputThroughALinkGoesIntoTheFileItNamesWithItsMode) {
  fs::create_directories(p("real"));
  const std::string text = run_marlo({"export", p("SET.F14")}).out;
  struct Case {
    std::vector<std::string> args;  // -o follows
    std::string name;               // of the link and of the file
    std::string bytes;
  } cases[] = {
      {{"import", p("set.toml")}, "I.F14", set_},
      {{"import-csv", p("set.csv"), p("SET.F14")}, "C.F14", set_},
      {{"export", p("SET.F14")}, "E.toml", text},
      {{"export-csv", p("SET.F14")}, "E.csv", slurp(p("set.csv"))},
  };
  for (const Case& c : cases) {
    const std::string file = p("real/" + c.name), link = p(c.name);
    put(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/" + c.name, link);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", link});
    const Ran r = run_marlo(args);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(slurp(file), c.bytes) << c.name;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << c.name;
  }
  EXPECT_EQ(names_in(p("real")), (std::set<std::string>{"C.F14", "E.csv", "E.toml", "I.F14"}));
}

}  // namespace
}  // namespace marlo::test
