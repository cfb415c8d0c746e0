#pragma once
// The Program menu: read the radio into the edit data, write the edit data
// into the radio, and (with the access code) the memory map.
#include <functional>

#include "link/serial_line.h"

namespace marlo {

constexpr int help_topic_program = 6;

// "Read from radio.": the confirmation, the progress window, the exchange
// with its Retry/Cancel box, then the edit data and the image replaced by
// what the radio holds. A failed or cancelled read leaves both as they were.
// Leaves key_code 0 after a finished read (back to the main screen),
// otherwise as the last box was left.
void read_from_radio(int item = 0);

// "Write to radio.": the image encoded, the home and priority channel checks
// (nothing goes on the line when one fails), the confirmation, the progress
// window, the exchange with its warning and Retry/Cancel boxes. Leaves
// key_code 0 after a finished write, otherwise as the last box was left.
void write_to_radio(int item = 0);

// "Memory map": the image encoded, the memory map, the image decoded.
void memory_map_command(int item = 0);

// Called on the line of each transfer once its device is set; tests put a
// pseudo-terminal or a fake in place of the device here. Empty: no change.
extern std::function<void(SerialLine&)> program_line_hook;

}  // namespace marlo
