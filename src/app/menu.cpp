// The menu bar and its pull-down menus, the program's command level (menu.h).
#include "app/menu.h"

#include <string>

#include "app/app.h"
#include "app/commands.h"
#include "channels/channel_edit.h"
#include "console/console.h"
#include "platform/cp437.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace marlo {

uint8_t menu_index = 0;
uint8_t menu_item = 0;

namespace {

constexpr int slot_base = 0;  // the picture under the menus
constexpr int slot_menu = 20;  // the pull-down, and the picture kept while a command runs

struct MenuItem {
  uint8_t row;
  char hot;         // the capital letter drawn as hot letter
  uint8_t hot_col;
};

// One pull-down as it is drawn: the title box on row 0, the lines of the box
// from row 1 (box-drawing characters as they look), the items and the
// columns the highlight covers.
struct MenuDef {
  uint8_t title_col;
  const char* title;
  uint8_t left;
  const char* lines[12];
  int line_count;
  MenuItem items[8];
  int item_count;  // all items (the Program menu's third needs the access code)
  uint8_t hl_from, hl_to;
};

// clang-format off
const MenuDef menus[menu_count] = {
    {0, "│ File │", 0,
     {"├──────┴──┐", "│ New     │", "│ Load    │", "│ Save    │", "│ save As │", "│ Delete  │",
      "├─────────┤", "│ Print   │", "├─────────┤", "│ dOs     │", "│ Exit    │", "└─────────┘"}, 12,
     {{2, 'N', 2}, {3, 'L', 2}, {4, 'S', 2}, {5, 'A', 7}, {6, 'D', 2}, {8, 'P', 2}, {10, 'O', 3}, {11, 'E', 2}}, 8,
     2, 8},
    {6, "│ Model │", 6,
     {"├───────┴───────┐", "│ Basic 32ch    │", "│ bAsic 99ch    │", "│ baSic 32ch AN │",
      "│ basIc 99ch AN │", "│ Full  32ch    │", "│ fUll  160ch   │", "└───────────────┘"}, 8,
     {{2, 'B', 8}, {3, 'A', 9}, {4, 'S', 10}, {5, 'I', 11}, {6, 'F', 8}, {7, 'U', 9}}, 6,
     8, 20},
    {13, "│ Edit │", 13,
     {"├──────┴───────────┐", "│ Key Selection    │", "│ Scan Information │", "│ Feature Option   │",
      "│ Embedded Message │", "└──────────────────┘"}, 6,
     {{2, 'K', 15}, {3, 'S', 15}, {4, 'F', 15}, {5, 'E', 15}}, 4,
     15, 30},
    {19, "│ Program │", 19,
     {"├─────────┴────────┐", "│ Read from radio. │", "│ Write to radio.  │", "│ Memory map       │",
      "└──────────────────┘"}, 5,
     {{2, 'R', 21}, {3, 'W', 21}, {4, 'M', 21}}, 3,
     21, 36},
    {28, "│ Setup │", 28,
     {"├───────┴────────────┐", "│ Communication port │", "│ Display color      │", "│ Help path          │",
      "└────────────────────┘"}, 5,
     {{2, 'C', 30}, {3, 'D', 30}, {4, 'H', 30}}, 3,
     30, 47},
    {69, "│ F1=Help │", 63,
     {"┌─────┴─────────┤", "│ General help  │", "│ Keyboard help │", "└───────────────┘"}, 4,
     {{2, 'G', 65}, {3, 'K', 65}}, 2,
     65, 77},
};
// clang-format on

// Help topics of the menus; the Help menu has none.
constexpr int menu_topic[menu_count] = {3, 4, 5, 6, 7, -1};

// The pull-down of a menu, drawn into the open slot: title box, box lines,
// hot letters and shadow. Lines of items the menu does not offer now (Memory
// map without the access code) are left out and the box closes above them.
void draw_pulldown(int slot, int menu) {
  const MenuDef& m = menus[menu];
  int items = menu_item_count(menu);
  color_dsp(slot, m.title_col, 0, attr_menu, cp437_of_utf8(m.title));
  int row = 1;
  for (int i = 0; i < m.line_count; ++i) {
    bool offered = true;
    for (int k = items; k < m.item_count; ++k)
      if (m.items[k].row == i + 1) offered = false;
    if (!offered) continue;
    color_dsp(slot, m.left, row++, attr_menu, cp437_of_utf8(m.lines[i]));
  }
  int last_row = row - 1;
  for (int k = 0; k < items; ++k) char_dsp(slot, m.items[k].hot_col, m.items[k].row, attr_menu, static_cast<uint8_t>(m.items[k].hot));
  int width = static_cast<int>(cp437_of_utf8(m.lines[0]).size());
  draw_shadow(slot, m.left, 1, width, last_row);
}

// The item of the open menu that a hot letter chooses, or -1.
int hot_item(int menu, uint16_t ch) {
  if (menu == MENU_FILE && ch == 'X') return FILE_EXIT;
  const MenuDef& m = menus[menu];
  for (int k = 0; k < menu_item_count(menu); ++k)
    if (ch == static_cast<uint8_t>(m.items[k].hot)) return k;
  return -1;
}

// The Model menu's item for the model type in force (the first for a type
// the menu does not list).
uint8_t model_item() { return edit.model_type < model_type_count ? edit.model_type : 0; }

void set_menu_item_on_open() { menu_item = menu_index == MENU_MODEL ? model_item() : 0; }

}  // namespace

