#pragma once
// The menu bar and its six pull-down menus: the program's command level.
#include <cstdint>
#include <string_view>

namespace marlo {

enum : uint8_t { MENU_FILE = 0, MENU_MODEL, MENU_EDIT, MENU_PROGRAM, MENU_SETUP, MENU_HELP, menu_count };

// Items of the File menu, counted as the highlight moves (separators skipped).
enum : uint8_t { FILE_NEW = 0, FILE_LOAD, FILE_SAVE, FILE_SAVE_AS, FILE_DELETE, FILE_PRINT, FILE_DOS, FILE_EXIT };

// The open menu and its highlighted item; kept between visits.
extern uint8_t menu_index;
extern uint8_t menu_item;

// The menu bar line of row 0: 80 characters.
inline constexpr std::string_view menu_bar_line =
    "  File  Model  Edit  Program  Setup                                      F1=Help";

// Runs the menu bar until the user leaves it (Esc, Alt), a command ends
// with Esc, the DOS shell returns or Exit is confirmed. Slot 0 must hold
// nothing (it keeps the picture under the menus while they are open).
void menu_bar();

// Draws the pull-down of menu with item highlighted (through slot 20).
void draw_menu(int menu, int item);

// Items the menu offers now (the Program menu has 3 only with the access code).
int menu_item_count(int menu);

// While a menu command runs: the picture under it drawn anew in the colour
// roles now in force (the base screen, the channel screen and the open
// pull-down), shown and kept again as the menu bar keeps it.
void redraw_under_menu();

// Back to the start values (File menu, first item), as at start-up.
void menu_reset();

}  // namespace marlo
