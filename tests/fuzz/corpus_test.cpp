// Every fuzz target over every input of its corpus: the seeds, and the
// inputs that once made a target fail, kept so that they stay fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace marlo::fuzz {

namespace {

// A local static is built on the first call. Targets register from static initialisers in other
// source files, whose order is not fixed, so a plain global map might not exist yet.
std::map<std::string, TargetFn>& targets() {
  static std::map<std::string, TargetFn> t;
  return t;
}

namespace fs = std::filesystem;

std::vector<uint8_t> read_all(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, EveryInputHolds) {
  const std::string name = GetParam();
  const fs::path dir = fs::path(MARLO_FUZZ_CORPUS) / name;
  ASSERT_TRUE(fs::is_directory(dir)) << "no corpus for " << name;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory order is unspecified; sorting makes failures come in the same order on each run.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "empty corpus for " << name;
  TargetFn fn = targets().at(name);
  for (const fs::path& p : files) {
    std::vector<uint8_t> data = read_all(p);
    // Caught per input, so a failed check is reported with its file name and the remaining inputs
    // still run.
    try {
      fn(data.data(), data.size());
    } catch (const FuzzFailure& e) {
      ADD_FAILURE() << p.filename().string() << ": " << e.what();
    }
  }
  // The empty input too.
  try {
    fn(nullptr, 0);
  } catch (const FuzzFailure& e) {
    ADD_FAILURE() << "empty input: " << e.what();
  }
}

std::vector<std::string> names() {
  std::vector<std::string> n;
  for (const auto& [k, v] : targets()) n.push_back(k);
  return n;
}

// googletest calls names() from InitGoogleTest, not during static initialisation, so targets
// registered by static initialisers are already in the map.
INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus, ::testing::ValuesIn(names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

// A second target with the same name replaces the first without notice.
bool register_target(const char* name, TargetFn fn) {
  targets()[name] = fn;
  return true;
}

}  // namespace marlo::fuzz
