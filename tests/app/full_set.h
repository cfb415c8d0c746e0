#pragma once
// A Full 160ch set with every channel programmed (frequencies, tones and a
// name), for the benchmarks of the channel screen.
#include "radio/radio.h"

namespace marlo {

inline void program_full_160() {
  edit.model_type = MODEL_FULL_160;
  build_model_code();
  for (int ch = 0; ch < 160; ++ch) {
    Channel& c = edit.channel[ch];
    c.rx_word = static_cast<uint16_t>(31250 + ch), c.tx_word = static_cast<uint16_t>(36800 + ch);
    c.tone_decode = 0xC29E, c.tone_encode = 0xEC81, c.scan_del = 0;
    set_field(c.channel_name, "CHANNEL NAME");
  }
}

}  // namespace marlo
