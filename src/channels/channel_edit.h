#pragma once
// The channel editor: the program's main screen, shown whenever no menu is open.
namespace marlo {

// Runs the channel table screen until Alt is pressed and released alone;
// then shows the key-help line of the menu bar and returns -1.
int channel_edit();

}  // namespace marlo
