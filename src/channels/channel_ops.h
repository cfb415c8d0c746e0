#pragma once
// The channel editor's shared state and operations. The editing loop
// (channel_edit.cpp) owns the screen state and the frequency and option
// stores; the tone store, the copy, insert and delete commands live beside
// it. Every operation works on edit.current_channel (and current_group,
// cursor_row of the edit data) and reads the text the field editor left in
// input_buf; a store that refuses a value shows its error line and sets
// key_code to KEY_ALT so that the loop does not advance.
#include <cstdint>

#include "radio/radio.h"

namespace marlo {

// Editor state that is not radio data; it lives for the whole run.
// (current_channel, current_group, page_top and cursor_row are kept in the
// edit data, since reset_channels sets them to 0.)
struct ChannelScreen {
  uint8_t cursor_col = 1;          // 0 Name, 1 Receive, ... (layout order)
  uint8_t group_field = 0;         // 1 while the cursor is on the group field
  uint8_t channels_per_group = 32; // 32, 99 or 16
  uint8_t group_count = 1;         // 1, 2 or 10
  uint8_t wn_column = 0;           // 1 while the table has the W/N column
};
extern ChannelScreen chan;

// True on the Full models (groups of 16).
inline bool full_model(const EditData& d = edit) {
  return d.model_type == MODEL_FULL_32 || d.model_type == MODEL_FULL_160;
}

// --- Frequencies and options (channel_edit side) ---
// Store the receive / transmit frequency typed in input_buf; 1 done or
// nothing to do, -1 or -2 after an error.
int store_rx();
int store_tx();
// W/N applies to channel ch: its receive frequency lies in a W/N range of
// radio 1 or radio 2.
bool wn_applies(int ch);

// --- Tones, copy, insert and delete ---
// Stores decode or encode from input_buf (F2 and Shift+F2 first open the
// SX/NSX list); 1 done, cancelled or nothing to do, -1 or -2 after an error.
int store_tone(ToneSide side);
// The copy dialogs: 1 after a copy, 0 when left with Esc or Alt.
int channel_copy();       // Basic models
int channel_copy_full();  // Full models
int group_copy();
// Frequency copy (receive to transmit) and SX/NSX copy (decode to encode).
void freq_copy();
void tone_copy();
// Insert an empty channel at, or delete, the current channel within its list.
void channel_insert();
void channel_delete();

}  // namespace marlo
