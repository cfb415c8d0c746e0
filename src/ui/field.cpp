// The field input editor through which every typed value passes (field.h).
#include "ui/field.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace marlo {

int16_t input_pos = -1;

namespace {

constexpr int field_slot = 72;

// One call's field: where it is, how it looks and what it takes.
struct Field {
  int col, row;
  uint8_t attr;
  int width;  // cells on the screen
  int limit;  // characters that may be typed: the width, never past the buffer
  int type;
};

// The text as it stands before the starting copy was taken.
char kept[input_size + 1];

bool is_digit(uint16_t ch) { return ch >= '0' && ch <= '9'; }
bool in_set(uint16_t ch, std::string_view set) { return ch != 0 && ch < 0x80 && set.find(static_cast<char>(ch)) != std::string_view::npos; }
bool space_bar() { return key_code == KEY_SIGN && key_char == ' '; }

std::string_view text(int len) { return {input_buf, static_cast<size_t>(len)}; }

// What of a text the field shows: a starting text may be longer than the
// field (data read from a radio), and nothing is drawn past its last cell.
std::string_view shown(const Field& f, std::string_view t) { return t.substr(0, static_cast<size_t>(f.width)); }

// The cursor stays within the field, on the cell after the text at most.
void field_cursor(const Field& f, int idx) { cursor_pos(f.col + std::min(idx, f.width), f.row); }

// Everything after the first len characters becomes zero bytes.
void cut_at(int len) {
  if (len < input_size) std::memset(input_buf + len, 0, static_cast<size_t>(input_size - len));
}

// The space bar arrives as KEY_SPACE, like F2; in a field it counts as a sign.
void fold_space_bar() {
  if (key_code == KEY_SPACE && key_char == ' ') key_code = KEY_SIGN;
}

void blank_cells(const Field& f) { color_dsp(field_slot, f.col, f.row, f.attr, std::string(static_cast<size_t>(f.width), ' ')); }

// Whether the first key read in the selected field begins editing.
bool starts_editing(int type) {
  const bool digit = is_digit(key_char);
  const bool letter = key_letter == 1;
  const bool sign = key_code == KEY_SIGN;  // # ' - and the space bar
  switch (type) {
    case field_whole: return digit || space_bar();
    case field_decimal: return digit || space_bar() || key_code == KEY_POINT;
    case field_name: return digit || letter || sign || key_code == KEY_OPER || key_char == '|';
    case field_file8:
    case field_file: return digit || letter || sign || key_code == KEY_SYMBOL || key_code == KEY_RIGHT;
    case field_path:
      return digit || letter || sign || key_code == KEY_SYMBOL || key_code == KEY_PATHSEP || key_code == KEY_RIGHT;
    case field_tone: return digit || space_bar() || key_char == 'D';
    case field_message: return key_char >= 0x20 && key_char <= 0x7E;
    default: return false;
  }
}

// How a typed character fares at index i.
enum class Typed { refused, stored, point };

Typed accepts(const Field& f, int i, uint16_t ch) {
  if (i >= f.limit) return Typed::refused;
  const int type = f.type == field_file ? field_file8 : f.type;
  const bool nsx = type == field_tone && input_buf[0] == 'D';
  if (is_digit(ch)) {
    if (nsx) return i >= 1 && i <= 3 && ch <= '7' ? Typed::stored : Typed::refused;
    return Typed::stored;
  }
  if (type == field_message) return ch >= 0x20 && ch <= 0x7E ? Typed::stored : Typed::refused;
  if (ch == '.') {
    if (i == 0 || !(type == field_decimal || (type == field_tone && !nsx))) return Typed::refused;
    return std::memchr(input_buf, '.', static_cast<size_t>(i)) ? Typed::refused : Typed::point;
  }
  if (ch == ' ')
    return type == field_whole || type == field_decimal || type == field_tone || type == field_name || type == field_path
               ? Typed::stored
               : Typed::refused;
  switch (type) {
    case field_tone:
      if (ch == 'D' && i == 0) return Typed::stored;
      if ((ch == 'N' || ch == 'I') && i == 4 && nsx) return Typed::stored;
      return Typed::refused;
    case field_name:
      if (key_letter == 1 || in_set(ch, "#'-()*+,/=_|")) return Typed::stored;
      return Typed::refused;
    case field_file8:
      if (key_letter == 1 || in_set(ch, "#'-!$%&^{}~@")) return Typed::stored;
      return Typed::refused;
    case field_path:
      if (key_letter == 1 || in_set(ch, "#'-!$%&^{}~@:\\")) return Typed::stored;
      return Typed::refused;
    default: return Typed::refused;
  }
}

// What one pass of the loop changes on the screen besides the text itself.
struct Redraw {
  bool blank_field = false;  // the whole field first
  int blank_cell = -1;       // index of one cell to blank
};

void draw_text(const Field& f, int len, int idx, const Redraw& r) {
  save_scr(field_slot);
  if (r.blank_field) blank_cells(f);
  if (r.blank_cell >= 0 && r.blank_cell < f.width) color_dsp(field_slot, f.col + r.blank_cell, f.row, f.attr, " ");
  color_dsp(field_slot, f.col, f.row, attr_input, shown(f, text(len)));
  load_scr(field_slot);
  field_cursor(f, idx);
}

// The field after the entry ended, in its own colour.
void draw_finish(const Field& f, int len) {
  if (f.type == field_message) return;
  save_scr(field_slot);
  if (f.type == field_file8 || f.type == field_path || f.type == field_file) {
    // Blanked first: after Ctrl+F10 the starting text may be shorter than
    // what was typed, and the field must show what the buffer holds.
    blank_cells(f);
    color_dsp(field_slot, f.col, f.row, f.attr, shown(f, text(len)));
  } else if (key_code == KEY_ENTER) {
    color(field_slot, f.col, f.row, f.attr, f.width);
  } else {
    blank_cells(f);
    color_dsp(field_slot, f.col, f.row, f.attr, shown(f, kept));
  }
  load_scr(field_slot);
}

}  // namespace

