#pragma once
// Waiting, with a generous bound, for things another process does.
#include <poll.h>

#include <fstream>
#include <iterator>
#include <string>

namespace marlo::test {

// Gives 10 ms to the other processes.
inline void let_others_run() { ::poll(nullptr, 0, 10); }

// The process has ended: it is gone, or a zombie that its new parent has
// still to wait for. Asked again until it has, for up to a minute.
inline bool process_ended(int pid) {
  for (int i = 0; i < 6000; ++i, let_others_run()) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z') return true;
  }
  return false;
}

// The number a process wrote into the file, once it has written it whole
// (with its line end); 0 when it has not within a minute.
inline int pid_written(const std::string& path) {
  for (int i = 0; i < 6000; ++i, let_others_run()) {
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
  }
  return 0;
}

}  // namespace marlo::test
