// What the link tests share: a directory per test process (link_support.h).
#include "link_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

// Starts a simulator process and collects its log through a pipe: a reader thread splits the
// output into lines, which the waiting and querying methods search under one mutex. FakeTimePort
// wraps the real port and counts the bytes moved each way. Its wait compares those counts with the
// simulator's latest "silent" line to decide when the fake clock may jump by a whole time-out. The
// remaining helpers build memory images and give each test its own files.
extern char** environ;

namespace marlo::test {

// If the pipe or the spawn fails, device_ stays empty, which callers must check before using the
// simulator.
SimProcess::SimProcess(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  std::vector<std::string> all{MARLO_RADIO_SIM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Both pipe ends are close-on-exec; the copy made here as standard output is not, so it is the
  // one the child keeps.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end, or the reader would never see end of file after the child
  // exits.
  close(fds[1]);
  thread_ = std::thread([this, fd = fds[0]] { reader(fd); });
  std::string first = wait_line("device ");
  if (!first.empty()) device_ = first.substr(7);
}

// The child must end before the join: its exit closes the pipe's write end, and that end of file
// is what lets the reader thread return.
SimProcess::~SimProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (thread_.joinable()) thread_.join();
}

Holder::Holder(const std::string& device) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
  char sleep[] = "sleep", forever[] = "600";
  char* argv[] = {sleep, forever, nullptr};
  pid_t pid = -1;
  pid_ = posix_spawnp(&pid, "sleep", &fa, nullptr, argv, environ) == 0 ? pid : -1;
  posix_spawn_file_actions_destroy(&fa);
}

void Holder::end() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes a second call, such as the destructor's after an explicit end(), do nothing instead of
  // signalling a reaped process number.
  pid_ = -1;
}

void SimProcess::reader(int fd) {
  // Holds an unfinished line between reads, since a read may stop anywhere; text with no newline
  // at end of file is dropped.
  std::string partial;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    partial.append(buf, static_cast<size_t>(n));
    size_t nl;
    std::lock_guard<std::mutex> l(m_);
    while ((nl = partial.find('\n')) != std::string::npos) {
      lines_.push_back(partial.substr(0, nl));
      partial.erase(0, nl + 1);
    }
    cv_.notify_all();
  }
  close(fd);
  std::lock_guard<std::mutex> l(m_);
  eof_ = true;
  cv_.notify_all();
}

// Searches from the oldest line, so a match logged before the call returns at once. End of output
// also ends the wait, with "".
std::string SimProcess::wait_line(const std::string& prefix, int timeout_ms) {
  std::unique_lock<std::mutex> l(m_);
  std::string found;
  cv_.wait_for(l, std::chrono::milliseconds(timeout_ms), [&] {
    for (auto& s : lines_) {
      if (s.rfind(prefix, 0) == 0) {
        found = s;
        return true;
      }
    }
    return eof_;
  });
  return found;
}

