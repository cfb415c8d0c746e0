#pragma once
// The Program menu's commands run by the real program on the headless back
// end, talking to the radio simulator on a pseudo-terminal. The line runs on
// the fake clock: the serial time-outs pass in no real time once the
// simulator has gone silent.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "link/link_support.h"
#include "radio/radio.h"

namespace marlo::test {

// A simulator with the bytes the program moved to and from it.
struct SimLine {
  explicit SimLine(const std::vector<std::string>& args) : sim(args) {}
  SimProcess sim;
  LineCounts counts;
  std::string save_path;  // the radio's memory after a complete write
};

// Holds the bytes coming from the radio once `after` of them have arrived,
// until opened; says when the program is held.
struct Gate {
  uint64_t after = 0;
  std::mutex m;
  std::condition_variable cv;
  bool open = false, holding = false;
  // Waits (real time, bounded) until the program waits at the gate.
  bool wait_holding();
  void release();
};

// A set of the model type with programmed channels, names, a message and a
// home channel, different for each seed.
EditData sample_set(int type, int seed);
// The image of a set, as many bytes as its model type uses.
std::vector<uint8_t> used_image(const EditData& d);

class ProgramTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A simulator holding image (none: an empty radio), logging every byte,
  // saving a complete write; the line of the next transfer goes to it.
  SimLine& start_sim(const std::vector<uint8_t>& image, std::vector<std::string> faults = {});
  // The program to the open Program menu (with the access code when asked).
  void to_program_menu(bool access_code = false);
  // Sets the edit data and the image in memory (the program waits for a key).
  void set_data(const EditData& d);

  // "Read from radio." or "Write to radio." chosen and confirmed with Enter;
  // returns once the program waits for a key again.
  void read_radio();
  void write_radio();

  // What the radio received, as the simulator logged it.
  std::vector<uint8_t> radio_received(SimLine& s) { return s.sim.received(); }

  std::vector<std::unique_ptr<SimLine>> sims;
  SimLine* line_to = nullptr;   // where the next port opens; nullptr: the port cannot be opened
  int port_opens = 0;           // ports the program opened
  std::shared_ptr<Gate> gate;   // when set, holds the radio's bytes
};

}  // namespace marlo::test
