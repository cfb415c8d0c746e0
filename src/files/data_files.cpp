// The File menu's New, Load, Save, save As and Delete of data files (data_files.h).
#include "files/data_files.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/crit.h"
#include "files/path_input.h"
#include "files/setup.h"
#include "platform/host/drives.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Slots of the file dialogs, one per depth.
constexpr int slot_start = 30;   // the picture when the command began
constexpr int slot_path = 35;    // the path dialog, then the picture with it
constexpr int slot_level2 = 40;  // the directory window or the name box, and the picture with the name box
constexpr int slot_level3 = 42;  // confirmations; the directory window over the name box
constexpr int slot_free = 65;    // the free-space display

// The data files of every model type and band, in the order they are listed.
constexpr std::array<const char*, 18> patterns = {
    "*.B34", "*.B33", "*.B32", "*.B94", "*.B93", "*.B92", "*.A34", "*.A33", "*.A32",
    "*.A94", "*.A93", "*.A92", "*.F34", "*.F33", "*.F32", "*.F14", "*.F13", "*.F12",
};

constexpr int64_t free_space_min = 5000;  // bytes a save As needs on the drive

// A refused data path always comes back to the dialog; only "Disk full." and
// "File not found." may be left with Esc.
const PathBox data_path_box{9, "Setup Drive & Path", help_topic_file, false};

// The directory window: 10 names of the list, one selected.
constexpr int dir_left = 43, dir_top = 8, dir_width = 17, dir_height = 14;
constexpr int dir_rows = 10, dir_first_row = 11, dir_text_col = 46, dir_mark_col = 44, dir_cells = 13;

// The save As name box.
constexpr int name_left = 34, name_top = 3, name_width = 18, name_height = 6;
constexpr int name_field_col = 39, name_field_row = 7, name_field_width = 8;

// Opens the help topic; true when the viewer was left with Esc, which asks
// for the main screen.
bool help() {
  if (help_hook) help_hook(help_topic_file);
  return key_code == KEY_ESC;
}

void put_input(std::string_view text) {
  std::memset(input_buf, 0, sizeof input_buf);
  std::memcpy(input_buf, text.data(), std::min(text.size(), sizeof input_buf - 1));
}

std::string current_extension() { return model_extension(edit.model_type, edit.radio_band[0]); }

bool is_data_extension(std::string_view ext) {
  for (const char* pattern : patterns)
    if (ext == pattern + 1) return true;
  return false;
}

// The extension a file of the set takes: the current model's; for a set
// whose radio-1 band has no extension (a band the program does not know,
// read from an image), the data file extension its file name already has,
// from the file it was loaded from or last saved as, so that the file can be
// listed and loaded again. Empty when there is neither.
std::string save_extension() {
  std::string ext = current_extension();
  if (!ext.empty()) return ext;
  const std::string name = field_text(edit.file_name);
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return "";
  for (size_t i = dot; i < name.size(); ++i)
    if (name[i] >= 'a' && name[i] <= 'z') ext += static_cast<char>(name[i] - 'a' + 'A');
    else ext += name[i];
  return is_data_extension(ext) ? ext : "";
}

// A file without a data file extension could never be listed again: the
// save is refused with a message instead. Returns with the picture kept in
// under shown again.
void refuse_save(KeptScreen& under) {
  show_box(msg_slot, make_box(20, 8, 40, 7, attr_msg_red,
                              {{10, 36, "ERROR !"}, {11, 29, "Radio band not known."}, {12, 28, "Not saved. Hit any key."}},
                              {}, 2));
  wait_key();
  under.back();
}

// "Save File Name :", "Load File Name :" or "Delete File Name :" with the name.
Box confirm_box(const char* label, int name_col, const std::string& name) {
  return make_box(23, 8, 36, 7, attr_window, {{10, 26, label}, {10, name_col, name}}, ok_cancel(12, 31), 0,
                  help_text_select);
}

Box overwrite_box(const std::string& name) {
  return make_box(23, 8, 36, 9, attr_msg_yel,
                  {{10, 31, "WARNING OVER WRITE !"}, {12, 26, "Save File Name :"}, {12, 43, name}}, ok_cancel(14, 31),
                  2, help_text_select);
}

Box clear_all_box() {
  return make_box(20, 8, 40, 9, attr_msg_yel, {{10, 35, "WARNING !"}, {12, 27, "All data will be cleared."}},
                  ok_cancel(14, 30), 2, help_text_select);
}

void show_free_space(int64_t bytes) {
  if (bytes < 0) return;
  char text[48];
  std::snprintf(text, sizeof text, "Free Space : %" PRId64 " Bytes", bytes);
  save_scr(slot_free);
  draw_window(slot_free, 9, 12, 36, 3, attr_window);
  color_dsp(slot_free, 12, 13, attr_window, text);
  load_scr(slot_free);
}

