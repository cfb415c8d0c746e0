// Feature Option: the time-out timer, the yes/no features, the Yes/No
// chooser they share with Scan Information, and the table of the sixteen
// operator selectable tones.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "radio/radio.h"
#include "radio/settings_text.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "settings/settings_ui.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/list_box.h"
#include "ui/tone_list.h"
#include "ui/window.h"

namespace marlo {

using namespace settings_ui;

namespace {

// Edits the feature settings in edit through one line dialog, with a pop-up for yes/no values and
// a scrolling table for the selectable tones. Each pass restores the screen below, draws the
// dialog in a slot, shows it and waits for a key. The table of lines ties a row to its EditData
// member, so drawing and changing yes/no values need no code per feature. The globals key_code and
// key_char carry results between the levels: Enter after a pop-up means accepted and moves the
// cursor on, while Esc closes the outer dialog as well. Typed values travel through input_buf.
void set_input(const std::string& text) {
  std::memset(input_buf, 0, input_size);
  std::memcpy(input_buf, text.data(), std::min<size_t>(text.size(), input_size - 1));
}

std::string typed() { return std::string(input_buf, static_cast<size_t>(input_length())); }

// ---- the dialog ----------------------------------------------------------------

enum Pos { TIME_OUT = 0, SCRAMBLE = 8, TX_AUDIO = 9, OST = 10, pos_count = 11 };

constexpr int left = 1, top = 5, width = 58;
// The drawn text starts at column 2, which puts the opening bracket at 32 and five blanks at 33 to
// 37; a value at 34 leaves one blank before it. The highlight covers columns 3 to 28 and ends
// before the colon.
constexpr int first_row = 8, label_col = 3, label_cells = 26, value_col = 34;

// A null field marks a line without a yes/no value (the timer and the tone table). The editor must
// handle those two lines before it uses field or title.
struct FeatureLine {
  const char* text;               // inside the frame
  uint8_t EditData::*field;       // the yes/no lines
  const char* title;              // of their pop-up
};
// clang-format off
const FeatureLine lines[pos_count] = {
    {" Time Out Timer             : [     ] OFF, 15 - 225 sec ", nullptr, nullptr},
    {" Busy Channel Lockout       : [     ]                   ", &EditData::busy_channel_lockout, " Busy Channel Lockout "},
    {" OFF Hook Decode Enable     : [     ]                   ", &EditData::off_hook_decode, "OFF Hook Decode Enable"},
    {" Power ON Tone              : [     ]                   ", &EditData::power_on_tone, "    Power ON Tone     "},
    {" Control Tone               : [     ]                   ", &EditData::control_tone, "     Control Tone     "},
    {" Warning Tone               : [     ]                   ", &EditData::warning_tone, "     Warning Tone     "},
    {" Roll Over                  : [     ]                   ", &EditData::roll_over, "      Roll Over       "},
    {" Priority Temporary Delete  : [     ]                   ", &EditData::priority_temp_delete, "   Pri_Temp_Delete    "},
    {" Scramble Code Selectable   : [     ]                   ", &EditData::scramble_code_selectable, "    Scramble Code     "},
    {" TX Audio Monitor           : [     ]                   ", &EditData::tx_audio_monitor, "   TX Audio Monitor   "},
    {" Operator Selectable Tone   : Hit <Enter> to program    ", nullptr, nullptr},
};
// clang-format on

bool shown(int pos) {
  // Drawing, row numbers and cursor moves all ask this function, so a hidden line is left out in
  // the same way everywhere.
  if (pos == SCRAMBLE) return scrambler_present();
  if (pos == TX_AUDIO) return tx_audio_monitor_shown();
  return true;
}

int row_of(int pos) {
  // Counts the visible lines above pos, so lines below a hidden one close up: the tone line stands
  // on row 18 with everything shown and on 16 with both optional lines hidden.
  int row = first_row;
  for (int p = 0; p < pos; ++p)
    if (shown(p)) ++row;
  return row;
}

int move_down(int p) {
  p = (p + 1) % pos_count;
  // The order of the two tests matters: skipping the scramble line lands on the audio line, which
  // may be hidden too. With both hidden, the step from 7 goes 8, 9, 10.
  if (p == SCRAMBLE && !shown(SCRAMBLE)) p = TX_AUDIO;
  if (p == TX_AUDIO && !shown(TX_AUDIO)) p = OST;
  return p;
}

int move_up(int p) {
  p = (p + pos_count - 1) % pos_count;
  // The reverse order of move_down for the same reason: with both lines hidden, the step up from
  // 10 goes 9, 8, 7.
  if (p == TX_AUDIO && !shown(TX_AUDIO)) p = SCRAMBLE;
  if (p == SCRAMBLE && !shown(SCRAMBLE)) p = SCRAMBLE - 1;
  return p;
}

void draw_feature_dialog(int slot, int cur) {
  const int last = row_of(OST);
  // The tone line is the last one and is shown in every case, so its row fixes the height: row 18
  // gives 15 rows, 5 to 19, with the frame's bottom on 19.
  draw_dialog(slot, left, top, width, last + 2 - top, "Feature Option");
  for (int p = 0; p < pos_count; ++p) {
    if (!shown(p)) continue;
    const int row = row_of(p);
    color_dsp(slot, left + 1, row, attr_window, lines[p].text);
    if (p == TIME_OUT) color_dsp(slot, value_col, row, attr_window, time_out_text(edit.time_out_timer));
    if (lines[p].field) color_dsp(slot, value_col, row, attr_window, yes_no_text(edit.*lines[p].field));
  }
  color(slot, label_col, row_of(cur), attr_select, label_cells);
  help_line_feature(slot, cur != TIME_OUT);
}

// The typed seconds (or the OFF left in place), one step for F2 / Shift+F2,
// stored as its code.
void store_time_out(int16_t key) {
  const std::string text = typed();
  int value;
  // A leading O stands for OFF, which is handled as 240, one step above the longest time of 225
  // seconds.
  if (!text.empty() && text[0] == 'O') {
    value = 240;
  } else {
    value = static_cast<int>(decimal_value(text));
    // Too small a number beeps and becomes OFF, not 15; too large a one is cut to 225.
    if (value < 15) {
      beep(2);
      value = 240;
    } else if (value > 225) {
      beep(2);
      value = 225;
    }
  }
  if (key == KEY_F2) {
    // The modulus makes a ring of 15, 30 to 225, then OFF: 225 + 15 = 240 is OFF, and 240 + 15 =
    // 255 wraps to 0, which is raised to 15.
    value = (value + 15) % 255;
    if (value < 15) value = 15;
  } else if (key == KEY_S_F2) {
    // Adding 240 modulo 255 takes 15 away: 30 gives 270 % 255 = 15, and OFF gives 480 % 255 = 225.
    // From 15 the result is 0, below the shortest time, and becomes OFF.
    value = (value + 240) % 255;
    if (value < 15) value = 240;
  }
  // Codes run from 0 for 15 seconds to 14 for 225, with 15 for OFF. The division drops a part
  // step: 100 typed with Enter gives 100 / 15 - 1 = 5, which is 90 seconds.
  edit.time_out_timer = static_cast<uint8_t>(value / 15 - 1);
}

// ---- the tone table ----------------------------------------------------------

constexpr int ost_left = 40, ost_top = 10, ost_width = 20, ost_height = 12;
constexpr int ost_first_row = 13, ost_rows = 8;
constexpr int tone_col[2] = {46, 53};  // Decode, Encode

void draw_ost_table(int slot, int first, int row) {
  draw_window(slot, ost_left, ost_top, ost_width, ost_height, attr_window);
  // The literals are split after \xB3 because the D and E that follow are hexadecimal digits and
  // would be read as part of the escape.
  color_dsp(slot, ost_left + 1, ost_top + 1, attr_window, "Code\xB3" "Decode\xB3" "Encode");
  color_dsp(slot, ost_left, ost_top + 2, attr_window,
            "\xC7\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xB6");
  for (int r = 0; r < ost_rows; ++r) {
    const int code = first + r;
    const int y = ost_first_row + r;
    char num[12];
    std::snprintf(num, sizeof num, "%2d", code + 1);
    // The empty row with its dividers goes first, since the number and the two tones are written
    // over its blanks.
    color_dsp(slot, ost_left + 1, y, attr_window, "    \xB3      \xB3      ");
    color_dsp(slot, ost_left + 2, y, attr_window, num);
    color_dsp(slot, tone_col[0], y, attr_window, tone_text(edit.ost_decode[code]));
    color_dsp(slot, tone_col[1], y, attr_window, tone_text(edit.ost_encode[code]));
  }
  color(slot, ost_left + 1, ost_first_row + row, attr_select, 4);
  help_line_tone(slot);
}

// The cell's new value from the text in input_buf: blank is none (one beep
// when there was a value); a text that is not a tone changes nothing and
// answers false.
bool take_tone(uint16_t& word) {
  // Reads input_buf, so the same code takes a typed tone and one picked from the list. Callers
  // move to the next cell only on true, which leaves the cursor on a rejected text.
  const ToneEntry e = read_tone_text(typed());
  switch (e.result) {
    case TONE_EMPTY:
      if (word != word_none) beep(1);
      word = word_none;
      return true;
    case TONE_CLAMPED:
      beep(2);
      word = e.word;
      return true;
    case TONE_OK: word = e.word; return true;
    default: beep(2); return false;
  }
}

// The cursor over a window of eight rows on the sixteen codes. first stays within 0..8 and row
// within 0..7, so code() is a valid index 0..15.
struct TableCursor {
  int first = 0;  // code shown on the top row, 0..8
  int row = 0;    // 0..7
  int col = 0;    // 0 Decode, 1 Encode

