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
// recovery_note. A window closed by its user keeps only edits not saved
// (edit_unsaved).
void keep_edit_data();
// File Exit: save_recovery_copy when there are edits not saved, the outcome
// kept for recovery_note. The screens show nothing of it.
void keep_unsaved_edits();
// What to tell the user on the standard error once the terminal is given
// back after it was lost, the window closed or Exit with edits not saved
// ("" when nothing was kept).
std::string recovery_note();
// The same as a desktop notification, after the window was closed or left
// by File Exit (a user who started it from the menu sees no standard error).
void recovery_notify();

// The text `marlo --recover` prints: each file of the folder with the time
// it was written and the model its image names, or that there is none.
std::string recovery_listing();

}  // namespace marlo
