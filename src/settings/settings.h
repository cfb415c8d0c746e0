#pragma once
// The settings editors of the Edit menu: Key Selection, Scan Information and
// Feature Option with its table of operator selectable tones, and the two
// small routines they share with each other (the key presence check and the
// Yes/No chooser).
//
// Every editor changes the edit data at once and returns when Esc or Alt
// ends it; key_code then tells the menu bar which (KEY_ESC: the main
// screen, KEY_ALT: back to the menu).
#include <string_view>

namespace marlo {

// F1 everywhere in the settings editors.
inline constexpr int help_topic_edit = 5;

void key_selection_editor();
void scan_information_editor();
void feature_option_editor();

// The new function of one key, given its current one and the last key read:
// F2/Space the next offered function, Shift+F2 the previous one, Enter the
// function list (drawn at the Full layout's place when full). Leaving the
// list with Esc or Alt gives the current function (key_code tells which).
int choose_key_function(int current, bool full);
// The OPT/AUX kind chooser.
void opt_aux_dialog();

// Key presence check. kind 0: a Scan key, 1: a Voice Scrambler key, 2: an
// Operator Selectable Tone key. 1 when the model's keys have one or the
// technician answers Ok to the warning; 0 for Cancel, Esc or Alt (key_code
// tells which).
int confirm_key_assigned(int kind);

// The shared Yes/No chooser: from the current value and the last key read.
// Y and N answer at once (key_code becomes Enter); F2/Space and Shift+F2 give
// the opposite value; Enter shows the pop-up with title on its first line.
// Esc and Alt there keep the value, with their key code.
int yes_no_popup(int value, std::string_view title);

// The operator selectable tone table (from the Feature Option dialog).
void ost_editor();

}  // namespace marlo
