// The embedded message, the IF frequency of each radio, and the home and
// priority channels.
#include "settings/channel_dialogs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/list_box.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Runs three modal dialogs that change the radio data held in the global edit. The message and IF
// dialogs share a loop: draw from edit into a slot, show it, copy the stored text into input_buf,
// let edit_field change it, then act on key_code. Because each pass starts again from edit, typed
// text that no key has stored is dropped. The IF dialog also keeps a copy of the old values, so
// that a refused warning can bring them back. The channel dialog builds a list of what the radio
// offers and writes through the pointer of the chosen line.
constexpr int keep_slot = 5;      // the channel screen under the channel editor's dialogs
constexpr int dialog_slot = 10;
constexpr int warning_slot = 15;
constexpr int message_slot = 30;
constexpr int channel_help = 2;
constexpr int edit_help = 5;

// The width counts both frame ends, so width - 2 dashes lie between them. It must be at least 2,
// as a negative count would turn into a huge size_t.
std::string separator(int width) { return "\xC7" + std::string(static_cast<size_t>(width - 2), '\xC4') + "\xB6"; }

// Clears the whole buffer first, so no tail of a longer earlier text remains, and copies at most
// size - 1 bytes so that a zero byte still ends the text.
void put_input(std::string_view text) {
  std::memset(input_buf, 0, sizeof input_buf);
  std::memcpy(input_buf, text.data(), std::min(text.size(), sizeof input_buf - 1));
}

// A framed window with its title centred on the first row inside and a
// separator below it.
void draw_titled(int slot, int left, int top, int width, int height, std::string_view title) {
  draw_window(slot, left, top, width, height, attr_window);
  // The spare cells are halved and an odd one goes to the right: "IF Frequency" has 12 characters
  // in a width of 35, so 23 / 2 = 11 cells stand before it.
  color_dsp(slot, left + (width - static_cast<int>(title.size())) / 2, top + 1, attr_window, title);
  color_dsp(slot, left, top + 2, attr_window, separator(width));
}

// ---- embedded message ------------------------------------------------------

constexpr int message_col = 22, message_row = 10, message_width = 40;

void draw_message(std::string_view message) {
  save_scr(message_slot);
  draw_titled(message_slot, 18, 6, 48, 6, "Embedded Message");
  // The line is 3 + 42 + 3 = 48 cells, the window's width. The 42 blanks cover columns 21 to 62,
  // so the 40 message cells from column 22 keep one blank on either side inside the brackets.
  color_dsp(message_slot, 18, message_row, attr_window, "\xBA [" + std::string(42, ' ') + "] \xBA");
  color_dsp(message_slot, message_col, message_row, attr_window, message.substr(0, message_width));
  help_line_input(message_slot);
  load_scr(message_slot);
}

// ---- IF frequency -------------------------------------------------------------

struct IfValues {
  std::array<uint16_t, radio_max> if_word;
  std::array<double, radio_max> if_mhz;
  std::array<uint8_t, radio_max> steps_per_mhz;
  std::array<uint8_t, radio_max> step_code;
};

// Copies the four IF arrays by value, so later edits leave the copy alone; set_if_values puts the
// same four back together, since a step word means nothing without its step count.
IfValues if_values() { return {edit.if_word, edit.if_mhz, edit.steps_per_mhz, edit.step_code}; }

void set_if_values(const IfValues& v) {
  edit.if_word = v.if_word;
  edit.if_mhz = v.if_mhz;
  edit.steps_per_mhz = v.steps_per_mhz;
  edit.step_code = v.step_code;
}

constexpr int if_left = 38, if_top = 5, if_width = 35, if_value_col = 60;
constexpr double if_highest = 99.0;
// Products of a typed decimal and a step count land a hair below a whole
// number (45.05 x 80 = 3603.9999...); they count as that whole number.
constexpr double whole_slack = 1e-6;

// Each radio takes two rows, its name and below it its value: the values stand on rows 9 and 11,
// the names on 8 and 10, under the title on 6 and the separator on 7.
int if_row(int r) { return if_top + 4 + 2 * r; }

// Seven cells with four decimals, the width edit_field is given: 0 becomes " 0.0000" and 99
// becomes "99.0000". Values beyond 0 to 99 MHz could outgrow the brackets.
std::string if_text(double mhz) {
  char text[16];
  std::snprintf(text, sizeof text, "%7.4f", mhz);
  return text;
}

