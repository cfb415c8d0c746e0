// The one table of what each pull-down menu item starts (commands.h).
#include "app/commands.h"

#include "app/menu.h"
#include "app/shell.h"
#include "app/model_menu.h"
#include "app/program.h"
#include "files/data_files.h"
#include "files/setup_dialogs.h"
#include "help/help_viewer.h"
#include "print/report.h"
#include "settings/channel_dialogs.h"
#include "settings/settings.h"

namespace marlo {

namespace {

void dos_command(int) { dos_shell(); }
void edit_keys(int) { key_selection_editor(); }
void edit_scan(int) { scan_information_editor(); }
void edit_features(int) { feature_option_editor(); }
void embedded_message_command(int) { embedded_message_editor(); }
void print_command(int) { print_report(); }
// General help is item 0 and topic 0, Keyboard help item 1 and topic 1.
void help_command(int item) { help_viewer(item); }

// The command of every menu item, in the order the highlight moves. A later
// command is plugged in by naming it here; nullptr leaves the menu as it was.
// clang-format off
const MenuCommand commands[menu_count][8] = {
    // File: New, Load, Save, save As, Delete, Print, dOs, Exit
    {file_new, file_load, file_save, file_save_as, file_delete, print_command, dos_command, exit_command},
    // Model: the six model types (the item is the type chosen)
    {select_model, select_model, select_model, select_model, select_model, select_model},
    // Edit: Key Selection, Scan Information, Feature Option, Embedded Message
    {edit_keys, edit_scan, edit_features, embedded_message_command},
    // Program: Read from radio., Write to radio., Memory map (the menu offers
    // it only with the access code)
    {read_from_radio, write_to_radio, memory_map_command},
    // Setup: Communication port, Display color, Help path
    {setup_com_port, setup_display_color, setup_help_path},
    // Help: General help, Keyboard help
    {help_command, help_command},
};
// clang-format on

}  // namespace

MenuCommand menu_command(int menu, int item) {
  if (menu < 0 || menu >= menu_count || item < 0 || item >= 8) return nullptr;
  return commands[menu][item];
}

void open_help(int topic) { help_viewer(topic); }

}  // namespace marlo
