// Frequency code words: typed MHz to a count of channel steps and back.
#include <cmath>
#include <cstdio>
#include <string>

#include "radio/decimal.h"
#include "radio/radio.h"

namespace marlo {

namespace {

struct StepPair {
  double first;   // alt flag 0
  double second;  // alt flag 1
};
constexpr StepPair uhf_pair = {80, 100};   // 12.5 kHz, 10 kHz
constexpr StepPair vhf_pair = {200, 160};  // 5 kHz, 6.25 kHz

StepPair pair_of_band(int band) { return band == BAND_UHF ? uhf_pair : vhf_pair; }

// Whole steps below x, except that a fraction above 0.9999 counts as the next
// step (so 30450.99999... from 380.6375 * 80 is 30451).
long long steps_down(double x) {
  if (!(x > -1e9 && x < 1e9)) return 0;  // no frequency of any band; keeps the cast defined
  const double whole = std::trunc(x);
  return static_cast<long long>(x - whole > 0.9999 ? whole + 1 : whole);
}

// True when x lies on a whole number, within the 0.0001 tolerance used above.
bool on_grid(double x) {
  const double frac = x - std::floor(x);
  return frac < 0.0001 || frac > 0.9999;
}

}  // namespace

double decimal_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  bool negative_exponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative_exponent = text[j++] == '-';
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      end = j;
    }
  }
  double v = 0.0;
  if (decimal_to_double(text.substr(mantissa, end - mantissa), v) != DecimalRead::ok)
    v = negative_exponent ? 0.0 : HUGE_VAL;
  return negative ? -v : v;
}

void freq_to_word(int ch, FreqSide side, double mhz, EditData& d) {
  if (ch < 0 || ch >= channel_max) return;
  Channel& c = d.channel[ch];
  const StepPair p = pair_of_band(c.channel_band);
  const double if_mhz = d.if_mhz[c.radio_select & 1];
  const bool receive = side == FreqSide::receive;

  // Receive words hold the local oscillator: below the signal by the IF,
  // above it on VHF Low.
  if (receive) mhz = c.channel_band == BAND_VHF_LOW ? mhz + if_mhz : mhz - if_mhz;

  long long count = steps_down(mhz * p.first);
  uint8_t alt = 0;
  // A receive word can count the second step only when the IF lies on it.
  if (!receive || on_grid(if_mhz * p.second)) {
    const long long second = steps_down(mhz * p.second);
    // Both counts are taken downward; the one closer from below wins, the first on a tie.
    if (static_cast<double>(second) / p.second > static_cast<double>(count) / p.first) {
      count = second;
      alt = 1;
    }
  }
  if (receive) {
    c.rx_word = static_cast<uint16_t>(count);
    c.rx_alt_step = alt;
  } else {
    c.tx_word = static_cast<uint16_t>(count);
    c.tx_alt_step = alt;
  }
}

std::string freq_text(int ch, FreqSide side, const EditData& d) {
  if (ch < 0 || ch >= channel_max) return {};
  const Channel& c = d.channel[ch];
  const bool receive = side == FreqSide::receive;
  const uint16_t word = receive ? c.rx_word : c.tx_word;
  if (word == word_none) return {};

  const int r = c.radio_select & 1;
  StepPair p;
  switch (d.step_code[r]) {
    case 4: case 5: p = uhf_pair; break;
    case 8: case 10: p = vhf_pair; break;
    default: p = pair_of_band(c.channel_band); break;  // a step code the radio does not use
  }
  double mhz = word / ((receive ? c.rx_alt_step : c.tx_alt_step) ? p.second : p.first);
  if (receive) mhz = c.channel_band == BAND_VHF_LOW ? mhz - d.if_mhz[r] : mhz + d.if_mhz[r];
  char text[64];
  std::snprintf(text, sizeof text, "%9.5f", mhz);
  return text;
}

}  // namespace marlo
