#pragma once
// The two ways out of the File menu: the DOS shell, which comes back, and
// Exit, which ends the program after a confirmation.
namespace marlo {

// Clears the terminal, shows the banner "Type EXIT to return to MARLO" and
// runs the user's shell until it ends. Data in memory stay as they were.
void dos_shell();

// The "Return to DOS !" box with Ok and Cancel, Ok first. Returns 1 to leave
// the program, 0 to stay; key_code tells how the box was left (20 Enter, O or
// C; 0 Esc; -3 Alt).
int confirm_exit();

// File Exit: confirm_exit, then the setup file; sets exit_requested when the
// program may end.
void exit_command(int item);

}  // namespace marlo
