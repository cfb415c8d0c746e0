/*
 * Turns text into printable ASCII by writing every other byte as \x and two hex digits, so that an
 * escape byte comes out as \x1b; the second function does so line by line and keeps the newlines.
 */
#include "cli/printable.h"

#include <algorithm>

namespace marlo {

std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0x0F];
    }
  }
  return out;
}

std::string printable_lines(std::string_view text) {
  std::string out;
  // The <= gives the empty piece after a final newline its turn, which adds nothing.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    out += printable(text.substr(at, end - at));
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

}  // namespace marlo
