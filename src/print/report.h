#pragma once
// The programming report: the whole radio set of the edit data on the
// printer, in the texts the editors show.
#include <string>

namespace marlo {

// File Print: the prompt, the readiness loop, the report, the completion
// box. Returns with key_code 0 (back to the main screen) once the report was
// printed; otherwise key_code is the key that ended it.
void print_report();

// Builds the whole report of the edit data into print_buf, with the date
// line as it is; nothing in the edit data changes.
void build_report();

}  // namespace marlo
