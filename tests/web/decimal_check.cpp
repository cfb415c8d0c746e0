// The worked-out decimal cases without the test framework, for the web
// build (run by node): a table of texts and doubles both ways.
#include <cstdio>
#include <cstring>

#include "radio/decimal.h"
#include "radio/decimal_cases.h"

int main() {
  using namespace marlo;
  int passed = 0, failed = 0;
  for (const DecimalCase& c : decimal_cases) {
    double v = -1;
    const DecimalRead r = decimal_to_double(c.text, v);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (r == c.read && bits == c.bits) {
      ++passed;
    } else {
      ++failed;
      std::printf("decimal_to_double(\"%s\"): %016llx, want %016llx\n", c.text, static_cast<unsigned long long>(bits),
                  static_cast<unsigned long long>(c.bits));
    }
  }
  for (const DoubleTextCase& c : double_text_cases) {
    const std::string t = double_to_text(c.v);
    if (t == c.text) {
      ++passed;
    } else {
      ++failed;
      std::printf("double_to_text: %s, want %s\n", t.c_str(), c.text);
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
