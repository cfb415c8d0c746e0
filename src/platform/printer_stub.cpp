#include "platform/printer.h"

namespace marlo {

// Stands in until the printer layer is written (delete this file then).
int platform_printer_ready() { return -1; }

}  // namespace marlo
