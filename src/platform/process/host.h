#pragma once
// DOS services that have a Linux equivalent outside the terminal: the command
// processor and the BIOS equipment word.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/process/config.h"

namespace marlo {

// Runs the user's $SHELL (or /bin/sh) directly, without a command line, on
// the terminal in its normal mode, and waits until it ends. The caller gives
// the terminal back first (Terminal::suspend) and takes it again afterwards.
// Returns the shell's exit status, or -1 when it could not be started.
int run_shell();

// Where run_shell starts the shell. By default on the program's terminal;
// a window has none, so its shell runs in a terminal program of the desktop:
// terminal is that program's command line before the shell's (looked up on
// PATH), and wait, when set, waits for the process and returns its wait
// status (so that the window can go on drawing meanwhile).
struct ShellPlace {
  std::vector<std::string> terminal;
  std::function<int(pid_t)> wait;
};
void set_shell_place(ShellPlace place);

// Makes dir (and its parents) when missing and makes it the current
// directory; false with the reason in error.
bool enter_workdir(const std::string& dir, std::string& error);

// Shows a notice on the desktop (notify-send, when it is installed and a
// display is set) and returns at once, without waiting for it; false when
// there is no way to show one.
bool desktop_notify(const std::string& summary, const std::string& body);

// Serial ports the machine has: 2 when COM2's device exists, else 1.
int serial_port_count(const Config& cfg);

// Floppy drives the machine has: 2 when drive B: is mapped, else 1.
int floppy_count(const Config& cfg);

}  // namespace marlo
