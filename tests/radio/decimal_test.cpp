// Decimal text to double: the table of worked-out cases, and agreement with
// the standard library's from_chars over many texts of the forms typed.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "radio/decimal.h"
#include "radio/decimal_cases.h"
#include "radio/radio.h"

namespace marlo {
namespace {

uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(Decimal, WorkedOutCases) {
  for (const DecimalCase& c : decimal_cases) {
    double v = -1;
    EXPECT_EQ(decimal_to_double(c.text, v), c.read) << c.text;
    EXPECT_EQ(bits_of(v), c.bits) << c.text;
  }
}

// What from_chars gives, as the program read it before: out of range is
// reported, not rounded.
DecimalRead std_read(const std::string& s, double& v) {
  v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    return s.find("e-") != std::string::npos ? DecimalRead::too_small : DecimalRead::too_large;
  return DecimalRead::ok;
}

TEST(Decimal, AgreesWithFromChars) {
  std::mt19937_64 rng(27);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string s = digits(1 + static_cast<int>(rng() % 4)) + "." + digits(static_cast<int>(rng() % 25));
    if (rng() % 4 == 0) s += "e" + std::string(rng() % 2 ? "-" : "") + std::to_string(rng() % 340);
    double got = 0, want = 0;
    const DecimalRead read = decimal_to_double(s, got);
    const DecimalRead want_read = std_read(s, want);
    ASSERT_EQ(read, want_read) << s;
    if (read == DecimalRead::ok) {
      ASSERT_EQ(bits_of(got), bits_of(want)) << s;
    }
  }
}

// The typed value's reader keeps its answers: blanks, sign and the text
// after the number.
TEST(Decimal, TypedValues) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"  450.0125", 450.0125}, {"-146.52MHz", -146.52}, {"+.5", 0.5}, {"1e400", HUGE_VAL},
               {"1e-400", 0.0},          {"abc", 0.0},            {"7e", 7.0},  {"12.5E+1x", 125.0}};
  for (const auto& c : cases) EXPECT_EQ(decimal_value(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace marlo

namespace marlo {
namespace {

std::string std_text(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(DecimalText, WorkedOutCases) {
  for (const DoubleTextCase& c : double_text_cases) {
    EXPECT_EQ(double_to_text(c.v), c.text) << c.text;
    EXPECT_EQ(std_text(c.v), c.text) << "the standard library agrees";
  }
}

TEST(DecimalText, AgreesWithToChars) {
  std::mt19937_64 rng(1027);
  for (int i = 0; i < 200000; ++i) {
    uint64_t b = rng();
    double v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isnan(v)) continue;
    ASSERT_EQ(double_to_text(v), std_text(v)) << std_text(v);
    // Values as typed: a few decimals.
    const double typed = static_cast<double>(rng() % 100000000) / std::pow(10.0, static_cast<double>(rng() % 9));
    ASSERT_EQ(double_to_text(typed), std_text(typed));
  }
  // Powers of two, where the digits' interval is uneven.
  for (int e = -1074; e <= 1023; ++e) ASSERT_EQ(double_to_text(std::ldexp(1.0, e)), std_text(std::ldexp(1.0, e))) << e;
}

}  // namespace
}  // namespace marlo
