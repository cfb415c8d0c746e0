#pragma once
// The SX/NSX list window: 38 SX tones and 83 NSX codes (normal and
// inverted) to pick a decode or encode setting from, shared by the channel
// screen, the SX/NSX copy and the operator selectable tone editor.

namespace marlo {

// Shows the list window in slot; title 0 "Decode", 1 "Encode" (any other
// value: no title). Returns -1 when left with Esc or Alt (key_code tells
// which); when a row is chosen with Enter, leaves its 5-character text in
// input_buf, key_code KEY_ENTER, and returns 1. F1 opens help_topic.
int tone_list(int slot, int help_topic, int title);

}  // namespace marlo
