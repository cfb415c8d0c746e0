// The drive-and-path entry of the data path and help path dialogs (path_input.h).
#include "files/path_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/crit.h"
#include "platform/process/config.h"
#include "platform/process/host.h"
#include "screen/screen.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

namespace {

constexpr int box_width = 36;
constexpr int box_top = 5;
constexpr int field_row = 9;
constexpr int field_width = 28;

// Zeroing the whole buffer removes the tail of a longer earlier entry, and the copy stops one byte
// short to keep a closing zero.
void put_input(std::string_view text) {
  std::memset(input_buf, 0, sizeof input_buf);
  std::memcpy(input_buf, text.data(), std::min(text.size(), sizeof input_buf - 1));
}

// The typed text up to its first space, with a backslash after the drive's
// colon. False when the text does not start with a drive letter and colon.
bool normalise_path() {
  for (int i = 0; i < 40 && i < input_size; ++i)
    if (input_buf[i] == ' ') input_buf[i] = 0;
  int len = input_length();
  // Wipes what stood behind the first space, so " :X", cut to length 0, cannot pass the colon test
  // below.
  std::memset(input_buf + len, 0, static_cast<size_t>(input_size - len));
  if (input_buf[1] != ':') return false;
  // "A:DATA" moves 4 bytes and becomes "A:\DATA"; "A:" moves none and becomes "A:\". The shift
  // needs a spare byte before the closing zero.
  if (input_buf[2] != '\\' && len < input_size - 1) {
    std::memmove(input_buf + 3, input_buf + 2, static_cast<size_t>(len - 2));
    input_buf[2] = '\\';
  }
  return true;
}

}  // namespace

void draw_path_box(int slot, const PathBox& box, std::string_view path) {
  save_scr(slot);
  draw_window(slot, box.left, box_top, box_width, 6, attr_window);
  const int title_len = static_cast<int>(std::strlen(box.title));
  color_dsp(slot, box.left + (box_width - title_len) / 2, box_top + 2, attr_window, box.title);
  color_dsp(slot, box.left + 3, field_row, attr_window, "[" + std::string(30, ' ') + "]");
  color_dsp(slot, box.left + 4, field_row, attr_window, path.substr(0, 30));
  help_line_path(slot, false);
  load_scr(slot);
}

// On true the path is in input_buf, which the caller must copy; whether the directory exists is
// left to the caller. Every new pass starts from current again, so a refused entry is dropped.
bool read_path(KeptScreen& under, int slot, const PathBox& box, std::string_view current) {
  for (;;) {
    under.back();
    draw_path_box(slot, box, current);
    put_input(current);
    edit_field(box.left + 4, field_row, attr_window, field_width, field_path);
    if (key_code == KEY_ESC || key_code == KEY_ALT) return false;
    if (key_code == KEY_F1) {
      if (help_hook && box.help_topic >= 0) help_hook(box.help_topic);
      if (key_code == KEY_ESC) return false;  // the help viewer was left for the main screen
      continue;
    }
    if (key_code != KEY_ENTER) continue;
    if (!normalise_path()) {
      msg_input_drive();
      // The wait stands first in the condition so that the key is read even when the box does not
      // let Esc leave.
      if (wait_after_message() && box.esc_after_message_leaves) return false;
      continue;
    }
    const char drive = input_buf[0];
    // Drive B needs a second floppy drive. Normalising keeps the letter's case, hence both forms.
    if ((drive == 'B' || drive == 'b') && floppy_count(config()) < 2) {
      msg_path_not_found();
      if (wait_after_message() && box.esc_after_message_leaves) return false;
      continue;
    }
    return true;
  }
}

bool wait_after_message() {
  wait_key();
  return key_code == KEY_ESC;
}

// The message needs dos_error, so it is cleared last; callers can still test key_code for Esc.
void show_disk_error() {
  msg_disk_error(dos_error);
  wait_key();
  dos_error = 0;
}

}  // namespace marlo
