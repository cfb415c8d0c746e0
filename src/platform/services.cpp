// The one instance of the machine's services (sys()), video memory and the configuration.
#include "platform/platform.h"

namespace marlo {

uint8_t video_mem[video_bytes];

Services& sys() {
  static Services s;
  return s;
}

}  // namespace marlo

#include "platform/process/config.h"

namespace marlo {
Config& config() {
  static Config c;
  return c;
}
}  // namespace marlo
