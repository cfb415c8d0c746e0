// The Setup menu's dialogs: port, colours, help path (setup_dialogs.h).
#include "files/setup_dialogs.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/crit.h"
#include "files/data_files.h"
#include "files/path_input.h"
#include "files/setup.h"
#include "platform/host/drives.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/list_box.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

void (*screen_redraw_hook)() = nullptr;

namespace {

constexpr int slot_start = 30;  // the picture when the command began
constexpr int slot_first = 32;  // the command's first box
constexpr int slot_roles = 34;  // the colour roles
constexpr int slot_colors = 36; // the colour list

// Opens the help topic; true when the viewer was left with Esc, which asks
// for the main screen.
bool help() {
  if (help_hook) help_hook(help_topic_setup);
  return key_code == KEY_ESC;
}

// --- Communication port -------------------------------------------------

// "[ com1 ]    [ com2 ]": the first button at col, its label at col + 2.
constexpr int port_row = 7, port_col = 37, port_gap = 4;

Box port_box() {
  return make_box(33, 4, 28, 6, attr_window,
                  {{5, 35, "Setup Communication Port"}, {port_row, port_col, "[ com1 ]    [ com2 ]"}}, {}, 0,
                  help_text_select);
}

// The port box with the button of COM1 (choice 1) or COM2 (choice 0) lit.
void draw_port_box(int slot, int choice) {
  const Box b = port_box();
  save_scr(slot);
  draw_box(slot, b);
  char_dsp(slot, port_col + 5, port_row, attr_window, '1');
  char_dsp(slot, port_col + 8 + port_gap + 5, port_row, attr_window, '2');
  color(slot, choice ? port_col + 1 : port_col + 8 + port_gap + 1, port_row, attr_select, 6);
  load_scr(slot);
}

// --- Display color ----------------------------------------------------------

constexpr const char* role_names[setup_color_count] = {
    "Display Back Color",   "Input Data Color",      "Feature Highlight Color", "Screen Border Info. Color",
    "Windows Menu Color",   "General Message Color", "Windows Color",
};
constexpr char role_hot[setup_color_count] = {'D', 'I', 'F', 'S', 'M', 'G', 'W'};
constexpr const char* color_names[8] = {"Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Brown", "Lightgray"};
constexpr const char* color_list_names[8] = {"blAck", "blUe", "Green", "Cyan", "Red", "Magenta", "brOwn", "Lightgray"};
constexpr char color_hot[8] = {'A', 'U', 'G', 'C', 'R', 'M', 'O', 'L'};

// A colour shown in itself: bright white on that colour, as the roles use it.
uint8_t shown_in(int c) { return static_cast<uint8_t>((c & 7) * 16 + 15); }

Box mode_box() {
  return make_box(22, 4, 33, 6, attr_window, {{5, 29, "Display Color Mode"}},
                  BoxButtons{7, 24, "Color", "Black & White", 3}, 0, help_text_select);
}

ListBox role_box() {
  ListBox b{25, 4, 41, 11, attr_window, "Setup Display Color", 7, 27, 26, {}, std::string(help_text_color), {}};
  for (int i = 0; i < setup_color_count; ++i) {
    b.items.push_back({role_names[i], role_hot[i]});
    b.notes.push_back({7 + i, 55, color_names[setup_colors[i] & 7], shown_in(setup_colors[i])});
  }
  return b;
}

ListBox color_list() {
  ListBox b{53, 6, 17, 10, attr_window, "", 7, 55, 0, {}, std::string(help_text_color), {}};
  for (int c = 0; c < 8; ++c) b.items.push_back({color_list_names[c], color_hot[c], shown_in(c)});
  return b;
}

// The colours in force, on the whole screen where the program can redraw it.
void apply_colors(KeptScreen& start) {
  if (color_mode == 1) {
    set_setup_colors(setup_colors);
  } else {
    set_mono_colors();
  }
  if (screen_redraw_hook) {
    start.back();
    screen_redraw_hook();
    start.retake();
  }
}

// The picture under the role box: the start picture and the mode box with
// Color chosen, in the colours in force.
void draw_under_roles(KeptScreen& start) {
  start.back();
  const Box b = mode_box();
  save_scr(slot_first);
  draw_box(slot_first, b);
  highlight_button(slot_first, b, 1);
  load_scr(slot_first);
}

enum class ColorEnd { next_role, end };

// The colour list of one role. Up and Down try the colours on the screen at
// once; Alt and Esc put back the colours the list opened with.
ColorEnd choose_color(KeptScreen& start, int role) {
  uint8_t kept[setup_color_count];
  std::memcpy(kept, setup_colors, sizeof kept);
  int sel = setup_colors[role] & 7;
  for (;;) {
    draw_under_roles(start);
    save_scr(slot_roles);
    draw_list_box(slot_roles, role_box(), role);
    load_scr(slot_roles);
    const ListKey k = list_key(slot_colors, color_list(), sel);
    if (k == ListKey::moved || k == ListKey::chosen) {
      setup_colors[role] = static_cast<uint8_t>(sel);
      apply_colors(start);
      if (k == ListKey::chosen) return ColorEnd::next_role;
      continue;
    }
    if (key_code == KEY_F10) {
      sel = default_setup_colors[role];
      setup_colors[role] = static_cast<uint8_t>(sel);
      apply_colors(start);
    } else if (key_code == KEY_ALT || key_code == KEY_ESC || (key_code == KEY_F1 && help())) {
      const bool alt = key_code == KEY_ALT;
      std::memcpy(setup_colors, kept, sizeof kept);
      apply_colors(start);
      return alt ? ColorEnd::next_role : ColorEnd::end;
    }
  }
}

enum class RolesEnd { back, end };

// The role box: which colour to change. F10 puts every colour back to its
// default at once.
RolesEnd choose_roles(KeptScreen& start) {
  int role = 0;
  for (;;) {
    draw_under_roles(start);
    const ListKey k = list_key(slot_roles, role_box(), role);
    if (k == ListKey::moved) continue;
    if (k == ListKey::chosen) {
      if (choose_color(start, role) == ColorEnd::end) return RolesEnd::end;
      role = (role + 1) % setup_color_count;
      continue;
    }
    if (key_code == KEY_F10) {
      std::memcpy(setup_colors, default_setup_colors, sizeof default_setup_colors);
      apply_colors(start);
    } else if (key_code == KEY_ALT) {
      return RolesEnd::back;
    } else if (key_code == KEY_ESC || (key_code == KEY_F1 && help())) {
      return RolesEnd::end;
    }
  }
}

}  // namespace

