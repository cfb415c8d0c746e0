// Windows and boxes: frames, shadows and the two-button loop (window.h).
#include "ui/window.h"

#include <algorithm>
#include <utility>

#include "platform/platform.h"

#include "console/console.h"
#include "screen/screen.h"
#include "ui/help_line.h"

namespace marlo {

// Draws framed, shadowed boxes into a screen slot and runs the key loop of boxes with two buttons.
// draw_box turns a Box record into cells and highlight_button then recolours one label; both take
// their columns from place_of, so text and highlight agree. These two need a slot already opened
// with save_scr, and load_scr shows the result; show_box and choice_box do both themselves.
// choice_box answers through its return value and the shared key_code.
void (*help_hook)(int topic) = nullptr;

namespace {

struct Patterns {
  const char* top;
  const char* mid;
  const char* bottom;
};

constexpr Patterns double_frame{"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"};
constexpr Patterns single_frame{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"};

// Where a button's label and hot letter stand.
struct ButtonPlace {
  int col;      // the "[" of the button
  int hot_col;  // its hot letter
  int cells;    // the label with one space each side
};

// With ok_cancel(row, 20) the first button is {20, 22, 4}; it takes 6 cells and the gap 4, so the
// second is {30, 32, 8}.
ButtonPlace place_of(const BoxButtons& b, int which) {
  const int first_len = static_cast<int>(b.first.size()) + 4;  // "[ " label " ]"
  if (which == 1) return {b.col, b.col + 2, static_cast<int>(b.first.size()) + 2};
  const int col = b.col + first_len + b.gap;
  return {col, col + 2, static_cast<int>(b.second.size()) + 2};
}

// The cast through uint8_t keeps a character above 7Fh from turning into a large 16-bit value by
// sign extension. An empty label gives 0, which choice_box refuses to match.
uint16_t hot_of(const std::string& label) {
  if (label.empty()) return 0;
  char c = label[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return static_cast<uint8_t>(c);
}

// The highlight must come after draw_box, which repaints both buttons in the box's colour and so
// also clears the previous highlight.
void draw_chosen(int slot, const Box& box, int choice) {
  save_scr(slot);
  draw_box(slot, box);
  highlight_button(slot, box, choice);
  load_scr(slot);
}

}  // namespace

void draw_frame(int slot, int left, int top, int width, int height, uint8_t attr, Line line) {
  const Patterns& p = line == Line::double_line ? double_frame : single_frame;
  color_line(slot, left, top, attr, p.top, width);
  for (int r = top + 1; r < top + height - 1; ++r) color_line(slot, left, r, attr, p.mid, width);
  color_line(slot, left, top + height - 1, attr, p.bottom, width);
}

void draw_shadow(int slot, int left, int top, int width, int height) {
  const int right = left + width;   // the column right of the window
  const int below = top + height;   // the row below it
  // A box of height 6 at top 20 on 25 rows gets min(5, 25 - 21) = 4 shadow rows.
  if (right < screen_cols && height > 1) shadow_row(slot, right, top + 1, std::min(height - 1, screen_rows - (top + 1)));
  if (below < screen_rows) {
    // At left 63 and width 17 on 80 columns, 80 - 64 = 16 cells remain, one fewer than the width.
    const int count = std::min(width, screen_cols - (left + 1));
    if (count > 0) shadow_dsp(slot, left + 1, below, count);
  }
}

void draw_window(int slot, int left, int top, int width, int height, uint8_t attr, Line line) {
  draw_frame(slot, left, top, width, height, attr, line);
  draw_shadow(slot, left, top, width, height);
}

Box make_box(int left, int top, int width, int height, uint8_t attr, std::vector<BoxText> texts,
             BoxButtons buttons, int beeps, std::string_view key_help) {
  Box b;
  b.left = left;
  b.top = top;
  b.width = width;
  b.height = height;
  b.attr = attr;
  b.beeps = beeps;
  b.texts = std::move(texts);
  b.buttons = std::move(buttons);
  b.key_help = std::string(key_help);
  return b;
}

BoxButtons ok_cancel(int row, int col) { return BoxButtons{row, col, "Ok", "Cancel", 4}; }
BoxButtons retry_cancel(int row, int col) { return BoxButtons{row, col, "Retry", "Cancel", 5}; }

void draw_box(int slot, const Box& box) {
  draw_window(slot, box.left, box.top, box.width, box.height, box.attr);
  // Texts follow the window because the frame fills its inside with spaces. Their rows and columns
  // count from the screen's corner, not the box's.
  for (const BoxText& t : box.texts)
    color_dsp(slot, t.col, t.row, static_cast<uint8_t>(t.blink ? box.attr | 0x80 : box.attr), t.text);
  const BoxButtons& b = box.buttons;
  if (b.row >= 0) {
    const ButtonPlace one = place_of(b, 1), two = place_of(b, 0);
    color_dsp(slot, one.col, b.row, box.attr, "[ " + b.first + " ]");
    color_dsp(slot, two.col, b.row, box.attr, "[ " + b.second + " ]");
    char_dsp(slot, one.hot_col, b.row, box.attr, static_cast<uint8_t>(hot_of(b.first)));
    char_dsp(slot, two.hot_col, b.row, box.attr, static_cast<uint8_t>(hot_of(b.second)));
  }
  if (!box.key_help.empty()) help_line(slot, box.key_help);
}

void highlight_button(int slot, const Box& box, int choice) {
  if (box.buttons.row < 0) return;
  const ButtonPlace p = place_of(box.buttons, choice ? 1 : 0);
  // Starts one past the "[" so the brackets keep the box's colour: "Cancel" gets 8 cells, its six
  // letters and two spaces.
  color(slot, p.col + 1, box.buttons.row, attr_select, p.cells);
}

void show_box(int slot, const Box& box) {
  if (box.beeps > 0) beep(box.beeps);
  save_scr(slot);
  draw_box(slot, box);
  load_scr(slot);
}

int choice_box(int slot, const Box& box, int choice, int help_topic) {
  if (box.beeps > 0) beep(box.beeps);
  const uint16_t yes = hot_of(box.buttons.first), no = hot_of(box.buttons.second);
  // Toggling computes 1 - choice, which needs exactly 0 or 1.
  choice = choice ? 1 : 0;
  for (;;) {
    draw_chosen(slot, box, choice);
    get_key();
    if (key_code == KEY_F1 && help_topic >= 0 && help_hook) {
      help_hook(help_topic);
      // Esc in the help viewer means the main screen: the box answers no.
      // Alt there only goes back to this box.
      if (key_code == KEY_ESC) return 0;
      continue;
    }
    if (key_code == KEY_LEFT || key_code == KEY_RIGHT) {
      choice = 1 - choice;
      continue;
    }
    if (key_code == KEY_ALT || key_code == KEY_ESC) return 0;
    // The second button is tested first, so it wins if both labels share a hot letter.
    if (key_char != 0 && key_char == no) {
      choice = 0;
    } else if (key_char != 0 && key_char == yes) {
      choice = 1;
    } else if (key_code != KEY_ENTER) {
      continue;
    }
    key_code = KEY_ENTER;  // a hot letter ends the box as Enter does
    draw_chosen(slot, box, choice);
    return choice;
  }
}

}  // namespace marlo
