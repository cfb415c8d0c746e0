// Decimal text to double through strtod in the C locale, whose rounding is
// the correct one on every C library the program is built with.
#include "radio/decimal.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace marlo {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The text's form: digits, one optional full stop, an optional exponent.
bool well_formed(std::string_view t, bool& nonzero) {
  size_t i = 0, digits = 0;
  nonzero = false;
  for (; i < t.size() && digit(t[i]); ++i, ++digits) nonzero = nonzero || t[i] != '0';
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && digit(t[i]); ++i, ++digits) nonzero = nonzero || t[i] != '0';
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
      if (!digit(t[i])) return false;
  }
  return i == t.size();
}

locale_t c_locale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

DecimalRead decimal_to_double(std::string_view text, double& value) {
  value = 0.0;
  bool nonzero = false;
  if (!well_formed(text, nonzero)) return DecimalRead::ok;
  const std::string s(text);  // strtod wants the end marked
  const int saved = errno;
  errno = 0;
  value = c_locale() ? strtod_l(s.c_str(), nullptr, c_locale()) : std::strtod(s.c_str(), nullptr);
  errno = saved;
  // from_chars reports a value beyond either end rather than rounding it to
  // infinity or zero; a result in the subnormal range is a value it gives.
  if (std::isinf(value)) {
    value = HUGE_VAL;
    return DecimalRead::too_large;
  }
  if (value == 0.0 && nonzero) return DecimalRead::too_small;
  return DecimalRead::ok;
}

}  // namespace marlo