void draw_if_dialog(int radios, int cursor) {
  save_scr(dialog_slot);
  draw_titled(dialog_slot, if_left, if_top, if_width, 4 + 2 * radios, "IF Frequency");
  for (int r = 0; r < radios; ++r) {
    const std::string name = radios == 1 ? "Radio" : r == 0 ? "Radio1" : "Radio2";
    std::string line = " " + name;
    // The name line is padded to 33 cells, so that the two frame characters bring it to the
    // window's 35.
    line.resize(if_width - 2, ' ');
    color_dsp(dialog_slot, if_left, if_row(r) - 1, attr_window, "\xBA" + line + "\xBA");
    color_dsp(dialog_slot, if_left, if_row(r), attr_window, "\xBA  IF Frequency   : [        ]MHz \xBA");
    color_dsp(dialog_slot, if_value_col, if_row(r), attr_window, if_text(edit.if_mhz[static_cast<size_t>(r)]));
    if (r == cursor) {
      color(dialog_slot, if_left + 2, if_row(r) - 1, attr_select, static_cast<int>(name.size()));
      color(dialog_slot, if_left + 3, if_row(r), attr_select, 12);  // "IF Frequency"
    }
  }
  help_line_if(dialog_slot);
  load_scr(dialog_slot);
}

// Rounds down to whole steps after adding the slack: 45.03 MHz at 80 steps is 3602.4 and gives
// 3602, while 45.05 MHz gives 3604 even when the product falls a hair short.
int whole_steps(double mhz, int steps_per_mhz) {
  return static_cast<int>(std::floor(mhz * steps_per_mhz + whole_slack));
}

// Takes the typed IF of radio r: Enter cuts it to whole steps, F2 and
// Shift+F2 step it up or down, wrapping at the ends of 0 .. 99 MHz.
void take_if(int r, int16_t key) {
  double mhz = decimal_value(std::string_view(input_buf, static_cast<size_t>(input_length())));
  // Compares in units of 0.0001 MHz, with finer digits cut off. A typed 99.5 gives 995000, which
  // is above 990000, so it beeps and becomes 99.
  if (static_cast<int64_t>(mhz * 10000) > 990000) {
    beep(2);
    mhz = if_highest;
  }
  const int spm = edit.steps_per_mhz[static_cast<size_t>(r)];
  // Only 80 and 200 steps per MHz (0.0125 and 0.005 MHz) are stepped or cut here; with another
  // count the typed value stays as it is, whichever key was pressed.
  if (spm == 80 || spm == 200) {
    const double step = 1.0 / spm;
    if (key == KEY_F2) {
      mhz += step;
      // The slack keeps rounding errors from wrapping a value that is still at the end: 99 +
      // 0.0125 goes to 0, and 0 - 0.0125 goes to 99.
      if (mhz > if_highest + whole_slack) mhz = 0.0;
    } else if (key == KEY_S_F2) {
      mhz -= step;
      if (mhz < -whole_slack) mhz = if_highest;
    } else {
      mhz = whole_steps(mhz, spm) * step;
    }
  }
  edit.if_mhz[static_cast<size_t>(r)] = mhz;
  // The word is derived from the final mhz, so both must be stored together. It fits 16 bits: even
  // 255 steps per MHz times 99 is 25245.
  edit.if_word[static_cast<size_t>(r)] = static_cast<uint16_t>(whole_steps(mhz, spm));
}

Box if_warning_box() {
  return make_box(23, 6, 36, 9, attr_msg_yel, {{8, 36, "WARNING !"}, {10, 28, "All data will be cleared."}},
                  ok_cancel(12, 31), 2);
}

// ---- channel set ------------------------------------------------------------

bool priority_offered(int which) {
  const uint8_t mode = edit.priority_mode[static_cast<size_t>(which)];
  return mode == 1 || mode == 3;  // Fixed or Operator Selectable
}

}  // namespace

int embedded_message_editor() {
  for (;;) {
    const std::string message = field_text(edit.embedded_message);
    draw_message(message);
    put_input(message);
    edit_field(message_col, message_row, attr_window, message_width, field_message);
    // Leaving stores nothing, as edit.embedded_message is written on Enter alone.
    if (key_code == KEY_ESC || key_code == KEY_ALT) return -1;
    if (key_code == KEY_ENTER) {
      const int len = std::min(input_length(), message_width);
      set_field(edit.embedded_message, std::string_view(input_buf, static_cast<size_t>(len)));
      // Draws once more from the stored field, so the screen shows what set_field kept and not
      // what was typed.
      draw_message(field_text(edit.embedded_message));
      return 1;
    }
    if (key_code == KEY_F1 && help_hook) {
      help_hook(edit_help);
      if (key_code == KEY_ESC) return -1;  // the help viewer was left for the main screen
    }
  }
}

