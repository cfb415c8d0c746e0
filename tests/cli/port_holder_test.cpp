// Other programs at the radio's port: one that merely holds it open is
// refused before a byte, a killed marlo leaves nothing behind for the next
// one, a device the user may not open gets advice that fits it, and a write
// broken off says the radio is half written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "link/link_support.h"
#include "platform/serial/ports.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The open files of process pid that are device, found here by the test's
// own look at /proc.
int fds_on(int pid, const std::string& device) {
  struct stat dev {};
  if (::stat(device.c_str(), &dev) != 0) return -1;
  int n = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    struct stat st {};
    if (::stat(fd.path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == dev.st_rdev) ++n;
  }
  return n;
}

// setpriv's way to run a command as the ordinary user nobody.
const std::vector<std::string> as_nobody{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

std::vector<std::string> then(std::vector<std::string> runner, const std::vector<std::string>& command) {
  runner.insert(runner.end(), command.begin(), command.end());
  return runner;
}

// A test directory with the sample set as SET.F14, readable by every user,
// and a home that every user may write, which marlo takes for its own.
struct Place {
  std::string dir;
  std::string set;
  Place() {
    dir = fs::path(temp_path("x")).parent_path().string();
    const std::string home = dir + "/home";
    fs::create_directories(home);
    fs::permissions(home, fs::perms::all);
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) setenv(v, home.c_str(), 1);
    put(p("set.toml"), sample_text);
    EXPECT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
    set = p("SET.F14");
    fs::permissions(set, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  }
  std::string p(const std::string& name) const { return dir + "/" + name; }
};

TEST(PortHolder, AProgramHoldingThePortOpenIsRefusedBeforeAByte) {
  Place at;
  SimProcess sim({"--verbose", "--image", at.set});
  ASSERT_FALSE(sim.device().empty());
  EXPECT_EQ(fds_on(sim.pid(), sim.device()), 0) << "the simulator holds only its own side";
  // The same device under another name, as a udev rule gives one.
  fs::create_symlink(sim.device(), at.p("cable"));
  {
    Holder holder(sim.device());
    ASSERT_GT(holder.pid(), 0);
    for (const std::string& port : {sim.device(), at.p("cable")}) {
      for (const std::string cmd : {"read", "write", "verify"}) {
        SCOPED_TRACE(cmd + " " + port);
        const std::string trace = at.p(cmd + ".trace");
        std::vector<std::string> args{"--trace", trace, cmd};
        if (cmd != "read") args.push_back(at.set);
        args.insert(args.end(), {"--port", port});
        if (cmd == "read") args.insert(args.end(), {"-o", at.p("READ")});
        if (cmd == "write") args.push_back("--force");
        const std::string busy = "busy: sleep (pid " + std::to_string(holder.pid()) + ") is using " + port;
        Ran r = run_marlo(args);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.err.find("marlo: " + port + ": " + busy), std::string::npos) << r.err;
        EXPECT_NE(read_text(trace).find(busy), std::string::npos) << read_text(trace);
      }
    }
    EXPECT_TRUE(sim.received().empty()) << "not a byte on the line";
    EXPECT_FALSE(fs::exists(at.p("READ.F14")));
  }
  // Once the other program has ended the port is free.
  Ran r = run_marlo({"read", "--port", at.p("cable"), "-o", at.p("READ")});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(read_file(at.p("READ.F14")), read_file(at.set));
  EXPECT_EQ(fds_on(sim.pid(), sim.device()), 0) << "nor after marlo has used it";
}

// A port given twice, by one name or by two, is a mistake of the command
// line: refused before a byte, rather than one job finding the other
// holding the port and blaming "another program".
TEST(PortHolder, APortGivenTwiceIsRefusedBeforeAByte) {
  Place at;
  SimProcess sim({"--verbose", "--image", at.set});
  ASSERT_FALSE(sim.device().empty());
  fs::create_symlink(sim.device(), at.p("cable"));
  fs::create_directories(at.p("READ"));  // several ports: -o names a folder
  const struct {
    std::string second, says;
  } cases[] = {
      {sim.device(), "--port " + sim.device() + ": given twice: each port is done once"},
      {at.p("cable"), "--port " + at.p("cable") + ": the same port as " + sim.device() + ": each port is done once"},
  };
  for (const auto& c : cases) {
    for (const std::string cmd : {"read", "write", "verify"}) {
      SCOPED_TRACE(cmd + " " + c.second);
      std::vector<std::string> args{cmd};
      if (cmd != "read") args.push_back(at.set);
      args.insert(args.end(), {"--port", sim.device(), "--port", c.second});
      if (cmd == "read") args.insert(args.end(), {"-o", at.p("READ")});
      if (cmd == "write") args.push_back("--force");
      const Ran r = run_marlo(args);
      EXPECT_EQ(r.status, 2) << r.out << r.err;
      EXPECT_EQ(r.err, "marlo: " + c.says + "\n");
    }
  }
  EXPECT_TRUE(sim.received().empty()) << "not a byte on the line";
  EXPECT_TRUE(fs::is_empty(at.p("READ")));
}

// A marlo killed in the middle of a write, on a port the simulator keeps
// in being, leaves nothing that stops the next one: not for an ordinary
// user, not for root.
struct User {
  const char* name;
  std::vector<std::string> runner;
};

