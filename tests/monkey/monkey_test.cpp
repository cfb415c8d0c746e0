// The key monkey in CI: a fixed seed, 20,000 keys. MARLO_MONKEY_SEED and
// MARLO_MONKEY_KEYS rerun another stream (the seed of a failure is printed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "monkey/monkey.h"

namespace marlo::monkey {
namespace {

uint64_t env_or(const char* name, uint64_t dflt) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : dflt;
}

TEST(Monkey, TwentyThousandRandomKeysFromTheTitleScreenOn) {
  const auto seed = static_cast<uint32_t>(env_or("MARLO_MONKEY_SEED", 20261122));
  const uint64_t keys = env_or("MARLO_MONKEY_KEYS", 20000);
  Result r = run(seed, keys);
  EXPECT_EQ(r.failure, "") << "rerun with MARLO_MONKEY_SEED=" << seed;
  EXPECT_EQ(r.keys, keys);
  RecordProperty("exits", static_cast<int>(r.exits));
  RecordProperty("files", static_cast<int>(r.files));
  RecordProperty("transfers", static_cast<int>(r.transfers));
  RecordProperty("reads", static_cast<int>(r.reads));
  RecordProperty("writes", static_cast<int>(r.writes));
}

}  // namespace
}  // namespace marlo::monkey