void if_frequency_dialog() {
  // Taken before the first edit; it serves both to detect a change on leaving and to undo it.
  const IfValues kept = if_values();
  const int radios = edit.band_config == 1 ? 2 : 1;
  KeptScreen under(keep_slot);
  int cursor = 0;
  for (;;) {
    draw_if_dialog(radios, cursor);
    put_input(if_text(edit.if_mhz[static_cast<size_t>(cursor)]));
    edit_field(if_value_col, if_row(cursor), attr_window, 7, field_decimal);
    int16_t key = key_code;
    // Left and Right act as Shift+F2 and F2. The translation goes into the local key, while
    // key_code keeps the key really pressed.
    if (key == KEY_LEFT) key = KEY_S_F2;
    if (key == KEY_RIGHT) key = KEY_F2;
    if (key == KEY_F1 && help_hook) {
      help_hook(channel_help);
      if (key_code != KEY_ESC) continue;
      key = KEY_ESC;  // the help viewer was left for the main screen
    }
    switch (key) {
      case KEY_UP:
      case KEY_DOWN:
        // Swaps 0 and 1 with two radios and stays on 0 with one.
        cursor = radios - 1 - cursor;
        break;
      case KEY_ENTER:
      case KEY_F2:
      case KEY_S_F2:
        take_if(cursor, key);
        if (key == KEY_ENTER) cursor = radios - 1 - cursor;
        break;
      case KEY_ESC:
      case KEY_ALT: {
        // Compares the step words of both radios, not the MHz values. When they match, nothing has
        // to be cleared and the dialog closes without a warning.
        if (edit.if_word == kept.if_word) {
          under.back();
          return;
        }
        const int ok = choice_box(warning_slot, if_warning_box(), 0, channel_help);
        if (ok) {
          // Every stored receive word counts from the old IF: the data goes.
          beep(1);
          reset_settings();
          reset_channels();
          under.back();
          return;
        }
        // The key that closed the warning decides what follows a refusal: the old values return in
        // either case, but Esc leaves the dialog too, while another key goes back to editing.
        const bool left_with_esc = key_code == KEY_ESC;
        set_if_values(kept);
        under.back();  // the warning goes; the dialog is drawn again over the channel screen
        if (left_with_esc) return;
        break;
      }
      default: break;
    }
  }
}

int channel_set_dialog() {
  // One list line: choosing it stores the current channel through ref when on is true, or ref_none
  // when it is false. The pointers lead straight into edit.
  struct Choice {
    const char* text;
    char hot;
    uint8_t* ref;
    bool on;
  };
  std::vector<Choice> choices;
  if (home_key_set()) {
    choices.push_back({"Home Channel", 'H', &edit.home_channel, true});
    choices.push_back({"Home Channel OFF", 'C', &edit.home_channel, false});
  }
  if (priority_offered(0)) {
    choices.push_back({"Priority 1", '1', &edit.priority_channel[0], true});
    choices.push_back({"Priority 1 OFF", 'O', &edit.priority_channel[0], false});
  }
  if (priority_offered(1)) {
    choices.push_back({"Priority 2", '2', &edit.priority_channel[1], true});
    choices.push_back({"Priority 2 OFF", 'F', &edit.priority_channel[1], false});
  }
  if (choices.empty()) return -1;

  const int n = static_cast<int>(choices.size());
  ListBox box;
  box.left = 50;
  box.top = 10;
  box.width = 20;
  // The frame, title and separator take four rows besides the items: with six choices the window
  // covers rows 10 to 19 and the items 13 to 18.
  box.height = 4 + n;
  box.attr = attr_window;
  box.title = "   Channel Set    ";
  box.first_row = 13;
  box.item_col = 52;
  box.key_help = std::string(help_text_select);
  box.notes.push_back({12, 50, separator(20), attr_window});
  for (const Choice& c : choices) box.items.push_back({c.text, c.hot});

  // The highlight starts where the current channel already is, Priority 2
  // first, else on Home Channel, else on the first priority offered.
  const uint8_t cur = edit.current_channel;
  // Finds the "on" line by the address of its setting, not its value, since two settings may hold
  // the same channel; -1 means that the setting is not offered.
  auto find = [&](const uint8_t* ref) {
    for (int i = 0; i < n; ++i)
      if (choices[static_cast<size_t>(i)].ref == ref && choices[static_cast<size_t>(i)].on) return i;
    return -1;
  };
  // With everything offered these are 0, 2 and 4. The list is not empty here and its lines come in
  // on/off pairs, so at least one index is valid and start can't end up as -1.
  const int home = find(&edit.home_channel), p1 = find(&edit.priority_channel[0]), p2 = find(&edit.priority_channel[1]);
  int start = 0;
  if (p2 >= 0 && edit.priority_channel[1] == cur) start = p2;
  else if (p1 >= 0 && edit.priority_channel[0] == cur) start = p1;
  else if (home >= 0) start = home;
  else start = p1 >= 0 ? p1 : p2;

  KeptScreen under(keep_slot);
  const int chosen = list_choose(dialog_slot, box, start, channel_help);
  under.back();
  if (chosen < 0) return -1;
  const Choice& c = choices[static_cast<size_t>(chosen)];
  *c.ref = c.on ? cur : ref_none;
  return 1;
}

}  // namespace marlo
