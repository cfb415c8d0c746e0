// What the fuzz targets share: their files in memory (fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>

namespace marlo::fuzz {

namespace {

// A target rewrites its files on every input: in memory (tmpfs) that costs
// no disk writes, while /tmp may be on a disk that flushes each truncated file.
struct Scratch {
  std::string path;
  Scratch() {
    for (std::string base : {"/dev/shm", "/tmp"}) {
      std::string tmpl = base + "/marlo-fuzz-XXXXXX";
      if (::mkdtemp(tmpl.data())) {
        path = tmpl;
        break;
      }
    }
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
