#pragma once
// A set as File New leaves it on a model the Model menu chose: the model
// type, the rest of the model as at start-up, every setting and channel at
// its default.
#include "radio/radio.h"

namespace marlo::test {

inline EditData empty_set(int type) {
  EditData d;
  load_radio_defaults(d);
  ModelChoice c = current_model_choice(d);
  c.model_type = static_cast<uint8_t>(type);
  apply_model_choice(c, d);
  reset_settings(d);
  reset_channels(d);
  return d;
}

}  // namespace marlo::test