void PrintTo(const User& u, std::ostream* os) { *os << u.name; }

class KilledWrite : public ::testing::TestWithParam<User> {};

TEST_P(KilledWrite, LeavesThePortFreeForTheNextMarlo) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs marlo as another user, which needs root";
  const std::vector<std::string>& runner = GetParam().runner;
  Place at;
  // The radio takes the first packet and never acknowledges it: the write
  // waits for it until it is killed.
  SimProcess sim({"--verbose", "--image", at.set, "--no-ack-after", "1"});
  ASSERT_FALSE(sim.device().empty());
  ASSERT_EQ(::chmod(sim.device().c_str(), 0666), 0);
  MarloRun write({"write", at.set, "--port", sim.device(), "--force"}, runner);
  ASSERT_FALSE(sim.wait_line("silent", 60000).empty()) << "the radio has the first packet";
  write.kill_now();
  // The radio is told the write is over, as a NAK from the next program
  // would tell it, so that it waits for a request again.
  {
    int fd = ::open(sim.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\x15", 1), 1);
    ASSERT_FALSE(sim.wait_line("NAK", 60000).empty());
    ::close(fd);
  }
  for (int i = 0; i < 2; ++i) {
    Ran v = run_program(then(runner, {MARLO_BIN, "verify", at.set, "--port", sim.device()}));
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.err.find("busy"), std::string::npos) << v.err;
    EXPECT_NE(v.out.find("equal"), std::string::npos) << v.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Port, KilledWrite,
                         ::testing::Values(User{"nobody", as_nobody}, User{"root", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The advice for a device the user may not open: the group only when that
// group may read and write it.
TEST(PortAdvice, AGroupIsSuggestedOnlyWhenItMayUseTheDevice) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string device = ptsname(master);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(device.c_str(), 0, 0), 0);  // crw------- root root
  }
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  const std::string owner = getpwuid(st.st_uid)->pw_name, group = getgrgid(st.st_gid)->gr_name;
  const std::string owner_only = "permission denied: the device is open to its owner (" + owner +
                                 ") only; a udev rule gives it a group its members may use (the README's example "
                                 "rule, 99-marlo-cable.rules)";
  struct Row {
    mode_t mode;
    bool group_may;
  };
  for (const Row& row : {Row{0600, false}, Row{0620, false}, Row{0640, false}, Row{0660, true}}) {
    SCOPED_TRACE(row.mode);
    ASSERT_EQ(::chmod(device.c_str(), row.mode), 0);
    const std::string advice = port_trouble(device, EACCES);
    if (row.group_may) {
      EXPECT_NE(advice.find("the device belongs to group " + group), std::string::npos) << advice;
      EXPECT_TRUE(advice.find("sudo usermod -aG " + group + " ") != std::string::npos ||
                  advice.find(" is in it, but this login session") != std::string::npos)
          << advice;
    } else {
      EXPECT_EQ(advice, owner_only);
    }
  }
  // As an ordinary user meets it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
    const std::string dir = fs::path(temp_path("x")).parent_path().string();
    Ran r = run_program(then(as_nobody, {MARLO_BIN, "--config", "/dev/null", "read", "--port", device, "-o", dir + "/READ"}));
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.err.find("open to its owner (root) only"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usermod"), std::string::npos) << r.err;
  }
  ::close(master);
}

// A write that stops after the radio has taken packets says the radio is
// half written and must be written again, in words and in the JSON; one
// that went through, or stopped before the first packet, does not.
TEST(BrokenWrite, TheRadioIsSaidToHoldAnIncompleteProgramming) {
  Place at;
  SimProcess broken({"--image", at.set, "--no-ack-after", "5"});
  Ran w = run_marlo({"write", at.set, "--port", broken.device(), "--json"});
  EXPECT_EQ(w.status, 3) << w.out << w.err;
  json doc = json::parse(w.out);
  ASSERT_EQ(doc["ports"].size(), 1u) << w.out;
  const json& port = doc["ports"][0];
  EXPECT_EQ(port["incomplete"], true) << w.out;
  EXPECT_EQ(port["result"],
            "no acknowledgement of packet 5 of 32 from the radio: Check Connection. The radio now holds an "
            "incomplete programming and must be written again.");
  EXPECT_NE(w.err.find("marlo: " + broken.device() +
                       ": the radio now holds an incomplete programming and must be written again\n"),
            std::string::npos)
      << w.err;

  SimProcess good({"--image", at.set});
  SimProcess empty({});
  struct Row {
    const SimProcess& sim;
    int status;
    const char* result;
  };
  for (const Row& row : {Row{good, 0, "written"}, Row{empty, 3, "Data Empty. (--force writes it)"}}) {
    SCOPED_TRACE(row.result);
    Ran r = run_marlo({"write", at.set, "--port", row.sim.device(), "--json"});
    EXPECT_EQ(r.status, row.status) << r.out << r.err;
    json d = json::parse(r.out);
    EXPECT_EQ(d["ports"][0]["incomplete"], false) << r.out;
    EXPECT_EQ(d["ports"][0]["result"], row.result) << r.out;
    EXPECT_EQ(r.err.find("incomplete"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace marlo::test
