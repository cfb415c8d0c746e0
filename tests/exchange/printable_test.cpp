// Outside text escaped for a terminal, byte by byte.
#include "exchange/printable.h"

#include <gtest/gtest.h>

namespace marlo {
namespace {

TEST(Printable, ControlAndHighBytesAreEscapedAndTheRestKept) {
  struct Case {
    std::string in, out;
  };
  // Explicit lengths carry the NUL into the string: the four-byte case would be empty if built
  // from the bare literal. Backslashes already in the text stay single, as the path case shows.
  const Case cases[] = {
      {"CH 1", "CH 1"},
      {"A:\\MARLO\\DATA", "A:\\MARLO\\DATA"},
      {std::string("\x1b]0;x\x07\x1b[2J", 10), "\\x1b]0;x\\x07\\x1b[2J"},
      {std::string("a\tb\nc\rd", 7), "a\\x09b\\x0ac\\x0dd"},
      {std::string("\x00\x7f\x80\xff", 4), "\\x00\\x7f\\x80\\xff"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace marlo
