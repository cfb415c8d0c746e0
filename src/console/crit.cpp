// The critical-error flag through which disk errors reach the file code (crit.h).
#include "console/crit.h"

#include "console/console.h"
#include "platform/host/crit_entry.h"

namespace marlo {

uint8_t dos_error = 0;

int crit_handler(uint16_t /*ax*/, uint16_t di) {
  // The first error since the flag was cleared is the one the file code sees.
  if (dos_error != 0) return 0;
  beep(2);
  if (di == 0)
    dos_error = 1;
  else if (di == 2)
    dos_error = 2;
  return 0;
}

void crit_hook_install() { crit_register(crit_handler); }

void crit_hook_remove() { crit_register(nullptr); }

}  // namespace marlo
