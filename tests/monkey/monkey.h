#pragma once
// The key monkey: the whole program on the headless back end, from the title
// screen on, fed a long seeded stream of random keys (every key code of the
// console, Alt, Ctrl and Shift taps, Alt with letters, typed text, F-keys),
// with drive A: in a temporary directory, the printer a file and a fake radio
// on the fake clock behind both ports. After every key the picture is whole,
// no screen slot is left behind, and a transfer that ended did what the radio
// side says; the program ends only through a confirmed Exit (and is started
// again); at the end every data file written (saved files and the copies of
// each transfer) is a complete image of its model.
#include <cstdint>
#include <string>

namespace marlo::monkey {

struct Result {
  uint64_t keys = 0;       // keys sent
  uint64_t exits = 0;      // confirmed Exits (each followed by a new start)
  uint64_t files = 0;      // data files found at the end
  uint64_t transfers = 0;  // opens of the line to the radio
  uint64_t reads = 0;      // reads and writes the radio carried through whole
  uint64_t writes = 0;
  std::string failure;     // empty when everything held
};

// Runs keys random keys from seed in a fresh temporary directory (the current
// directory is changed for the run and put back).
Result run(uint32_t seed, uint64_t keys);

}  // namespace marlo::monkey
