#pragma once
// Data files: the File menu's New, Load, Save, save As and Delete. A data
// file is the raw memory image, as many bytes as the model type uses, named
// with the extension of the model type and radio 1's band; all of them live
// in one directory, the data path.
#include <string>
#include <string_view>
#include <vector>

namespace marlo {

constexpr int file_list_max = 400;  // names the directory list holds
constexpr int help_topic_file = 3;

// The File menu commands. The argument is the menu item (unused). Each
// leaves key_code as its last key: KEY_ESC when the user asked for the main
// screen.
void file_new(int item = 0);
void file_load(int item = 0);
void file_save(int item = 0);
void file_save_as(int item = 0);
void file_delete(int item = 0);

// The full DOS name of a file in a directory: the directory, a backslash
// unless the directory is a root such as "A:\", then the name.
std::string full_name(std::string_view dir, std::string_view name);
// The full name of a file in the data path.
std::string data_file_name(std::string_view name);

// The base of a file name: the characters before the first full stop, at
// most 8.
std::string file_base(std::string_view name);

// Results of the file transfers.
enum : int {
  FILE_OK = 1,
  FILE_OPEN_FAILED = -1,  // nothing shown
  FILE_DISK_ERROR = -2,   // "Write Protect." or "Disk not insert." shown, key read
  FILE_DISK_FULL = -3,    // "Disk full." shown, key read; the old file is intact
};

// Encodes the edit data and writes the model's bytes of the image as the
// file name in the data path. On success file_name becomes name.
int write_data_file(std::string_view name);
// Reads a file of the data path into a cleared image (at most 4096 bytes)
// and decodes it; file_name becomes name. Edit data and image stay as they
// were when the file cannot be opened or read.
int read_data_file(std::string_view name);

// The data files of the data path: the 18 extensions in their order, at
// most file_list_max names in all, then sorted in ascending byte order.
std::vector<std::string> data_file_list();

// The "WARNING !" box "All data will be cleared." (two beeps, starts on
// Cancel), shared by File New and the Model menu. On Ok one beep, then the
// band defaults, the settings and the channels are reset. Returns 1 for Ok.
int confirm_clear_all(int slot, int help_topic);

}  // namespace marlo
