#pragma once
// Decimal texts and the doubles they name (IEEE bits, rounded to nearest),
// worked out apart from the program, and doubles with their shortest texts:
// for the native test and for the same check in the web build, whose C++
// library lacks from_chars and to_chars for doubles.
#include <cmath>
#include <cstdint>

#include "radio/decimal.h"

namespace marlo {

struct DecimalCase {
  const char* text;
  uint64_t bits;
  DecimalRead read;
};

inline constexpr DecimalCase decimal_cases[] = {
    {"450.0125", 0x407C203333333333ull, DecimalRead::ok},
    {"146.52", 0x406250A3D70A3D71ull, DecimalRead::ok},
    {"0.1", 0x3FB999999999999Aull, DecimalRead::ok},
    {"29.7", 0x403DB33333333333ull, DecimalRead::ok},
    {"380.6375", 0x4077CA3333333333ull, DecimalRead::ok},
    {"380.63750000000000000001", 0x4077CA3333333333ull, DecimalRead::ok},
    {"174.99999999999999999999", 0x4065E00000000000ull, DecimalRead::ok},
    {"9007199254740993", 0x4340000000000000ull, DecimalRead::ok},
    {"9007199254740995", 0x4340000000000002ull, DecimalRead::ok},
    {"1e23", 0x44B52D02C7E14AF6ull, DecimalRead::ok},
    {"8.98846567431158e307", 0x7FE0000000000000ull, DecimalRead::ok},
    {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFFull, DecimalRead::ok},
    {"1.7976931348623159e308", 0x7FF0000000000000ull, DecimalRead::too_large},
    {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFFull, DecimalRead::ok},
    {"4.9e-324", 0x0000000000000001ull, DecimalRead::ok},
    {"2e-324", 0x0000000000000000ull, DecimalRead::too_small},
    {"3e-324", 0x0000000000000001ull, DecimalRead::ok},
    {"1e-400", 0x0000000000000000ull, DecimalRead::too_small},
    {"1e400", 0x7FF0000000000000ull, DecimalRead::too_large},
    {"0e999999", 0x0000000000000000ull, DecimalRead::ok},
    {"0.0", 0x0000000000000000ull, DecimalRead::ok},
    {"00000", 0x0000000000000000ull, DecimalRead::ok},
    {"123.", 0x405EC00000000000ull, DecimalRead::ok},
    {".5", 0x3FE0000000000000ull, DecimalRead::ok},
    {"0.000000000000000000000000000000000000001e-290", 0x0000000000000000ull, DecimalRead::too_small},
    {"1e99999999999999999999", 0x7FF0000000000000ull, DecimalRead::too_large},
    {"1E-5", 0x3EE4F8B588E368F1ull, DecimalRead::ok},
    {"12.5e+2", 0x4093880000000000ull, DecimalRead::ok},
    {"7e", 0x0000000000000000ull, DecimalRead::ok},
    {"1.2.3", 0x0000000000000000ull, DecimalRead::ok},
    {"", 0x0000000000000000ull, DecimalRead::ok},
    {".", 0x0000000000000000ull, DecimalRead::ok},
};

// Doubles and the shortest text that reads back as each, as to_chars
// writes it.
struct DoubleTextCase {
  double v;
  const char* text;
};

inline const DoubleTextCase double_text_cases[] = {
    {0.0, "0"},          {-0.0, "-0"},        {1.0, "1"},          {100.0, "100"},
    {0.1, "0.1"},        {450.0125, "450.0125"}, {1e21, "1e+21"},  {1e-5, "1e-05"},
    {123456.0, "123456"}, {1e16, "1e+16"},    {0.001, "0.001"},    {-2.5, "-2.5"},
    {5e-324, "5e-324"},  {HUGE_VAL, "inf"},   {-HUGE_VAL, "-inf"}, {NAN, "nan"},
    {56657586173253206016.0, "56657586173253206016"},
    {7.120236347223045e-307, "7.120236347223045e-307"},  // 2^-1017: the next text up reads back
    {9007199254740993.0, "9007199254740992"},
};

}  // namespace marlo
