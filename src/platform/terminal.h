#pragma once
// The real machine: the screen (the terminal back end on the controlling
// terminal, or the window back end) and the monotonic clock. Start-up opens
// both and puts them into sys().
#include <memory>
#include <string>

#include "platform/process/config.h"
#include "platform/platform.h"

namespace marlo {

// Takes over the terminal on stdin/stdout (full screen, raw keys, the kitty
// keyboard protocol where the terminal has it) until the returned object is
// destroyed, which gives the terminal back as it was. The terminal is also
// given back on SIGINT, SIGTERM, SIGHUP and on a crash. Returns nullptr with
// a message in error when stdin or stdout is not a terminal or curses cannot
// start.
//
// present() sends only what changed since the terminal last got a picture,
// and sends it when the program next waits for a key (or sounds the bell, or
// gives the terminal back), or, when it does something else first, once the
// picture has not changed for 10 ms (and at the latest 100 ms after it first
// changed): the many presents of one key reach the terminal as one update.
//
// Between suspend() and resume() (the DOS shell) the terminal is in its
// normal mode; clear_normal() clears it ("cls"), and present() then puts the
// whole picture onto that normal screen as DOS had it in video memory (blank
// ends of rows erased, the cursor where the picture has it), so a banner
// drawn after the clear stays above what the shell writes. So the shell runs
// as: suspend(), clear_normal(), present the banner with the cursor at row 7,
// run_shell(), resume(), present the program's picture again.
std::unique_ptr<Terminal> open_terminal(const Config& cfg, std::string& error);

// Opens a desktop window through SDL2 that shows the screen in the PC's font
// and colours and reads the keys as the PC did (presses and releases of
// every key). The DOS shell then runs in a terminal program of the desktop.
// The window is the module window_module_path() names, loaded now.
// Returns nullptr with a message in error, and in status the exit status the
// program ends with: 2 when there is no display or the module or its
// libraries cannot be loaded, 1 otherwise.
std::unique_ptr<Terminal> open_window(const Config& cfg, std::string& error, int& status);
// Where the window module is: lib/marlo/marlo-window.so beside the
// program's bin folder.
std::string window_module_path();

// The screen the configuration asks for: the window with cfg.window, else
// the terminal. On failure as open_window (the terminal's status is 1).
std::unique_ptr<Terminal> open_screen(const Config& cfg, std::string& error, int& status);

// Milliseconds of std::chrono::steady_clock, counted from its first use.
class RealClock : public Clock {
 public:
  uint64_t now_ms() override;
};

}  // namespace marlo
