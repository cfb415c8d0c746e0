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
// Runs the built marlo with args (no shell), in the current directory.
Ran run_marlo(const std::vector<std::string>& args);

// A random set of a model type, built by the rules the screens apply.
EditData random_set(int model_type, unsigned seed);

// Writes a whole file.
void put(const std::string& path, const std::string& data);
// "" when equal, else where two data files first differ.
std::string first_difference(const std::string& a, const std::string& b);

// The data file of a set.
std::string file_bytes(const EditData& d);

}  // namespace marlo::test
