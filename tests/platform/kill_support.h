#pragma once
// Killing a process that saves at random moments, and what its folder may
// hold afterwards. The moments come from a seed that is printed, and that
// MARLO_KILL_SEED sets to repeat a run.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/host/hostfile.h"

namespace marlo::test {

inline std::mt19937 kill_moments() {
  unsigned seed = 0;
  if (const char* s = std::getenv("MARLO_KILL_SEED"); s && *s) {
    seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  } else {
    seed = std::random_device{}();
  }
  std::cout << "kill moments from seed " << seed << " (MARLO_KILL_SEED=" << seed << " repeats them)\n";
  return std::mt19937(seed);
}

// Lets the process run for us microseconds, then kills it with SIGKILL and
// waits for it. The pause is the moment of the kill, not a wait for
// anything: whatever the process is doing then is what is being tested.
inline void kill_after(pid_t pid, long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The names in dir other than keep.
inline std::vector<std::string> names_besides(const std::string& dir, const std::string& keep) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && n != keep) out.push_back(n);
    }
    ::closedir(d);
  }
  return out;
}

// "" when every name is a temporary file of one of the killed processes
// (which a later save into the folder removes); otherwise the first other
// name.
inline std::string not_a_temporary_of(const std::vector<std::string>& names, const std::vector<pid_t>& killed) {
  for (const std::string& n : names)
    if (std::find(killed.begin(), killed.end(), temporary_pid(n)) == killed.end()) return n;
  return {};
}

}  // namespace marlo::test