int menu_item_count(int menu) {
  if (menu == MENU_PROGRAM) return memmap_on == 1 ? 3 : 2;
  return menus[menu].item_count;
}

void menu_reset() {
  menu_index = 0;
  menu_item = 0;
}

void draw_menu(int menu, int item) {
  const MenuDef& m = menus[menu];
  save_scr(slot_menu);
  draw_pulldown(slot_menu, menu);
  color(slot_menu, m.hl_from, m.items[item].row, attr_select, m.hl_to - m.hl_from + 1);
  load_scr(slot_menu);
}

void redraw_under_menu() {
  bool in_menu = slot_open(slot_base);
  if (slot_open(slot_menu)) cancel_scr(slot_menu);
  if (in_menu) cancel_scr(slot_base);
  save_scr(slot_base);
  draw_base(slot_base);
  draw_channel_screen(slot_base);
  load_scr(slot_base);
  if (!in_menu) return;
  save_scr(slot_base);
  draw_menu(menu_index, menu_item);
  save_scr(slot_menu);
}

void menu_bar() {
  if (menu_index == MENU_MODEL) menu_item = model_item();
  save_scr(slot_base);
  draw_menu(menu_index, menu_item);
  for (;;) {
    get_key();
    if (key_code == KEY_ALT) break;

    int count = menu_item_count(menu_index);
    switch (key_code) {
      case KEY_UP: menu_item = static_cast<uint8_t>((menu_item + count - 1) % count); break;
      case KEY_DOWN: menu_item = static_cast<uint8_t>((menu_item + 1) % count); break;
      case KEY_LEFT:
      case KEY_RIGHT:
        // The old pull-down goes: the kept picture is shown and kept anew.
        load_scr(slot_base);
        save_scr(slot_base);
        menu_index = static_cast<uint8_t>((menu_index + (key_code == KEY_LEFT ? menu_count - 1 : 1)) % menu_count);
        set_menu_item_on_open();
        break;
      default: break;
    }
    int hot = hot_item(menu_index, key_char);
    if (hot >= 0) {
      menu_item = static_cast<uint8_t>(hot);
      key_code = KEY_ENTER;
    }
    draw_menu(menu_index, menu_item);

    if (key_code == KEY_ENTER) {
      save_scr(slot_menu);
      MenuCommand cmd = menu_command(menu_index, menu_item);
      if (cmd) cmd(menu_item);
      if (menu_index == MENU_FILE && menu_item == FILE_DOS) {
        cancel_scr(slot_menu);
        break;
      }
      if (menu_index == MENU_MODEL) {
        load_scr(slot_menu);
        menu_item = model_item();
        draw_menu(menu_index, menu_item);
        save_scr(slot_menu);
      }
    } else if (key_code == KEY_F1) {
      save_scr(slot_menu);
      if (menu_topic[menu_index] >= 0) open_help(menu_topic[menu_index]);
    } else {
      if (key_code == KEY_ESC) break;
      continue;
    }
    // After a command: Esc closes the menu bar, anything else shows the menu
    // as it was before the command.
    if (key_code == KEY_ESC || exit_requested == 1) {
      cancel_scr(slot_menu);
      break;
    }
    load_scr(slot_menu);
  }
  load_scr(slot_base);
}

}  // namespace marlo
