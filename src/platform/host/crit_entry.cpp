// The critical-error entry of the host's file layer (crit_entry.h).
#include "platform/host/crit_entry.h"

namespace marlo {

namespace {
CritRoutine registered = nullptr;
}

void crit_register(CritRoutine routine) { registered = routine; }

int crit_raise(uint16_t ax, uint16_t di) { return registered ? registered(ax, di) : 0; }

}  // namespace marlo
