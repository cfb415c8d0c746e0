// The home and priority channel texts of the information window (channel_ref_text.h).
#include "radio/channel_ref_text.h"

#include <cstdio>

namespace marlo {

// Turns stored channel references into display text. The home and priority functions decide
// whether a reference applies and leave its formatting to the first one. On a Full model 0x25
// splits into 2 and 5 and gives "GR  3  CH  6".
std::string channel_ref_text(uint8_t ch, bool known, const EditData& d) {
  const bool full = d.model_type == MODEL_FULL_32 || d.model_type == MODEL_FULL_160;
  if (!known || ch == ref_none) return full ? "GR **  CH **" : "CH **";
  char t[32];
  if (full)
    std::snprintf(t, sizeof t, "GR %2d  CH %2d", (ch >> 4) + 1, (ch & 0x0F) + 1);
  else
    std::snprintf(t, sizeof t, "CH %2d", ch + 1);
  return t;
}

std::string home_channel_text(const EditData& d) { return channel_ref_text(d.home_channel, home_key_set(d), d); }

// Modes 0 and 2 ignore the stored channel; 1 and 3 count as known, so only a stored 255 gives the
// asterisks.
std::string priority_channel_text(int p, const EditData& d) {
  if (p < 0 || p > 1) return {};
  switch (d.priority_mode[p]) {
    case 0: return "None";
    case 2: return "Selected CH";
    case 1:
    case 3: return channel_ref_text(d.priority_channel[p], true, d);
    default: return {};
  }
}

}  // namespace marlo
