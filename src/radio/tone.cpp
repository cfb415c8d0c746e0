// Tone code words: SX tones in tenths of a hertz, NSX codes of three octal
// digits, normal or inverted.
#include <cmath>
#include <cstdio>
#include <string>

#include "radio/radio.h"

namespace marlo {

namespace {

constexpr uint16_t sx_kind = 0xC000;
constexpr uint16_t nsx_kind = 0xE000;
constexpr uint16_t low_bits = 0x0FFF;
constexpr int sx_lowest = 670;   // 67.0 Hz
constexpr int sx_highest = 2503; // 250.3 Hz

bool octal_digit(char c) { return c >= '0' && c <= '7'; }

}  // namespace

uint16_t sx_word(int tenths) { return static_cast<uint16_t>(sx_kind | (tenths & low_bits)); }

// b0 = 1 (normal), b1 = b2 = 0, digit k in b(3k)..b(3k+2), most significant
// bit first; an inverted code is the complement of all twelve bits.
uint16_t nsx_word(int d1, int d2, int d3, bool inverted) {
  const int digits[3] = {d1, d2, d3};
  unsigned bits = 1;
  for (int k = 1; k <= 3; ++k) {
    const int v = digits[k - 1] & 7;
    bits |= ((v >> 2) & 1u) << (3 * k);
    bits |= ((v >> 1) & 1u) << (3 * k + 1);
    bits |= (v & 1u) << (3 * k + 2);
  }
  if (inverted) bits = ~bits & low_bits;
  return static_cast<uint16_t>(nsx_kind | bits);
}

std::string tone_text(uint16_t word) {
  if (word == word_none) return {};
  unsigned bits = word & low_bits;
  char text[16];
  switch (word & 0xF000) {
    case sx_kind:
      if (bits == 0) return {};  // 0 tenths is no tone
      std::snprintf(text, sizeof text, "%5.1f", bits / 10.0);
      return text;
    case nsx_kind: {
      char suffix = 'N';
      if ((bits & 1) == 0) {
        bits = ~bits & low_bits;
        suffix = 'I';
      }
      auto digit = [&](int k) {
        return static_cast<char>('0' + (4 * (bits >> (3 * k) & 1) + 2 * (bits >> (3 * k + 1) & 1) +
                                        (bits >> (3 * k + 2) & 1)));
      };
      const char code[6] = {'D', digit(1), digit(2), digit(3), suffix, 0};
      std::snprintf(text, sizeof text, "%5s", code);
      return text;
    }
    default:
      return {};
  }
}

std::string tone_text(const Channel& c, ToneSide side) {
  if (!c.programmed()) return {};
  return tone_text(side == ToneSide::decode ? c.tone_decode : c.tone_encode);
}

ToneEntry read_tone_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));  // the text ends at its first zero byte
  if (text.find_first_not_of(' ') == std::string_view::npos) return {TONE_EMPTY, word_none};

  if (text[0] == 'D') {
    // After the three digits comes N, I or the end of the text (N); a blank
    // there is refused like any other character.
    if (text.size() < 4) return {TONE_INVALID, word_none};
    const char suffix = text.size() == 4 ? 'N' : text[4];
    if (suffix != 'N' && suffix != 'I') return {TONE_INVALID, word_none};
    for (int i = 1; i <= 3; ++i)
      if (!octal_digit(text[i])) return {TONE_INVALID, word_none};
    return {TONE_OK, nsx_word(text[1] - '0', text[2] - '0', text[3] - '0', suffix == 'I')};
  }

  double tenths = decimal_value(text) * 10.0;
  int result = TONE_OK;
  if (tenths < sx_lowest) {
    tenths = sx_lowest;
    result = TONE_CLAMPED;
  } else if (tenths > sx_highest) {
    tenths = sx_highest;
    result = TONE_CLAMPED;
  }
  return {result, sx_word(static_cast<int>(std::trunc(tenths)))};
}

}  // namespace marlo
