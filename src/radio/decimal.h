#pragma once
// Decimal text to the nearest double, the same everywhere: the standard
// library's floating-point from_chars is missing from some C++ libraries
// (the one the web build uses among them), and strtod follows the locale.
#include <string>
#include <string_view>

namespace marlo {

// How a decimal text became a double.
enum class DecimalRead : unsigned char {
  ok,
  too_large,  // beyond the largest double: value is HUGE_VAL
  too_small,  // not zero, but below the smallest double: value is 0
};

// Reads text, which must be all of one number in the form
// digits[.digits][(e|E)[+|-]digits] (at least one digit before the
// exponent, no sign, nothing after it), into value, rounded to nearest as
// from_chars does. A text that is not of that form gives 0 and ok.
DecimalRead decimal_to_double(std::string_view text, double& value);

// The shortest text that reads back as v, as to_chars(first, last, v) writes
// it: the fewest significant digits, in fixed or scientific form ("1e+21",
// "1e-05"), whichever is shorter, fixed on a tie; "inf", "-inf", "nan".
std::string double_to_text(double v);

}  // namespace marlo
