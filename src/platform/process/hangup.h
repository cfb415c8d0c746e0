#pragma once
// The terminal lost: a hang-up (SIGHUP), a request to end (SIGTERM), or the
// terminal's input gone (a read error, end of input). The signal handlers
// only set a flag and write a byte to a pipe; the key wait watches the pipe
// and hands the program a hangup event, and the program saves its edit data
// on its own thread before it ends.
namespace marlo {

// Installs the handlers of SIGHUP and SIGTERM. The saving cannot wait for
// anything, so there is no second way out of it; SIGKILL stays the last one.
void hangup_install();
// Puts the default actions back.
void hangup_remove();
// True once the terminal was lost.
bool hangup_requested();
// The signal that ended it (SIGHUP, SIGTERM), or 0 for lost input.
int hangup_signal();
// Marks the terminal lost from the program itself (its input ended).
void hangup_raise();
// Readable once the terminal was lost; -1 before hangup_install.
int hangup_fd();
// For tests: forgets a hang-up that was handled.
void hangup_clear();

}  // namespace marlo
