#pragma once
// What the pull-down menus start. The menu bar looks every command up in one
// table (menu_commands.cpp); a command that is not in it yet leaves the menu
// as it was.
namespace marlo {

// A menu command, given the item chosen (the Model menu's item is the model
// type chosen). It leaves key_code as its last key: 0 (Esc) closes the menu
// bar as well, anything else returns to the open menu.
using MenuCommand = void (*)(int item);

// The command of (menu, item); nullptr while there is none.
MenuCommand menu_command(int menu, int item);

// The help viewer with a topic (0 General, 1 Keyboard, 2 channel screen,
// 3 File, 4 Model, 5 Edit, 6 Program, 7 Setup); leaves key_code as the
// viewer was left.
void open_help(int topic);

}  // namespace marlo
