#pragma once
// The drive-and-path entry shared by the data path and help path dialogs: a
// box with a 30-character field, the typed path read with edit_field and
// checked for a drive, and the messages that follow a refused path.
#include <string>
#include <string_view>

namespace marlo {

class KeptScreen;

struct PathBox {
  int left = 0;            // the box: 36 columns, rows 5..10
  const char* title = "";  // centred on row 7
  int help_topic = -1;     // opened by F1
  // Esc on the message after a refused path leaves the dialog (true), or
  // shows it again like any other key (false).
  bool esc_after_message_leaves = true;
};

// Draws the box in slot with path in its field and the key-help line for
// input fields, and shows it.
void draw_path_box(int slot, const PathBox& box, std::string_view path);

// Reads a path in the box until one passes the first checks (a drive letter
// and colon; drive B only with a second floppy drive), or the user leaves.
// The box is drawn over the picture kept in under, put back each time.
// The text typed is cut at its first space and given a backslash after the
// colon ("A:" becomes "A:\", "A:DATA" becomes "A:\DATA"). After a refused
// path's message the dialog is shown again; Esc there leaves it only when
// the box says so. Returns true with
// the path in input_buf; false when the dialog is to be left, key_code then
// telling how (KEY_ESC or KEY_ALT; KEY_ESC too when the help viewer opened
// with F1 was left with Esc).
bool read_path(KeptScreen& under, int slot, const PathBox& box, std::string_view current);

// After a message box: waits for a key; true when it was Esc (leave).
bool wait_after_message();

// Shows the box of the pending critical error (dos_error), waits for a key
// and clears the flag.
void show_disk_error();

}  // namespace marlo
