#pragma once
// The Setup menu's dialogs: the communication port, the display colours and
// the help file's path. Their values take effect at once; File Exit stores
// them in the setup file.
namespace marlo {

constexpr int help_topic_setup = 7;

// The Setup menu commands (the argument is the menu item, unused). Each
// leaves key_code as its last key: KEY_ESC when the user asked for the main
// screen.
void setup_com_port(int item = 0);
void setup_display_color(int item = 0);
void setup_help_path(int item = 0);

// Puts the picture under the menu command (the channel screen, the menu bar
// line and the open pull-down, and the pictures the menu bar keeps of them)
// on the screen again in the colour roles now in force. Set at start-up;
// while it is empty only the colour dialogs themselves show new colours.
extern void (*screen_redraw_hook)();

}  // namespace marlo
