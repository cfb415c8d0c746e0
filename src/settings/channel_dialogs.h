#pragma once
// Three small dialogs that each set one piece of the radio data: the
// embedded message (Edit menu), the IF frequency of each radio (Shift+F6 on
// the channel screen) and the home and priority channels (F10 there).

namespace marlo {

// 1 when a message was stored, -1 when left with Esc or Alt.
int embedded_message_editor();
// Edits the IF of each radio; a confirmed change clears all other data.
void if_frequency_dialog();
// For a programmed current channel: 1 when a value was set, -1 otherwise.
int channel_set_dialog();

}  // namespace marlo
