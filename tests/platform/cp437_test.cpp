// UTF-8 text turned into code page 437 bytes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace marlo {
namespace {

TEST(Cp437, Utf8TextBecomesItsCodePageBytes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string want;
  } cases[] = {
      {"ASCII as it is", "[ Ok ]  a~", "[ Ok ]  a~"},
      {"single frame", "├──┴┐", "\xC3\xC4\xC4\xC1\xBF"},
      {"double frame and shade", "╔═╗░█", "\xC9\xCD\xBB\xB0\xDB"},
      {"letters above 0x7F", "Ü é ß", "\x9A \x82 \xE1"},
      {"a character the code page lacks", "a€b", "a?b"},
      {"a four-byte character", "\xF0\x9F\x98\x80!", "?!"},
      {"a lone continuation byte", "a\x80" "b", "a?b"},
      {"a sequence cut short", "a\xE2\x94", "a??"},
      {"an overlong lead byte", "\xC0\xAF", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_of_utf8(c.utf8), c.want) << c.name;
}

}  // namespace
}  // namespace marlo
