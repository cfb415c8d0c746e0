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
// inherits this process's). With a terminal (the slave side of a
// pseudo-terminal) its standard output, and its input unless given, are that.
Ran run_program(const std::vector<std::string>& command, const std::string* input = nullptr, int terminal = -1);
// Runs the built marlo with args.
Ran run_marlo(const std::vector<std::string>& args, const std::string* input = nullptr, int terminal = -1);

// A small Full 160ch UHF set as its text form: two channels of group 1
// (1/1 DISPATCH with tones, 1/2 receive only), KEY1 Home Channel, home
// channel 1/2.
extern const char* const sample_text;

// A whole file's bytes; "" when it cannot be read.
std::string slurp(const std::string& path);
void put(const std::string& path, const std::string& data);
// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// A random set of a model type, built by the rules the screens apply.
EditData random_set(int model_type, unsigned seed);

// The data file of a set.
std::string file_bytes(const EditData& d);

}  // namespace marlo::test
