#include "platform/terminal.h"

namespace marlo {

std::unique_ptr<Terminal> open_terminal(const Config&, std::string& error) {
  error = "marlo: the terminal back end is not built yet";
  return nullptr;
}

}  // namespace marlo
