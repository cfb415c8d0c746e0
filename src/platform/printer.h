#pragma once
// LPT1, the printer setting: a device or file path, or "|command".

namespace marlo {

// 1 when the printer can take output now (the command is found, or the path
// can be opened for writing), else -1.
int platform_printer_ready();

}  // namespace marlo