  int code() const { return first + row; }
  // Moves the highlight while it has room, then scrolls the window; at the first code nothing
  // happens. down() mirrors this: from first 3, row 7 it goes to first 4, and code 10 becomes 11.
  void up() {
    if (row > 0)
      --row;
    else if (first > 0)
      --first;
  }
  void down() {
    if (row < ost_rows - 1)
      ++row;
    else if (first < ost_max - ost_rows)
      ++first;
  }
  // After a value is taken: Decode to Encode, Encode to the next code's
  // Decode, and from the last code back to the first.
  void next_cell() {
    if (col == 0) {
      col = 1;
      return;
    }
    col = 0;
    // Must be tested before down(), which stands still on the last code and would leave the cursor
    // there instead of wrapping.
    if (code() == ost_max - 1) {
      first = row = 0;
      return;
    }
    down();
  }
};

}  // namespace

// Depends on the key the caller has just read. Y and N answer at once, F2 and Shift+F2 flip the
// value, and Enter opens the list. An answer by letter or list sets key_code to Enter, so the
// caller moves on; a flip leaves the key as it is and the caller stays on the line.
int yes_no_popup(int value, std::string_view title) {
  value = value != 0 ? 1 : 0;
  if (key_char == 'Y' || key_char == 'N') {
    const int answer = key_char == 'Y' ? 1 : 0;
    key_code = KEY_ENTER;
    return answer;
  }
  if (key_code == KEY_F2 || key_code == KEY_S_F2) return 1 - value;
  if (key_code != KEY_ENTER) return value;
  const ListBox box = popup_list(53, 10, 26, std::string(title), {{"Yes", 'Y'}, {"No", 'N'}});
  const int chosen = list_choose(slot_popup, box, value ? 0 : 1, help_topic_edit);
  // The value is unchanged and key_code still holds the key that left the list, which the caller
  // checks for Esc.
  if (chosen < 0) return value;
  key_code = KEY_ENTER;
  return chosen == 0 ? 1 : 0;
}

void ost_editor() {
  KeptScreen under(slot_popup_under);
  if (confirm_key_assigned(2) != 1) return;
  TableCursor c;
  for (;;) {
    under.back();
    save_scr(slot_popup);
    draw_ost_table(slot_popup, c.first, c.row);
    load_scr(slot_popup);

    // Bound to the current cell for this pass, so the value is stored before next_cell moves the
    // cursor. The arrow and page keys leave word alone and typed text is lost.
    uint16_t& word = c.col == 0 ? edit.ost_decode[c.code()] : edit.ost_encode[c.code()];
    set_input(tone_text(word));
    edit_field(tone_col[c.col], ost_first_row + c.row, attr_window, 5, field_tone);
    switch (key_code) {
      case KEY_ESC:
      case KEY_ALT: return;
      case KEY_UP: c.up(); break;
      case KEY_DOWN: c.down(); break;
      case KEY_LEFT:
      case KEY_RIGHT: c.col = 1 - c.col; break;
      case KEY_PGDN:
      // Shows the last page, codes 9 to 16, with the highlight on its top row; End shows the same
      // page but goes to the bottom row.
      case KEY_F7: c.first = ost_max - ost_rows, c.row = 0; break;
      case KEY_PGUP:
      case KEY_F8: c.first = 0, c.row = 0; break;
      case KEY_HOME: c.first = 0, c.row = 0; break;
      case KEY_END: c.first = ost_max - ost_rows, c.row = ost_rows - 1; break;
      case KEY_ENTER:
        if (take_tone(word)) c.next_cell();
        break;
      case KEY_F2:
      case KEY_S_F2:
        if (tone_list(slot_tone_list, help_topic_edit, c.col) == 1) {
          // The chosen tone is taken from input_buf, like a typed one.
          if (take_tone(word)) c.next_cell();
        } else if (key_code == KEY_ESC) {
          return;
        }
        break;
      case KEY_F1:
        if (edit_help()) return;
        break;
      default: break;
    }
  }
}

void feature_option_editor() {
  KeptScreen under(slot_under);
  int cur = TIME_OUT;
  for (;;) {
    under.back();
    save_scr(slot_dialog);
    draw_feature_dialog(slot_dialog, cur);
    load_scr(slot_dialog);

    // The timer is typed in place, so edit_field reads its keys; the other lines need just one
    // key. Either way key_code is set for the tests below.
    if (cur == TIME_OUT) {
      set_input(time_out_text(edit.time_out_timer));
      edit_field(value_col, row_of(TIME_OUT), attr_window, 3, field_whole);
    } else {
      get_key();
    }
    const LineKey k = line_dialog_key(cur, move_up, move_down);
    if (k == LineKey::leave) return;
    if (k == LineKey::handled) continue;
    const bool yes_no_key = key_char == 'Y' || key_char == 'N';

    switch (key_code) {
      case KEY_ENTER:
      case KEY_F2:
      case KEY_S_F2: break;
      default:
        // Y and N count as commands away from the timer line; there, and for other keys, the pass
        // starts again with nothing stored.
        if (yes_no_key && cur != TIME_OUT) break;
        continue;
    }

    if (cur == TIME_OUT) {
      store_time_out(key_code);
    } else if (cur == OST) {
      ost_editor();
      // Esc in the tone table or in its missing-key warning closes this dialog too; after Alt the
      // dialog comes back.
      if (key_code == KEY_ESC) return;
      continue;
    } else {
      if (cur == SCRAMBLE) {
        // The change needs a Voice Scrambler key; the key pressed goes on
        // to the chooser once the check lets it.
        const int16_t key = key_code;
        const uint16_t ch = key_char;
        if (confirm_key_assigned(1) != 1) {
          if (key_code == KEY_ESC) return;
          continue;
        }
        key_code = key;
        key_char = ch;
      }
      // The timer and the tone line were dealt with above, so the member pointer is not null here.
      uint8_t& field = edit.*lines[cur].field;
      field = static_cast<uint8_t>(yes_no_popup(field, lines[cur].title));
      if (key_code == KEY_ESC) return;
    }
    // Enter moves on to the next visible line, while F2 and Shift+F2 stay so that the value can be
    // stepped again.
    if (key_code == KEY_ENTER) cur = move_down(cur);
  }
}

}  // namespace marlo
