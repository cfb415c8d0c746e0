#pragma once
// What the settings editors draw alike: their slots, the dialog frame with
// title and separator, the pop-up lists, and F1.
#include <string>
#include <string_view>
#include <vector>

#include "ui/list_box.h"

namespace marlo::settings_ui {

constexpr int slot_dialog = 30;  // the editor's dialog
constexpr int slot_under = 31;   // the picture under the dialog, kept while it runs
constexpr int slot_popup = 35;   // pop-up lists, the OPT/AUX dialog, the tone table
constexpr int slot_popup_under = 36;  // the picture under the tone table
constexpr int slot_tone_list = 45;

// A double-line window with a shadow, its title centred on its second row
// and a single-line separator on its third.
void draw_dialog(int slot, int left, int top, int width, int height, std::string_view title);

// A pop-up list: a double-line window width wide at (left, top), title on
// its second row, items from its fourth, each with its hot character, the
// general key-help line.
ListBox popup_list(int left, int top, int width, std::string title, std::vector<ListItem> items);

// F1: the help viewer on the settings topic. True when it was left with Esc,
// which asks for the main screen.
bool edit_help();

// Esc or Alt: the key that ends a dialog.
bool leaving_key();

// The keys every line dialog treats alike, on key_code as read: Left and
// Right step the value (they become Shift+F2 and F2), Up and Down move to
// the line that up or down gives, F1 shows the help, Esc and Alt leave.
enum class LineKey {
  leave,    // Esc, Alt, or the help left with Esc
  handled,  // the cursor moved or the help was shown
  other,    // the dialog's own key
};
LineKey line_dialog_key(int& cur, int (*up)(int), int (*down)(int));

}  // namespace marlo::settings_ui
