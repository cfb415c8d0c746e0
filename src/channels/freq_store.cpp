// Receive and transmit frequencies typed on the channel table.
#include <string_view>

#include "channels/channel_ops.h"
#include "console/console.h"
#include "ui/msg.h"

namespace marlo {

namespace {

// Turns the text typed in a frequency cell into the current channel's stored frequency. Blank text
// erases: store_rx clears the whole channel, store_tx only the transmit side and its encode tone.
// Other text is read as MHz, checked against the radios and stored with freq_to_word, or ends in
// refused with a negative result. store_rx has to come first for a channel, because it chooses the
// radio that store_tx checks against.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string_view typed() { return {input_buf, static_cast<size_t>(input_length())}; }

int refused(int which, int result) {
  beep(2);
  line_error_freq(which);
  key_code = KEY_ALT;
  return result;
}

}  // namespace

int store_rx() {
  const int ch = edit.current_channel % channel_max;
  Channel& c = edit.channel[ch];
  if (blank(typed())) {
    if (c.programmed()) {
      beep(1);
      clear_channel(ch);
      update_channel_bookkeeping();
    }
    return 1;
  }
  const double mhz = decimal_value(typed());
  const RxRadio rr = check_rx_radio(mhz);
  if (rr.radio < 0) return refused(1, -2);

  // A transmit frequency set for the other radio is dropped with the change.
  if (rr.radio != c.radio_select) c.tx_word = word_none;
  c.radio_select = static_cast<uint8_t>(rr.radio);
  c.channel_band = static_cast<uint8_t>(rr.result - 1);
  // Tested before the frequency is stored: a new channel starts in the scan, a retyped one keeps
  // its setting.
  if (!c.programmed()) c.scan_del = 0;
  freq_to_word(ch, FreqSide::receive, mhz);
  update_first_channel();
  if (full_model()) group_bookkeeping(ch / group_size);
  if (c.tx_word == word_none) c.tone_encode = word_none;
  return 1;
}

int store_tx() {
  const int ch = edit.current_channel % channel_max;
  Channel& c = edit.channel[ch];
  if (blank(typed())) {
    if (c.tx_word != word_none) {
      beep(1);
      c.tx_word = word_none;
      c.tone_encode = word_none;
    }
    return 1;
  }
  if (!c.programmed()) return refused(0, -1);
  const double mhz = decimal_value(typed());
  const FreqCheck fc = check_frequency(mhz, c.radio_select & 1);
  if (fc.result == 0) return refused(1, -2);
  c.tx_split_flag = fc.split;
  freq_to_word(ch, FreqSide::transmit, mhz);
  if (c.tx_word == word_none) c.tone_encode = word_none;
  return 1;
}

}  // namespace marlo