// --- the path dialog and the list ---------------------------------------

enum class PathMode {
  prompt,        // Load and Delete: the path dialog, then the list
  prompt_free,   // save As: the path dialog with the free-space check
  list_only,     // F9 in save As: the list of the data path
  after_delete,  // the list again after a delete
};
enum class PathResult { list_ready, go_back, leave };

// The path dialog (prompt modes) drawn over start, then the list of the data
// path. On list_ready the dialog is on the screen with the path taken.
PathResult choose_data_path(PathMode mode, std::vector<std::string>& list, KeptScreen& start) {
  const bool prompt = mode == PathMode::prompt || mode == PathMode::prompt_free;
  for (;;) {
    const std::string old_path = data_path;
    if (prompt) {
      if (!read_path(start, slot_path, data_path_box, data_path)) return PathResult::leave;
      const std::string typed = input_buf;
      int64_t free_bytes = -1;
      if (mode == PathMode::prompt_free) {
        dos_error = 0;
        free_bytes = drive_free_space(typed);
        if (dos_error) {
          show_disk_error();
          return PathResult::leave;
        }
        if (free_bytes >= 0 && free_bytes < free_space_min) {
          msg_disk_full();
          if (wait_after_message()) return PathResult::leave;
          continue;
        }
      }
      dos_error = 0;
      const HostFileResult there = drive_access(typed);
      if (dos_error) {
        show_disk_error();
        return PathResult::leave;
      }
      if (there != HostFileResult::ok) {
        msg_path_not_found();
        wait_key();  // any key, Esc too: the dialog again
        continue;
      }
      set_path(data_path, typed);
      start.back();
      draw_path_box(slot_path, data_path_box, data_path);
      show_free_space(free_bytes);
    }
    dos_error = 0;
    list = data_file_list();
    if (dos_error) {
      show_disk_error();
      return PathResult::leave;
    }
    if (!list.empty() || mode == PathMode::prompt_free) return PathResult::list_ready;
    if (mode == PathMode::after_delete) return PathResult::leave;
    set_path(data_path, old_path);
    msg_file_not_found();
    if (wait_after_message()) return PathResult::leave;
    if (!prompt) return PathResult::go_back;
  }
}

// --- the directory window -----------------------------------------------

struct DirWindow {
  int top = 0;  // list index of the first row
  int sel = 0;  // list index of the selected name
};

void draw_directory(int slot, const std::vector<std::string>& list, const DirWindow& w) {
  const int n = static_cast<int>(list.size());
  save_scr(slot);
  draw_window(slot, dir_left, dir_top, dir_width, dir_height, attr_window);
  color_dsp(slot, dir_left + (dir_width - 9) / 2, dir_top + 1, attr_window, "Directory");
  for (int row = 0; row < dir_rows && w.top + row < n; ++row) {
    const int i = w.top + row;
    std::string cell = list[static_cast<size_t>(i)];
    cell.resize(dir_cells, ' ');
    color_dsp(slot, dir_text_col, dir_first_row + row, i == w.sel ? attr_select : attr_window, cell);
  }
  if (w.top > 0) color_dsp(slot, dir_mark_col, dir_first_row, attr_window, "\x1E");
  if (w.top + dir_rows < n) color_dsp(slot, dir_mark_col, dir_first_row + dir_rows - 1, attr_window, "\x1F");
  help_line_select(slot);
  load_scr(slot);
}

constexpr int pick_alt = -1;
constexpr int pick_esc = -2;

// The directory window over the picture kept in under. Returns the index of
// the name chosen with Enter, pick_alt or pick_esc.
int pick_file(int slot, KeptScreen& under, const std::vector<std::string>& list, DirWindow& w) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return pick_alt;
  w.sel = std::clamp(w.sel, 0, n - 1);
  w.top = std::clamp(w.top, 0, std::max(0, n - dir_rows));
  if (w.sel < w.top || w.sel >= w.top + dir_rows) w.top = std::max(0, std::min(w.sel, n - dir_rows));
  under.back();
  for (;;) {
    draw_directory(slot, list, w);
    get_key();
    switch (key_code) {
      case KEY_UP:
        if (w.sel > 0 && --w.sel < w.top) w.top = w.sel;
        break;
      case KEY_DOWN:
        if (w.sel < n - 1 && ++w.sel >= w.top + dir_rows) w.top = w.sel - dir_rows + 1;
        break;
      case KEY_PGDN:
      case KEY_F7:
        if (n >= dir_rows) {
          w.top = std::min(w.top + dir_rows, n - dir_rows);
          w.sel = w.top;
        }
        break;
      case KEY_PGUP:
      case KEY_F8:
        w.top = std::max(w.top - dir_rows, 0);
        w.sel = w.top;
        break;
      case KEY_HOME:
        w.top = w.sel = 0;
        break;
      case KEY_END:
        w.sel = n - 1;
        w.top = std::max(0, n - dir_rows);
        break;
      case KEY_ENTER: return w.sel;
      case KEY_ALT: return pick_alt;
      case KEY_ESC: return pick_esc;
      case KEY_F1:
        if (help()) return pick_esc;
        break;
      default: break;
    }
  }
}

