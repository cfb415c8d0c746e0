#pragma once
// The built program run as a process, and random radio sets that the
// screens could have made.
#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

#include "radio/radio.h"

namespace marlo::test {

struct Ran {
  int status = -1;
  std::string out, err;
};
// Runs the built marlo with args (no shell), in the current directory.
Ran run_marlo(const std::vector<std::string>& args);

// The built marlo started with args and left running; its output is
// collected until it ends. A run still going when the object goes is killed.
class MarloRun {
 public:
  explicit MarloRun(const std::vector<std::string>& args);
  ~MarloRun();
  MarloRun(const MarloRun&) = delete;
  MarloRun& operator=(const MarloRun&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end: the exit status (-1 when it was killed or could not
  // start) and the output.
  Ran finish();
  // Ends it at once with SIGKILL, as a crash or a pulled plug would.
  void kill_now();

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::thread drain_;
  Ran ran_;
};

// A random set of a model type, built by the rules the screens apply.
EditData random_set(int model_type, unsigned seed);

// Writes a whole file.
void put(const std::string& path, const std::string& data);
// "" when equal, else where two data files first differ.
std::string first_difference(const std::string& a, const std::string& b);

// The data file of a set.
std::string file_bytes(const EditData& d);

}  // namespace marlo::test
