// Which of the screen back ends the program runs on: the terminal it was
// started in, or a window of its own (the headless one is for tests).
#include "platform/terminal.h"

namespace marlo {

std::unique_ptr<Terminal> open_screen(const Config& cfg, std::string& error, int& status) {
  if (cfg.window) return open_window(cfg, error, status);
  status = 1;
  return open_terminal(cfg, error);
}

}  // namespace marlo