bool SimProcess::has_line(const std::string& prefix) {
  std::lock_guard<std::mutex> l(m_);
  for (auto& s : lines_)
    if (s.rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<std::string> SimProcess::lines() {
  std::lock_guard<std::mutex> l(m_);
  return lines_;
}

namespace {
// Takes two hex digits every three characters after the prefix: "rx 0A FF" is read at 3 and 6 and
// gives 10 and 255.
std::vector<uint8_t> rx_bytes(const std::vector<std::string>& lines) {
  std::vector<uint8_t> out;
  for (auto& s : lines) {
    if (s.rfind("rx ", 0) != 0) continue;
    for (size_t i = 3; i + 1 < s.size(); i += 3) out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
  }
  return out;
}
}  // namespace

std::vector<uint8_t> SimProcess::received() { return rx_bytes(lines()); }

std::vector<uint8_t> SimProcess::received_at_least(size_t count, int timeout_ms) {
  std::unique_lock<std::mutex> l(m_);
  // Parses lines_ directly because received() would lock m_ again. On time-out or end of output
  // the result may be shorter than count.
  cv_.wait_for(l, std::chrono::milliseconds(timeout_ms), [&] { return eof_ || rx_bytes(lines_).size() >= count; });
  return rx_bytes(lines_);
}

bool SimProcess::silent_at(uint64_t program_received, uint64_t program_sent) {
  std::lock_guard<std::mutex> l(m_);
  // Newest first, so an older silence cannot match. The directions cross over: "silent sent=8
  // received=1" matches silent_at(8, 1).
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    unsigned long long sent, received;
    if (std::sscanf(it->c_str(), "silent sent=%llu received=%llu", &sent, &received) == 2)
      return sent == program_received && received == program_sent;
  }
  return false;
}

int FakeTimePort::send_some(const uint8_t* bytes, int count) {
  int n = inner_->send_some(bytes, count);
  if (n > 0) {
    counts_.sent += static_cast<uint64_t>(n);
    counts_.sent_bytes.insert(counts_.sent_bytes.end(), bytes, bytes + n);
  }
  return n;
}

int FakeTimePort::receive_some(uint8_t* bytes, int count) {
  int n = inner_->receive_some(bytes, count);
  if (n > 0) counts_.received += static_cast<uint64_t>(n);
  return n;
}

bool FakeTimePort::wait(SerialWait what, int timeout_ms) {
  if (what == SerialWait::pause) {
    clock_.advance_ms(static_cast<uint64_t>(timeout_ms));
    return false;
  }
  // A simulator that has not declared itself silent is still working: wait
  // for it in real time, up to a limit that only a broken test reaches.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    // Short real waits let the silence be checked again between them. Silence only cuts short a
    // receive wait with a simulator attached; other waits run until ready or the real limit.
    if (inner_->wait(what, 10)) return true;
    bool silent = what == SerialWait::receive && sim_ && sim_->silent_at(counts_.received, counts_.sent);
    if (silent || std::chrono::steady_clock::now() > give_up) {
      clock_.advance_ms(static_cast<uint64_t>(timeout_ms));
      return false;
    }
  }
}

int FakeTimePort::discard_input() {
  int n = inner_->discard_input();
  // Discarded bytes still count as received, because the simulator counted them as sent; otherwise
  // the totals would not match its "silent" line.
  counts_.received += static_cast<uint64_t>(n);
  return n;
}

// The opener keeps references, so sim, clock and counts must outlive its use. Each open makes a
// new port but continues the same counts, as the simulator process runs on across opens.
void attach(SerialLine& line, SimProcess& sim, FakeClock& clock, LineCounts& counts) {
  line.device = sim.device();
  line.open_port = [&sim, &clock, &counts](const std::string& d, std::string* e) -> std::unique_ptr<SerialPort> {
    auto p = open_serial_device(d, e);
    if (!p) return nullptr;
    return std::make_unique<FakeTimePort>(std::move(p), clock, &sim, counts);
  };
}

// Types pair up on the first digit and parity sets 0x40 in the next two bytes: type 2 gives '1',
// 0x20, 0x20 and type 3 gives '1', 0x60, 0x60.
std::vector<uint8_t> model_id_of(int type) {
  uint8_t wide = type % 2 ? 0x40 : 0x00;
  return {static_cast<uint8_t>('0' + type / 2), static_cast<uint8_t>(wide | 0x20), static_cast<uint8_t>(wide | 0x20),
          '0', '2', '5', '4', 'M'};
}

std::vector<uint8_t> random_image(int type, unsigned seed) {
  // The same seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(seed);
  std::vector<uint8_t> img(4096);
  for (auto& b : img) b = static_cast<uint8_t>(gen());
  auto id = model_id_of(type);
  std::copy(id.begin(), id.end(), img.begin() + 176);
  return img;
}

namespace {
// One directory per test process, so that runs side by side (two builds, two
// checkouts) never share a file; it goes when the process ends.
const std::filesystem::path& process_dir() {
  struct Dir {
    std::filesystem::path path;
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir{std::filesystem::path(::testing::TempDir()) / ("marlo_link-" + std::to_string(::getpid()))};
  return dir.path;
}
}  // namespace

std::string temp_path(const std::string& name) {
  // Call only while a test is running; otherwise there is no current test info to read.
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised test names contain slashes, which would otherwise become nested directories.
  for (char& c : test)
    if (c == '/') c = '_';
  std::filesystem::path dir = process_dir() / test;
  std::filesystem::create_directories(dir);
  // Asking again for the same name within a test deletes the file written there before.
  std::filesystem::remove(dir / name);
  return (dir / name).string();
}

void write_file(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string read_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace marlo::test