// --- loading and deleting -------------------------------------------------

// What Load or Delete does with the name confirmed, with the list shown and
// the picture when the command began. Returns true when the command ends,
// false for the directory window of list again.
using FileAction = bool (*)(const std::string& name, std::vector<std::string>& list, KeptScreen& start);

// Load and Delete: the path dialog, the directory window and the
// confirmation "label" with the name, starting on the first button (choice
// 1) or the second (0); Ok hands the name to act.
void pick_and_confirm(const char* label, int choice, FileAction act) {
  KeptScreen start(slot_start);
  std::vector<std::string> list;
  for (;;) {
    if (choose_data_path(PathMode::prompt, list, start) != PathResult::list_ready) return;
    KeptScreen with_path(slot_path);
    DirWindow w;
    for (;;) {
      const int i = pick_file(slot_level2, with_path, list, w);
      if (i == pick_esc) return;
      if (i == pick_alt) break;
      const std::string name = list[static_cast<size_t>(i)];
      const int ok = choice_box(slot_level3, confirm_box(label, 45, name), choice, help_topic_file);
      if (key_code == KEY_ESC) return;
      if (!ok) continue;
      if (act(name, list, start)) return;
    }
  }
}

// Loaded, or Esc in its error message, ends the command.
bool load_file(const std::string& name, std::vector<std::string>&, KeptScreen&) {
  const int r = read_data_file(name);
  return r == FILE_OK || key_code == KEY_ESC;
}

// After a delete the list again, without the name; the command ends when
// that list is empty or cannot be read, or Esc answered a disk error.
bool delete_file(const std::string& name, std::vector<std::string>& list, KeptScreen& start) {
  dos_error = 0;
  drive_delete(data_file_name(name));
  if (dos_error) {
    show_disk_error();
    if (key_code == KEY_ESC) return true;
  }
  return choose_data_path(PathMode::after_delete, list, start) != PathResult::list_ready;
}

// --- saving -------------------------------------------------------------

enum class SaveEnd { done, leave, again };

// The overwrite warning or the confirmation, then the write, over the picture
// kept in under. again: the save As name box is to be shown again.
SaveEnd confirm_and_write(KeptScreen& under, const std::string& name, bool save_as) {
  const SaveEnd cancelled = save_as ? SaveEnd::again : SaveEnd::leave;
  for (;;) {
    under.back();
    dos_error = 0;
    const bool exists = drive_access(data_file_name(name)) == HostFileResult::ok;
    if (dos_error) {
      show_disk_error();
      return key_code == KEY_ESC ? SaveEnd::leave : cancelled;
    }
    const Box box = exists ? overwrite_box(name) : confirm_box("Save File Name :", 43, name);
    const int ok = choice_box(slot_level3, box, 0, help_topic_file);
    if (key_code == KEY_ESC) return SaveEnd::leave;
    if (!ok) return cancelled;
    switch (write_data_file(name)) {
      case FILE_OK: return SaveEnd::done;
      case FILE_DISK_ERROR: return key_code == KEY_ESC ? SaveEnd::leave : cancelled;
      case FILE_DISK_FULL:
        if (key_code == KEY_ESC) return SaveEnd::leave;
        if (save_as) return SaveEnd::again;
        break;  // the confirmation again
      default:
        if (save_as) return SaveEnd::again;
        break;
    }
  }
}

void draw_name_box(int slot, std::string_view base) {
  save_scr(slot);
  draw_window(slot, name_left, name_top, name_width, name_height, attr_window);
  color_dsp(slot, name_left + 2, name_top + 2, attr_window, "Save File Name");
  color_dsp(slot, name_field_col - 1, name_field_row, attr_window, "[" + std::string(name_field_width, ' ') + "]");
  color_dsp(slot, name_field_col, name_field_row, attr_window, base.substr(0, name_field_width));
  help_line_path(slot, true);
  load_scr(slot);
}

}  // namespace

