// Decimal text to double through strtod in the C locale, whose rounding is
// the correct one on every C library the program is built with.
#include "radio/decimal.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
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

double read_c(const char* s) {
  return c_locale() ? strtod_l(s, nullptr, c_locale()) : std::strtod(s, nullptr);
}

// snprintf in the C locale: the decimal point of "%e" follows LC_NUMERIC.
std::string print_c(const char* format, int precision, double v) {
  char buf[64];
  const locale_t old = c_locale() ? uselocale(c_locale()) : static_cast<locale_t>(0);
  std::snprintf(buf, sizeof buf, format, precision, v);
  if (old) uselocale(old);
  return buf;
}

// "d.ddde+XX" with its last digit one higher. All nines give the text
// back: the next one up has fewer digits and was tried before.
std::string next_up(std::string sci) {
  for (size_t i = sci.find('e'); i-- > 0;) {
    if (sci[i] == '.') continue;
    if (sci[i] < '9') {
      ++sci[i];
      return sci;
    }
    sci[i] = '0';
  }
  return {};
}

}  // namespace

DecimalRead decimal_to_double(std::string_view text, double& value) {
  value = 0.0;
  bool nonzero = false;
  if (!well_formed(text, nonzero)) return DecimalRead::ok;
  const std::string s(text);  // strtod wants the end marked
  const int saved = errno;
  errno = 0;
  value = read_c(s.c_str());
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

std::string double_to_text(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that read back as v: "d.ddde+XX". The
  // nearest such text is tried first; at a power of two the interval of
  // texts that read back is narrower below v than above it, so the next
  // text upward may read back where the nearest does not.
  const bool negative = std::signbit(v);
  const double a = std::fabs(v);
  std::string sci;
  for (int p = 0; p < 17; ++p) {
    sci = print_c("%.*e", p, a);
    if (read_c(sci.c_str()) == a) break;
    const std::string up = next_up(sci);
    if (!up.empty() && read_c(up.c_str()) == a) {
      sci = up;
      break;
    }
  }
  const size_t e_at = sci.find('e');
  std::string digits;
  for (size_t i = 0; i < e_at; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exp = std::atoi(sci.c_str() + e_at + 1);
  // The same digits in fixed form.
  std::string fixed;
  const int n = static_cast<int>(digits.size());
  if (exp + 1 > n) {
    // A whole number beyond its digits is written exactly, as "%.0f" does.
    fixed = print_c("%.*f", 0, a);
  } else if (exp >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(exp + 1));
    if (n > exp + 1) fixed += "." + digits.substr(static_cast<size_t>(exp + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  }
  if (negative) fixed = "-" + fixed, sci = "-" + sci;
  return sci.size() < fixed.size() ? sci : fixed;
}

}  // namespace marlo
