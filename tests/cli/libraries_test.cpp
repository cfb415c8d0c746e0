// What a start loads: the commands and the terminal screens load neither
// SDL2 nor anything else of a desktop; only a window loads its module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli/cli_support.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed at the end.
struct Scratch {
  Scratch() {
    char tmpl[] = "/tmp/marlo-libs-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

TEST(Libraries, NoCommandAndNoTerminalScreenLoadsTheWindowsLibraries) {
  Scratch s;
  const std::string fleet = MARLO_SOURCE_DIR "/tests/print/data/FLEET7.F14";
  const std::string home = (s.dir / "home").string();
  fs::create_directories(home);
  const std::vector<std::vector<std::string>> runs = {
      {"--version"},
      {"info", fleet},
      {"export", fleet},
      {"report", fleet},
      {},  // the screens, on the terminal: with none (stdin /dev/null) it ends at once
  };
  for (const auto& args : runs) {
    std::vector<std::string> cmd = {"env", "HOME=" + home, "LD_DEBUG=libs", MARLO_BIN};
    cmd.insert(cmd.end(), args.begin(), args.end());
    const std::string none;
    const Ran r = run_program(cmd, &none);
    const std::string what = args.empty() ? "the screens" : args[0];
    // The loader's trace is there (so the check sees something) ...
    EXPECT_NE(r.err.find("libstdc++"), std::string::npos) << what << ": " << r.err.substr(0, 300);
    // ... and names none of the window's libraries.
    for (const char* lib : {"SDL", "marlo-window", "libX11", "wayland", "asound", "pulse"})
      EXPECT_EQ(r.err.find(lib), std::string::npos) << what << " loads " << lib;
  }
}

TEST(Libraries, AWindowWithoutItsModuleSaysWhatToInstall) {
  // The program alone, as an install without the window's libraries has it.
  Scratch s;
  fs::create_directories(s.dir / "bin");
  fs::create_directories(s.dir / "home");
  const fs::path marlo = s.dir / "bin/marlo";
  fs::copy_file(MARLO_BIN, marlo);
  const std::string none;
  const Ran r = run_program({"env", "HOME=" + (s.dir / "home").string(), "DISPLAY=:99", marlo.string(), "--window"},
                            &none);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err.rfind("marlo: --window needs the libraries SDL2 and SDL2_ttf (Debian: apt install libsdl2-2.0-0 "
                        "libsdl2-ttf-2.0-0): ",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace marlo::test