void edit_field(int col, int row, uint8_t attr, int width, int type) {
  width = std::max(width, 0);
  const Field f{col, row, attr, width, std::min(width, input_size), type};
  int len = input_length();
  const int start_len = len;
  input_pos = -1;
  cursor_pos(col, row);

  // The field selected: its text in the field's background, written in the
  // background colour of the highlight.
  save_scr(field_slot);
  blank_cells(f);
  color_dsp(field_slot, col, row, static_cast<uint8_t>((attr & 0xF0) | (attr_select >> 4)), shown(f, text(len)));
  load_scr(field_slot);
  cursor_pos(col, row);
  cursor_block();
  get_key();

  save_scr(field_slot);
  color_dsp(field_slot, col, row, attr, shown(f, text(len)));
  load_scr(field_slot);
  fold_space_bar();
  cursor_hide();

  const bool edit_key = key_code == KEY_INS || key_code == KEY_DEL || key_code == KEY_C_F1;
  if (key_code == KEY_CTRL) return;
  if (edit_key ? len == 0 : !starts_editing(type)) return;

  // Editing begins.
  std::memcpy(kept, input_buf, static_cast<size_t>(len));
  kept[len] = 0;
  const bool types_over = type == field_file8 || type == field_path || type == field_file || type == field_message;
  if (!types_over) {
    if (key_code == KEY_INS || key_code == KEY_C_F1) {
      key_code = KEY_LEFT;  // start on the old text, in overwrite mode
    } else if (key_code != KEY_DEL) {
      len = 0;  // typing replaces the old value
      cut_at(0);
    }
  }
  save_scr(field_slot);
  blank_cells(f);
  load_scr(field_slot);
  cursor_pos(col, row);
  cursor_block();

  int idx = 0;
  bool insert = false;
  bool first = true;
  for (;;) {
    input_pos = static_cast<int16_t>(idx);
    if (!first) get_key();
    first = false;
    if (key_code == KEY_CTRL) continue;
    fold_space_bar();
    cursor_hide();

    if (key_code == KEY_ENTER || key_code == KEY_ESC || key_code == KEY_ALT || key_code == KEY_C_F10) break;
    if (key_code == KEY_F9 && type == field_file) {
      input_pos = static_cast<int16_t>(idx);
      return;
    }

    Redraw r;
    if (key_code == KEY_LEFT && idx > 0) {
      --idx;
      insert = false;
    } else if (key_code == KEY_RIGHT && idx < len) {
      ++idx;
      insert = false;
    } else if (key_code == KEY_DEL && idx < len) {
      std::memmove(input_buf + idx, input_buf + idx + 1, static_cast<size_t>(len - idx - 1));
      --len;
      cut_at(len);
      r.blank_cell = len;
      insert = false;
    } else if (key_char == 8 && idx > 0) {  // Backspace
      std::memmove(input_buf + idx - 1, input_buf + idx, static_cast<size_t>(len - idx));
      --idx;
      --len;
      cut_at(len);
      r.blank_cell = len;
      insert = false;
    } else if (key_code == KEY_INS) {
      insert = !insert;
    }

    if (insert) {
      if (idx >= len || len >= f.limit) {
        // Nothing to insert before, or no room left: back to overwrite.
        beep(1);
        insert = false;
        draw_text(f, len, idx, r);
        cursor_block();
        continue;
      }
      std::memmove(input_buf + idx + 1, input_buf + idx, static_cast<size_t>(len - idx));
      input_buf[idx] = 0;
      ++len;
      if (type == field_name && len > f.limit) {  // a name moves only within its field
        len = f.limit;
        cut_at(len);
      }
    }

    switch (accepts(f, idx, key_char)) {
      case Typed::stored: input_buf[idx++] = static_cast<char>(key_char); break;
      case Typed::point:
        // A full stop ends the whole part: what followed it goes.
        input_buf[idx++] = '.';
        cut_at(idx);
        len = idx;
        r.blank_field = true;
        break;
      case Typed::refused: break;
    }

    if (insert && idx < input_size && input_buf[idx] == 0) {
      // The gap was not used: close it again.
      std::memmove(input_buf + idx, input_buf + idx + 1, static_cast<size_t>(std::max(len - idx - 1, 0)));
      --len;
      cut_at(std::max(len, idx));
    }
    if (idx > len) len = idx;

    draw_text(f, len, idx, r);
    if (insert && len >= f.limit) {
      insert = false;
      beep(1);
    }
    if (insert) {
      cursor_restore();
    } else {
      cursor_block();
    }
  }

  idx = len;
  if (key_code == KEY_C_F10) {
    std::memcpy(input_buf, kept, static_cast<size_t>(start_len));
    cut_at(start_len);
    idx = start_len;
    len = start_len;
  }
  draw_finish(f, len);
  cursor_hide();
  input_pos = static_cast<int16_t>(idx);
}

}  // namespace marlo
