#pragma once
// The critical-error flag: disk errors (a write-protected disk, a drive that
// is not ready) reach the file code through dos_error instead of a prompt.
#include <cstdint>

namespace marlo {

// 0 none, 1 write-protected disk, 2 drive not ready. The file and setup code
// read it and set it back to 0.
extern uint8_t dos_error;

// The routine the critical-error entry calls: beeps twice and records the
// first error since dos_error was last cleared (di 0 write-protect, 2 not
// ready). Always returns 0: ignore the error, let the failed call return.
int crit_handler(uint16_t ax, uint16_t di);

// Register crit_handler with the platform's critical-error entry, and take
// it away again.
void crit_hook_install();
void crit_hook_remove();

}  // namespace marlo
