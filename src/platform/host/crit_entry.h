#pragma once
// The critical-error entry: where the file layer reports a disk error (a
// write-protected disk, a drive that is not ready) as DOS reported it to
// INT 24h, and where the program registers the routine that handles it.
#include <cstdint>

namespace marlo {

// Gets AX and DI as DOS passed them (DI: 0 write-protect, 2 not ready) and
// returns the action code (0: ignore the error).
using CritRoutine = int (*)(uint16_t ax, uint16_t di);

// Register the routine; nullptr clears the registration.
void crit_register(CritRoutine routine);
// Calls the registered routine; 0 (ignore) when none is registered.
int crit_raise(uint16_t ax, uint16_t di);

}  // namespace marlo
