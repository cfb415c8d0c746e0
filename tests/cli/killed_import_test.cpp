// `marlo import -o FILE` killed at random moments: the data file is always
// wholly the old set or wholly the new one, and the folder keeps nothing
// else once the next import has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "cli_support.h"
#include "link/link_support.h"
#include "platform/kill_support.h"
#include "radio/radio.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

TEST(KilledImport, LeavesTheOldFileOrTheNewAndNothingElse) {
  const std::string root = fs::path(temp_path("x")).parent_path().string();
  const std::string texts = root + "/texts", data = root + "/data", out = data + "/SET.F14";
  fs::create_directories(texts);
  fs::create_directories(data);

  // Two sets as the screens make them, as texts export wrote, and the data
  // file each import writes.
  std::vector<std::string> text(2), bytes(2);
  for (unsigned seed = 1, i = 0; i < 2 && seed < 50; ++seed) {
    const std::string file = texts + "/S" + std::to_string(i) + ".F14";
    std::ofstream(file, std::ios::binary) << file_bytes(random_set(MODEL_FULL_160, seed));
    text[i] = texts + "/s" + std::to_string(i) + ".toml";
    if (run_marlo({"export", file, "-o", text[i]}).status != 0) continue;
    Ran im = run_marlo({"import", text[i], "-o", out});
    ASSERT_EQ(im.status, 0) << im.err;
    bytes[i] = read_text(out);
    ++i;
  }
  ASSERT_EQ(bytes[0].size(), 4096u);
  ASSERT_NE(bytes[0], bytes[1]);

  // How long an import runs here, so the kills spread over the whole run.
  long run_us = 0;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_marlo({"import", text[i % 2], "-o", out}).status, 0);
    run_us = std::max<long>(run_us, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start).count());
  }

  std::mt19937 moments = kill_moments();
  int leaving = 0;  // kills that left a temporary file
  std::vector<pid_t> killed;
  for (int k = 0; k < 50; ++k) {
    const int next = k % 2;
    MarloRun run({"import", text[next], "-o", out});
    const pid_t pid = run.pid();
    ASSERT_GT(pid, 0);
    const long at = static_cast<long>(moments() % static_cast<unsigned>(run_us + 1));
    kill_after(pid, at);
    run.finish();
    killed.push_back(pid);
    SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(at) + " us");
    const std::string now = read_text(out);
    EXPECT_TRUE(now == bytes[0] || now == bytes[1]) << "torn: " << now.size() << " bytes";
    const std::vector<std::string> others = names_besides(data, "SET.F14");
    EXPECT_EQ(not_a_temporary_of(others, killed), "");
    leaving += std::any_of(others.begin(), others.end(), [&](const std::string& n) { return temporary_pid(n) == pid; });
  }
  std::cout << leaving << " of 50 kills left a temporary file, for the next import to remove\n";

  Ran last = run_marlo({"import", text[0], "-o", out});
  ASSERT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(read_text(out), bytes[0]);
  EXPECT_EQ(names_besides(data, "SET.F14"), std::vector<std::string>{});
}

}  // namespace
}  // namespace marlo::test
