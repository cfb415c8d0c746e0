#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>

namespace marlo::fuzz {

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    char tmpl[] = "/tmp/marlo-fuzz-XXXXXX";
    if (::mkdtemp(tmpl)) path = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& scratch_dir() {
  static Scratch s;
  return s.path;
}

}  // namespace marlo::fuzz
