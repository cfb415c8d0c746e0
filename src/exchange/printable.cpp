// Outside text escaped so that a terminal shows it as text (printable.h).
#include "exchange/printable.h"

namespace marlo {

std::string printable(std::string_view text, std::string_view keep) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x20 && b <= 0x7E) || keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0x0F];
    }
  }
  return out;
}

std::string printable_lines(std::string_view text) { return printable(text, "\n"); }

}  // namespace marlo
