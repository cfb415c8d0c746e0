// The framed list of choices of the Model and Setup dialogs (list_box.h).
#include "ui/list_box.h"

#include "console/console.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/window.h"

namespace marlo {

// Draws a framed list and runs its key loop. list_choose repeats list_key until an item is chosen
// or the list is abandoned, and each list_key step saves the screen, draws the box, loads it and
// reads one key. sel goes by reference, so a move shows at the next draw.
void draw_list_box(int slot, const ListBox& box, int sel) {
  draw_window(slot, box.left, box.top, box.width, box.height, box.attr);
  if (!box.title.empty())
    color_dsp(slot, box.left + (box.width - static_cast<int>(box.title.size())) / 2, box.top + 1, box.attr, box.title);
  const int row_cells = box.width - 2;
  const int sel_col = box.select_cells > 0 ? box.item_col - 1 : box.left + 1;
  const int sel_cells = box.select_cells > 0 ? box.select_cells : row_cells;
  for (size_t i = 0; i < box.items.size(); ++i) {
    const ListItem& it = box.items[i];
    const int row = box.first_row + static_cast<int>(i);
    const uint8_t attr = it.attr >= 0 ? static_cast<uint8_t>(it.attr) : box.attr;
    color_dsp(slot, box.item_col, row, attr, it.text);
    // The search respects case: a hot character that text lacks in that very case is not
    // highlighted, yet still works as a key.
    const auto at = it.hot ? it.text.find(it.hot) : std::string::npos;
    if (at != std::string::npos) char_dsp(slot, box.item_col + static_cast<int>(at), row, attr, static_cast<uint8_t>(it.hot));
    // The selection colour goes on after the text and the hot letter, so it covers both. A sel
    // that matches no item marks no row.
    if (static_cast<int>(i) == sel) color(slot, sel_col, row, attr_select, sel_cells);
  }
  for (const ListNote& n : box.notes) color_dsp(slot, n.col, n.row, n.attr, n.text);
  if (!box.key_help.empty()) help_line(slot, box.key_help);
}

ListKey list_key(int slot, const ListBox& box, int& sel) {
  const int n = static_cast<int>(box.items.size());
  save_scr(slot);
  draw_list_box(slot, box, sel);
  load_scr(slot);
  get_key();
  // An empty list must leave here, because the step below takes a remainder by n.
  if (n == 0) return ListKey::other;
  if (key_code == KEY_UP || key_code == KEY_DOWN) {
    // Adding n - 1 steps back without going negative: with five items, Up takes 0 to 4 and Down
    // takes 4 to 0.
    sel = (sel + (key_code == KEY_UP ? n - 1 : 1)) % n;
    return ListKey::moved;
  }
  if (key_code == KEY_ENTER) return ListKey::chosen;
  if (key_char != 0) {
    for (int i = 0; i < n; ++i) {
      char hot = box.items[static_cast<size_t>(i)].hot;
      // Only the item's letter is raised to a capital; key_char is compared as it comes. If two
      // items share a hot character, the first one wins.
      if (hot >= 'a' && hot <= 'z') hot = static_cast<char>(hot - 'a' + 'A');
      if (hot != 0 && key_char == static_cast<uint8_t>(hot)) {
        sel = i;
        return ListKey::chosen;
      }
    }
  }
  return ListKey::other;
}

int list_choose(int slot, const ListBox& box, int sel, int help_topic) {
  for (;;) {
    switch (list_key(slot, box, sel)) {
      case ListKey::chosen: return sel;
      case ListKey::moved: break;
      case ListKey::other:
        if (key_code == KEY_ESC || key_code == KEY_ALT) return -1;
        if (key_code == KEY_F1 && help_hook && help_topic >= 0) {
          help_hook(help_topic);
          if (key_code == KEY_ESC) return -1;  // Esc in the help viewer: the main screen
        }
        break;
    }
  }
}

}  // namespace marlo
