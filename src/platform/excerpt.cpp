/*
 * Shortens by bytes, so a cut result is most + 3 long.
 */
#include "platform/excerpt.h"

namespace marlo {

std::string excerpt(std::string_view value, size_t most) {
  if (value.size() <= most) return std::string(value);
  return std::string(value.substr(0, most)) + "...";
}

}  // namespace marlo
