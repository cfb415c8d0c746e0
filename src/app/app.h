#pragma once
// The application shell: start-up, the main loop and shutdown.
#include <cstdint>
#include <string>
#include <vector>

namespace marlo {

// 1 when the program was started with the access code: the Program menu
// offers Memory map. Fixed for the run.
extern uint8_t memmap_on;
// 1 once Exit was confirmed and the setup file written; ends the main loop.
extern uint8_t exit_requested;

// The whole run on the terminal in sys(): start-up, title screen, base
// screen, main loop until a confirmed Exit, shutdown. args are the command
// line's arguments that are not options (config().args). Returns the exit
// status (0).
int app_main(const std::vector<std::string>& args);

// True when the first argument is exactly the configured access code.
bool access_code_given(const std::vector<std::string>& args);

// The title screen in slot 0 (shown; the caller waits for the key).
void title_screen();
// The base screen: the frame and the menu bar line, shown.
void draw_base_screen();
// The base screen drawn into the open slot over a cleared picture.
void draw_base(int slot);

}  // namespace marlo