std::string full_name(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // A root such as "A:\" already ends in its backslash.
  if (!(out.size() == 3 && out[1] == ':' && out[2] == '\\')) out += '\\';
  out += name;
  return out;
}

std::string data_file_name(std::string_view name) { return full_name(data_path, name); }

std::string file_base(std::string_view name) {
  auto dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  return std::string(base.substr(0, 8));
}

int write_data_file(std::string_view name) {
  encode_image();
  const int n = image_used_size(edit.model_type);
  if (n <= 0) return FILE_OPEN_FAILED;
  dos_error = 0;
  const HostFileResult r = drive_write(data_file_name(name), mem_image.data(), static_cast<size_t>(n));
  if (dos_error) {
    show_disk_error();
    return FILE_DISK_ERROR;
  }
  if (r == HostFileResult::disk_full) {
    // The old file is still there as it was; the user must know the save
    // did not happen.
    msg_disk_full();
    wait_key();
    return FILE_DISK_FULL;
  }
  if (r != HostFileResult::ok) return FILE_OPEN_FAILED;
  set_field(edit.file_name, name);
  mark_edit_kept();
  return FILE_OK;
}

int read_data_file(std::string_view name) {
  MemImage buf{};
  dos_error = 0;
  const int got = drive_read(data_file_name(name), buf.data(), image_size);
  if (dos_error) {
    show_disk_error();
    return FILE_DISK_ERROR;
  }
  if (got < 0) return FILE_OPEN_FAILED;
  reset_settings();
  reset_channels();
  mem_image = buf;
  decode_image();
  set_field(edit.file_name, name);
  mark_edit_kept();
  return FILE_OK;
}

std::vector<std::string> data_file_list() {
  std::vector<std::string> list;
  for (const char* pattern : patterns) {
    DriveFind find;
    std::string name;
    for (bool found = drive_find_first(data_file_name(pattern), find, name);
         found && list.size() < file_list_max; found = drive_find_next(find, name))
      list.push_back(name);
  }
  std::sort(list.begin(), list.end());
  return list;
}

int confirm_clear_all(int slot, int help_topic) {
  if (choice_box(slot, clear_all_box(), 0, help_topic) != 1) return 0;
  beep(1);
  reset_band_defaults();
  reset_settings();
  reset_channels();
  return 1;
}

void file_new(int) {
  const std::string ext = save_extension();  // before the reset forgets the old name
  if (confirm_clear_all(slot_level2, help_topic_file) != 1) return;
  set_field(edit.file_name, "MARLO" + ext);
  mark_edit_kept();  // a new set is nothing to keep
}

void file_load(int) { pick_and_confirm("Load File Name :", 1, load_file); }

void file_save(int) {
  KeptScreen start(slot_start);
  const std::string ext = save_extension();
  if (ext.empty()) {
    refuse_save(start);
    return;
  }
  confirm_and_write(start, file_base(field_text(edit.file_name)) + ext, false);
}

void file_save_as(int) {
  KeptScreen start(slot_start);
  std::vector<std::string> list;
  for (;;) {
    if (choose_data_path(PathMode::prompt_free, list, start) != PathResult::list_ready) return;
    KeptScreen with_path(slot_path);
    std::string base = file_base(field_text(edit.file_name));
    for (;;) {
      with_path.back();
      draw_name_box(slot_level2, base);
      put_input(base);
      edit_field(name_field_col, name_field_row, attr_window, name_field_width, field_file);
      base = file_base(input_buf);
      if (key_code == KEY_ESC) return;
      if (key_code == KEY_ALT) break;
      if (key_code == KEY_F1) {
        if (help()) return;
        continue;
      }
      if (key_code == KEY_F9) {
        KeptScreen with_name(slot_level2);
        std::vector<std::string> files;
        // The directory is the data path's list: going back from it, or
        // from its "File not found.", is going back to the path dialog.
        const PathResult r = choose_data_path(PathMode::list_only, files, with_name);
        if (r == PathResult::leave) return;
        if (r == PathResult::go_back) break;
        DirWindow w;
        const int i = pick_file(slot_level3, with_name, files, w);
        if (i == pick_esc) return;
        if (i == pick_alt) break;
        base = file_base(files[static_cast<size_t>(i)]);
        continue;
      }
      if (key_code != KEY_ENTER) continue;
      if (base.empty()) {
        beep(1);  // a file needs a name
        continue;
      }
      const std::string ext = save_extension();
      if (ext.empty()) {
        refuse_save(with_path);
        return;
      }
      if (confirm_and_write(with_path, base + ext, true) != SaveEnd::again) return;
    }
  }
}

void file_delete(int) { pick_and_confirm("Delete File Name :", 0, delete_file); }

}  // namespace marlo
