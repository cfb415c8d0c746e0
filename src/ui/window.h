#pragma once
// Windows and boxes: the frame with its shadow that every dialog, menu and
// message box is drawn with, a plain record that describes a whole box, and
// the loop that every box with two buttons runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlo {

// Box-drawing patterns (code page 437): corner, line, corner, for the top,
// the rows between and the bottom of a frame.
enum class Line : uint8_t { double_line, single_line };

// The frame of a window width x height at (left, top), every row drawn whole
// in attr: the border and the spaces inside.
void draw_frame(int slot, int left, int top, int width, int height, uint8_t attr, Line line = Line::double_line);
// The shadow of that window: the column right of it from its second row to
// its last, and the row below it from its second column to the column right
// of it; whatever would fall off the screen is left out.
void draw_shadow(int slot, int left, int top, int width, int height);
// Frame and shadow.
void draw_window(int slot, int left, int top, int width, int height, uint8_t attr, Line line = Line::double_line);

// One text of a box, in the box's colour (blinking: with the blink bit).
struct BoxText {
  int row = 0, col = 0;
  std::string text;
  bool blink = false;
};

// A pair of buttons on one row, as "[ Ok ]    [ Cancel ]": the first button
// starts at col, the second follows after gap spaces. The first letter of
// each label is its hot letter.
struct BoxButtons {
  int row = -1;  // -1: the box has no buttons
  int col = 0;
  std::string first = "Ok";
  std::string second = "Cancel";
  int gap = 4;
};

// Everything a box shows.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  uint8_t attr = 0;
  int beeps = 0;  // sounded before the box is first shown
  std::vector<BoxText> texts;
  BoxButtons buttons;
  std::string key_help;  // drawn on row 24 of the box's slot when not empty
};

// The box at (left, top), width x height in attr, with its texts, its
// buttons (none unless given), the beeps sounded before it is first shown
// and its key-help line (none when empty).
Box make_box(int left, int top, int width, int height, uint8_t attr, std::vector<BoxText> texts,
             BoxButtons buttons = {}, int beeps = 0, std::string_view key_help = {});
// "[ Ok ]    [ Cancel ]" with its first button at (col, row).
BoxButtons ok_cancel(int row, int col);
// "[ Retry ]     [ Cancel ]" with its first button at (col, row).
BoxButtons retry_cancel(int row, int col);

// Draws the box into the open slot: window, texts, buttons with their hot
// letters, the key-help line.
void draw_box(int slot, const Box& box);
// The chosen button (1 the first, 0 the second) recoloured with attr_select:
// its label with one space each side.
void highlight_button(int slot, const Box& box, int choice);
// Sounds the box's beeps, then opens the slot, draws the box and shows it.
void show_box(int slot, const Box& box);

// The help viewer, called with a topic when F1 is pressed in a box with
// buttons. Set at start-up; while it is empty F1 does nothing there.
extern void (*help_hook)(int topic);

// The loop of a box with two buttons. Sounds the box's beeps, then shows the
// box in the slot with the choice (1 first button, 0 second) highlighted and
// reads keys: Left and Right toggle; the hot letters answer at once; Enter
// answers with the highlighted button; Esc and Alt answer 0, leaving key_code
// KEY_ESC or KEY_ALT; F1 opens help_topic (none when negative), and leaving
// the help viewer with Esc answers 0 with key_code KEY_ESC. An answer other
// than by Esc or Alt (Enter or a hot letter) leaves key_code KEY_ENTER and
// shows the box once more with the final highlight.
// Returns 1 for the first button, 0 for the second.
int choice_box(int slot, const Box& box, int choice, int help_topic = -1);

}  // namespace marlo
