#pragma once
// The built program run as a process, and random radio sets that the
// screens could have made.
#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "radio/radio.h"

namespace marlo::test {

struct Ran {
  int status = -1;
  std::string out, err;
};
// Runs a program (looked up in PATH) with its arguments, no shell, in the
// current directory; input, when given, is its standard input (else it
// inherits this process's). With a terminal (the slave side of a
// pseudo-terminal) its standard output, and its input unless given, are that.
Ran run_program(const std::vector<std::string>& command, const std::string* input = nullptr, int terminal = -1);
// Runs the built marlo with args.
Ran run_marlo(const std::vector<std::string>& args, const std::string* input = nullptr, int terminal = -1);

// A small Full 160ch UHF set as its text form: two channels of group 1
// (1/1 DISPATCH with tones, 1/2 receive only), KEY1 Home Channel, home
// channel 1/2; every table an exported text has, most of them left at their
// defaults.
extern const char* const sample_text;

// A whole file's bytes; "" when it cannot be read.
std::string slurp(const std::string& path);
void put(const std::string& path, const std::string& data);
// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The built marlo started with args and left running; its output is
// collected until it ends. A run still going when the object goes is killed.
// A runner (setpriv and its options) that ends by executing its command
// starts it as another user; pid() is then marlo's all the same.
class MarloRun {
 public:
  explicit MarloRun(const std::vector<std::string>& args, const std::vector<std::string>& runner = {});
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

// A random set of a model type, built by the rules the screens apply; with
// every_channel each of its channels programmed (else about two in three).
EditData random_set(int model_type, unsigned seed, bool every_channel = false);

// "" when equal, else where two data files first differ.
std::string first_difference(const std::string& a, const std::string& b);

// The data file of a set.
std::string file_bytes(const EditData& d);

// A test's own fresh folder, named folder, under the temporary tree, with the
// sample set imported as SET.F14 in it; the transfers' backups land there
// too, not in the user's own folder.
class SampleSetTest : public ::testing::Test {
 protected:
  explicit SampleSetTest(std::string folder) : folder_(std::move(folder)) {}
  void SetUp() override;
  std::string p(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;

 private:
  std::string folder_;
};

}  // namespace marlo::test
