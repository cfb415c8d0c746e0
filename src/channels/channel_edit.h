#pragma once
// The channel editor: the program's main screen, shown whenever no menu is open.
namespace marlo {

// Runs the channel table screen until Alt is pressed and released alone;
// then shows the key-help line of the menu bar and returns -1.
int channel_edit();

// Draws the whole channel screen into the open slot as the menu bar keeps it
// (its key-help line "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen"),
// in the colour roles in force; for a redraw after the colours changed.
void draw_channel_screen(int slot);

}  // namespace marlo