void setup_com_port(int) {
  if (count_serial_ports() < 0) {
    com_port = 0;
    msg_no_com2();
    wait_key();
    return;
  }
  KeptScreen start(slot_start);
  int choice = com_port == 0 ? 1 : 0;  // 1: COM1
  for (;;) {
    draw_port_box(slot_first, choice);
    get_key();
    if (key_code == KEY_LEFT || key_code == KEY_RIGHT) {
      choice = 1 - choice;
    } else if (key_char == '1' || key_char == '2') {
      choice = key_char == '1' ? 1 : 0;
      break;
    } else if (key_code == KEY_F10) {
      choice = 1;  // the default, not yet taken
    } else if (key_code == KEY_ENTER) {
      break;
    } else if (key_code == KEY_ESC || key_code == KEY_ALT || (key_code == KEY_F1 && help())) {
      return;
    }
  }
  com_port = choice ? 0 : 1;
  draw_port_box(slot_first, choice);
}

void setup_display_color(int) {
  if (color_card != 1) {
    msg_mono_display();
    wait_key();
    color_mode = 0;
    return;
  }
  KeptScreen start(slot_start);
  for (;;) {
    start.back();
    const int color_on = choice_box(slot_first, mode_box(), color_mode == 1 ? 1 : 0, help_topic_setup);
    if (key_code == KEY_ESC || key_code == KEY_ALT) return;
    color_mode = static_cast<uint8_t>(color_on);
    apply_colors(start);
    if (color_on == 0) return;
    if (choose_roles(start) == RolesEnd::end) break;
  }
  // Esc keeps the colours as they are: the screen is left in them.
  if (screen_redraw_hook) {
    start.back();
    screen_redraw_hook();
  }
}

void setup_help_path(int) {
  KeptScreen start(slot_start);
  const PathBox box{26, "Setup Drive & Path for Help File", help_topic_setup};
  for (;;) {
    if (!read_path(start, slot_first, box, help_path)) return;
    const std::string typed = input_buf;
    dos_error = 0;
    const HostFileResult there = drive_access(typed);
    if (dos_error) {
      show_disk_error();
      if (key_code == KEY_ESC) return;
      continue;
    }
    if (there != HostFileResult::ok) {
      msg_path_not_found();
      if (wait_after_message()) return;
      continue;
    }
    const std::string old_path = help_path;
    set_path(help_path, typed);
    DriveFind find;
    std::string name;
    const bool found = drive_find_first(full_name(help_path, "MARLO.HLP"), find, name);
    if (dos_error) {
      set_path(help_path, old_path);
      show_disk_error();
      if (key_code == KEY_ESC) return;
      continue;
    }
    if (found) return;
    set_path(help_path, old_path);
    msg_help_not_found();
    if (wait_after_message()) return;
  }
}

}  // namespace marlo
