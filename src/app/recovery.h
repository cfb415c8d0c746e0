#pragma once
// No edit lost to a dropped terminal: when the terminal goes (hang-up,
// SIGTERM, end of input) the edit data is encoded and kept as an image file
// in the recovery folder (platform/host/recovery.h), and `marlo --recover` lists
// what is kept there.
#include <string>

namespace marlo {

// Encodes the edit data (not the image in use, which the memory map may
// hold half edited) and writes the model's bytes of it as a new file of the
// recovery folder with the model's data-file extension. The path written, or
// "" with the reason in *error.
std::string save_recovery_copy(std::string* error = nullptr);

// The hangup hook of the run: save_recovery_copy, the outcome kept for
// recovery_note.
void keep_edit_data();
// What to tell the user on the standard error once the terminal is given
// back after it was lost ("" when it was not).
std::string recovery_note();

// The text `marlo --recover` prints: each file of the folder with the time
// it was written and the model its image names, or that there is none.
std::string recovery_listing();

}  // namespace marlo
