#pragma once
// A radio for the key monkey that lives on the fake clock: the Program menu's
// line opens onto it in process, it answers read and write requests from its
// own memory at once (or late), and every waiting on the line only moves the
// clock. Each open of the line draws, from the radio's own seed, what goes
// wrong this time (nothing, no device, silence, an unknown identification, a
// transfer broken off, a line that fails, answers that come late), and now
// and then another radio (another model, or an empty one) is on the cable.
// Whether the radio delivered a whole transfer is kept for the monkey to
// hold the program's result against.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/screen/headless.h"
#include "platform/serial/serial.h"
#include "radio/radio.h"

namespace marlo::monkey {

class FakeRadio {
 public:
  enum class Fault : uint8_t { none, no_device, silent, unknown_id, broken_off, line_fails, late };

  // One open of the line, from the request on.
  struct Session {
    Fault fault = Fault::none;
    bool read = false, write = false;  // the request the radio saw
    bool complete = false;             // the program took the last byte of a whole transfer
    bool closed = false;
    MemImage program_image{};          // the program's image and set when the line opened
    EditData program_edit{};
    std::vector<uint8_t> memory;       // the radio's memory at the request (read) or at the end (write)
    int blocks = 0;                    // blocks a read sent or a write stored
  };

  FakeRadio(uint32_t seed, FakeClock& clock);
  // What the Program menu's line opens: nullptr (with *error) when the
  // device is missing this time.
  std::unique_ptr<SerialPort> open(std::string* error);
  // The sessions ended since the last call.
  std::vector<Session> take_ended();
  // Reads and writes the radio carried through whole.
  uint64_t reads = 0, writes = 0;

  std::vector<uint8_t> memory = std::vector<uint8_t>(image_size, 0xFF);

 private:
  friend class RadioPort;
  void new_radio();

  std::mt19937 rng_;
  FakeClock& clock_;
  std::vector<Session> ended_;
};

}  // namespace marlo::monkey
