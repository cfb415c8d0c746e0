#pragma once
// A framed list of choices with a title, one item selected, each item with
// its hot character: the Model menu's dialogs and the Setup colour dialogs.
// list_key runs one step of the list loop (draw, read a key, move or
// choose); the caller decides what the other keys mean.
#include <cstdint>
#include <string>
#include <vector>

namespace marlo {

struct ListItem {
  std::string text;
  char hot = 0;      // its first occurrence in text is drawn as the hot letter; 0: none
  int16_t attr = -1;  // the item's own colour; -1: the box's
};

// A text drawn with the box, outside the items (in its own colour).
struct ListNote {
  int row = 0, col = 0;
  std::string text;
  uint8_t attr = 0;
};

struct ListBox {
  int left = 0, top = 0, width = 0, height = 0;
  uint8_t attr = 0;
  std::string title;     // centred on the first row inside the frame; "" none
  int first_row = 0;     // row of the first item
  int item_col = 0;      // column of the items' text
  int select_cells = 0;  // cells of the selection from item_col - 1; 0: the whole row inside the frame
  std::vector<ListItem> items;
  std::string key_help;  // row 24 of the box's slot when not empty
  std::vector<ListNote> notes;
};

// Draws the box with item sel selected into the open slot.
void draw_list_box(int slot, const ListBox& box, int sel);

enum class ListKey {
  moved,   // Up or Down moved sel (cyclic)
  chosen,  // Enter, or an item's hot character (sel is that item)
  other,   // any other key: key_code and key_char tell which
};

// Shows the box in slot with sel selected, reads one key and acts on it.
ListKey list_key(int slot, const ListBox& box, int& sel);

// The plain list loop: Up and Down move, Enter and the hot characters choose,
// F1 opens help_topic (leaving the help viewer with Esc ends the list as Esc
// does). Returns the item chosen, or -1 for Esc or Alt (key_code tells
// which). Other keys are ignored.
int list_choose(int slot, const ListBox& box, int sel, int help_topic);

}  // namespace marlo
