#pragma once
// The home and priority channel texts of the information window, which the
// report prints as they are shown.
#include <cstdint>
#include <string>

#include "radio/radio.h"

namespace marlo {

// A channel reference: "GR %2d  CH %2d" (group and channel from the two
// nibbles) on the Full models, "CH %2d" on the others; "GR **  CH **" or
// "CH **" when it is 255 or not in use (known false).
std::string channel_ref_text(uint8_t ch, bool known, const EditData& d = edit);
// The home channel, in use only while a key has the Home Channel function.
std::string home_channel_text(const EditData& d = edit);
// Priority p (0 or 1) by its mode: "None", "Selected CH", or the channel of a
// fixed or operator selectable priority; "" for another mode.
std::string priority_channel_text(int p, const EditData& d = edit);

}  // namespace marlo
