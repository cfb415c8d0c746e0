#pragma once
// The built program run as a process, and random radio sets that the
// screens could have made.
#include <string>
#include <vector>

#include "radio/radio.h"

namespace marlo::test {

struct Ran {
  int status = -1;
  std::string out, err;
};
// Runs a program (looked up in PATH) with its arguments, no shell, in the
// current directory; input, when given, is its standard input (else it
// inherits this process's).
Ran run_program(const std::vector<std::string>& command, const std::string* input = nullptr);
// Runs the built marlo with args.
Ran run_marlo(const std::vector<std::string>& args, const std::string* input = nullptr);

// A random set of a model type, built by the rules the screens apply.
EditData random_set(int model_type, unsigned seed);

// The data file of a set.
std::string file_bytes(const EditData& d);

}  // namespace marlo::test
