#pragma once
// One fuzz target per file. Built with libFuzzer (MARLO_FUZZ_ENGINE) a
// target is the program's LLVMFuzzerTestOneInput; in the normal test build
// the same targets are registered by name and replayed over their corpus by
// test_fuzz, so every input that once failed stays a regression test.
//
// FUZZ_CHECK states what must hold for every input: under libFuzzer a
// failed check aborts (a crash the engine keeps), in the replay it throws
// FuzzFailure with the message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace marlo::fuzz {

struct FuzzFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using TargetFn = int (*)(const uint8_t*, size_t);
// Registers a target for the replay; returns true (for a static initialiser).
bool register_target(const char* name, TargetFn fn);

[[noreturn]] inline void check_failed(const char* what, const char* file, int line) {
  std::string msg = std::string(file) + ":" + std::to_string(line) + ": " + what;
#ifdef MARLO_FUZZ_ENGINE
  std::fprintf(stderr, "fuzz check failed: %s\n", msg.c_str());
  std::abort();
#else
  throw FuzzFailure(msg);
#endif
}

}  // namespace marlo::fuzz

#define FUZZ_CHECK(cond) \
  ((cond) ? (void)0 : ::marlo::fuzz::check_failed("FUZZ_CHECK(" #cond ")", __FILE__, __LINE__))

#ifdef MARLO_FUZZ_ENGINE
#define FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define FUZZ_TARGET(name)                                                                  \
  static int fuzz_##name(const uint8_t* data, size_t size);                               \
  [[maybe_unused]] static const bool fuzz_registered_##name =                              \
      ::marlo::fuzz::register_target(#name, fuzz_##name);                                  \
  static int fuzz_##name(const uint8_t* data, size_t size)
#endif
