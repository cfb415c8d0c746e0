// UTF-8 text turned into code page 437 bytes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Cp437, ScreenTextAsAPersonCopiesIt) {
  uint8_t video[4010] = {};
  const std::string row0 = "\xC9\xCD ok \x9A";  // frame corner, line, text, a letter above 0x7F
  for (size_t i = 0; i < row0.size(); ++i) video[2 * i] = static_cast<uint8_t>(row0[i]);
  for (int c = 0; c < 80; ++c) video[160 * 1 + 2 * c] = ' ';  // a row of blanks
  video[160 * 2 + 2 * 3] = 0x01;                             // a smiling face after blanks and zero bytes
  const std::string text = screen_text_utf8(video);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1),
            "╔═ ok Ü\n\n   ☺\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

}  // namespace
}  // namespace marlo
