// The SX/NSX list window to pick a tone or code from (tone_list.h).
#include "ui/tone_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "radio/radio.h"
#include "radio/tone_lists.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Lets the user pick an SX tone or an NSX code from a three-column window that shows ten entries
// at a time. tone_list keeps the place as column, top (the first visible entry) and row (the line
// within the window), and draw_list redraws everything from these before each key is read. Enter
// writes the entry's text to input_buf and returns 1; Esc and Alt return -1 without writing it.
constexpr int win_left = 59, win_top = 2, win_width = 19, win_height = 16;
constexpr int first_row = 7;  // screen row of the first visible entry
constexpr int visible = 10;
constexpr int entries = static_cast<int>(nsx_code_list.size());  // rows of every column
// The highest top that still fills the window: 30 entries would give 20. The NSX list must hold at
// least ten codes, or this turns negative.
constexpr int top_last = entries - visible;
// Five cells per column leave one for each divider: 60 to 64, 66 to 70 and 72 to 76, with the
// right border at 77.
constexpr int cell_width = 5;
constexpr int column_at[3] = {60, 66, 72};  // SX, NSX normal, NSX inverted

// Entry i of a column: the SX column runs out in rows of blanks.
std::string entry_text(int column, int i) {
  if (column == 0) {
    if (i < static_cast<int>(sx_tone_list.size())) return tone_text(sx_word(sx_tone_list[static_cast<size_t>(i)]));
    return std::string(cell_width, ' ');
  }
  // Code 023 becomes D023N in column 1 and D023I in column 2.
  return std::string("D") + nsx_code_list[static_cast<size_t>(i)] + (column == 1 ? "N" : "I");
}

void draw_list(int slot, int title, int top, int column, int row) {
  save_scr(slot);
  draw_window(slot, win_left, win_top, win_width, win_height, attr_window);
  // A title other than 0 or 1 leaves row 3 without a heading.
  if (title == 0) color_dsp(slot, win_left, 3, attr_window, "\xBA     Decode      \xBA");
  if (title == 1) color_dsp(slot, win_left, 3, attr_window, "\xBA     Encode      \xBA");
  color_dsp(slot, win_left, 4, attr_window, "\xC7\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6");
  color_dsp(slot, win_left, 5, attr_window, "\xBA SX  \xB3    NSX    \xBA");
  color_dsp(slot, win_left, 6, attr_window, "\xC7\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6");
  for (int i = 0; i < visible; ++i) {
    // The frame row comes first because its blanks would wipe out the entries.
    color_dsp(slot, win_left, first_row + i, attr_window, "\xBA     \xB3     \xB3     \xBA");
    for (int c = 0; c < 3; ++c) string_dsp(slot, column_at[c], first_row + i, entry_text(c, top + i));
  }
  color_dsp(slot, win_left, 17, attr_window, "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xBC");
  color(slot, column_at[column], first_row + row, attr_select, cell_width);
  help_line_select(slot);
  load_scr(slot);
}

}  // namespace

int tone_list(int slot, int help_topic, int title) {
  int column = 0, top = 0, row = 0;  // always opens on the first SX tone
  for (;;) {
    draw_list(slot, title, top, column, row);
    get_key();
    switch (key_code) {
      case KEY_UP:
        // The cursor moves inside the window first; the list scrolls only when the cursor is at
        // the edge.
        if (row > 0) --row;
        else if (top > 0) --top;
        break;
      case KEY_DOWN:
        if (row < visible - 1) ++row;
        else if (top < top_last) ++top;
        break;
      // Adding 2 steps left without going negative: column 0 goes to 2.
      case KEY_LEFT: column = (column + 2) % 3; break;
      case KEY_RIGHT: column = (column + 1) % 3; break;
      case KEY_F7:
      case KEY_PGDN:
        // The limit keeps the last page full, so this step can be shorter than ten entries.
        top = std::min(top + visible, top_last);
        row = 0;
        break;
      case KEY_F8:
      case KEY_PGUP:
        top = std::max(top - visible, 0);
        row = 0;
        break;
      case KEY_HOME: top = row = 0; break;
      case KEY_END:
        top = top_last;
        row = visible - 1;
        break;
      case KEY_ENTER: {
        // top + row is the entry's index in the list: top 10 and row 3 give entry 13.
        const std::string text = entry_text(column, top + row);
        // memcpy brings no terminating zero, so clearing the buffer first supplies it and removes
        // the rest of a longer old text.
        std::memset(input_buf, 0, sizeof input_buf);
        std::memcpy(input_buf, text.data(), text.size());
        return 1;
      }
      case KEY_ESC:
      case KEY_ALT: return -1;
      case KEY_F1:
        if (help_hook && help_topic >= 0) help_hook(help_topic);
        if (key_code == KEY_ESC) return -1;  // the help viewer was left for the main screen
        break;
      default: break;
    }
  }
}

}  // namespace marlo
