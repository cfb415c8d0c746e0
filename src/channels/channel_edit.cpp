// The key loop of the channel table screen and the information window.
#include "channels/channel_edit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "channels/channel_ops.h"
#include "channels/channel_screen.h"
#include "channels/options.h"
#include "console/console.h"
#include "radio/channel_ref_text.h"
#include "radio/settings_text.h"
#include "screen/screen.h"
#include "settings/channel_dialogs.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/window.h"

namespace marlo {

namespace {

constexpr int base = 0;       // the channel screen's slot
constexpr int keep_slot = 5;  // the picture kept while the help viewer runs
constexpr int help_topic_channels = 2;

// The cell the loop highlighted last, to give it back its colour.
struct Lit {
  int col = 0, row = 0, width = 0;
  int number_row = -1;  // screen row of the highlighted channel number
};
Lit lit;

// The fallback of 32 also keeps the modulo operations on this count from dividing by zero.
int count() { return channel_count(edit.model_type) > 0 ? channel_count(edit.model_type) : 32; }

Channel& current() { return edit.channel[edit.current_channel % channel_max]; }

// The buffer is zeroed first and takes at most input_size - 1 bytes, so the text stays
// zero-terminated and longer text is cut.
void set_input(const std::string& s) {
  std::memset(input_buf, 0, input_size);
  std::memcpy(input_buf, s.data(), s.size() < input_size - 1 ? s.size() : input_size - 1);
}

// The position is held as group or page_top plus row, and current_channel is derived from it, so
// this must run after either part changes. Full: group 2, row 5 gives 2 * 16 + 5 = 37. Basic with
// 99 channels: page_top 90, row 12 gives 102 % 99 = 3, a page that wraps past the end of the list.
void recompute_channel() {
  edit.current_channel = full_model()
                             ? static_cast<uint8_t>(edit.current_group * group_size + edit.cursor_row)
                             : static_cast<uint8_t>((edit.page_top + edit.cursor_row) % count());
}

// The W/N column comes before these three cells, so their numbers go up by one while it is shown.
int opt_col() { return chan.wn_column ? 7 : 6; }
int scr_col() { return chan.wn_column ? 8 : 7; }
int code_col() { return chan.wn_column ? 9 : 8; }
bool unnamed_model() { return edit.model_type == MODEL_BASIC_32 || edit.model_type == MODEL_BASIC_99; }

void move_right() {
  const int n = column_count();
  int c = (chan.cursor_col + 1) % n;
  // The order of the checks matters: a hidden scrambler or code cell first sends the cursor to 0,
  // and the last check then moves it on to 1 on the models that skip column 0.
  if (!scrambler_shown() && c == scr_col()) c = 0;
  // The value 1 makes the cursor pass over the code cell, here and in move_left.
  if (edit.scramble_code_selectable == 1 && c == code_col()) c = 0;
  if (unnamed_model() && c == 0) c = 1;
  chan.cursor_col = static_cast<uint8_t>(c);
}

void move_left() {
  const int n = column_count();
  int c = (chan.cursor_col + n - 1) % n;
  // This comes before the two checks below, so that a wrap to the last column is still pulled back
  // when that cell cannot be entered.
  if (unnamed_model() && c == 0) c = n - 1;
  if (!scrambler_shown() && c == n - 1) c = opt_col();
  if (edit.scramble_code_selectable == 1 && c == n - 1) c = scr_col();
  chan.cursor_col = static_cast<uint8_t>(c);
}

// The page ends at the last channel (Basic models).
bool at_last_page() { return edit.page_top == count() - 16; }

// Moves on after the last cell of a channel. A Full model stays within its group and returns to
// row 0; a Basic model keeps the cursor on row 15 and moves the page by one, starting over at the
// first channel after the last page.
void next_row() {
  if (edit.cursor_row < 15) {
    ++edit.cursor_row;
  } else if (full_model()) {
    edit.cursor_row = 0;
  } else if (at_last_page()) {
    edit.cursor_row = 0;
    edit.page_top = 0;
  } else {
    edit.page_top = static_cast<uint8_t>((edit.page_top + 1) % count());
  }
}

void redraw_page() {
  save_scr(base);
  draw_channel_page(base);
  load_scr(base);
}

void redraw_row() {
  save_scr(base);
  draw_channel_row(base);
  load_scr(base);
}

void draw_whole_screen() {
  save_scr(base);
  draw_channel_frame(base);
  channel_help_line(chan.cursor_col, base);
  draw_channel_page(base);
  load_scr(base);
  // The fresh picture carries no highlight, so show_cursor must not give an old cell its colour
  // back.
  lit = Lit{};
}

// Entry: the position made consistent with the model type and the data.
void enter_screen() {
  update_first_channel();
  if (edit.first_channel == ref_none) {
    edit.current_group = edit.cursor_row = edit.page_top = edit.current_channel = 0;
  }
  set_model_geometry();
  const int n = count();
  if (edit.cursor_row > 15) edit.cursor_row = 15;
  // Row 15 fits the last channel: with 160 channels, channel 159 less 15 is 144, which gives group
  // 9 below.
  if (edit.current_channel >= n) {
    edit.current_channel = static_cast<uint8_t>(n - 1);
    edit.cursor_row = 15;
  }
  if (full_model()) {
    // The row wins over the channel here: channel 37 with row 5 gives 32 / 16 = group 2, and a row
    // greater than the channel would go negative and is held at group 0.
    int g = (edit.current_channel - edit.cursor_row) / group_size;
    if (g < 0) g = 0;
    if (g >= chan.group_count) g = chan.group_count - 1;
    edit.current_group = static_cast<uint8_t>(g);
  } else {
    // Counted round the list, so a channel near the start with the cursor
    // low on the page gives the page that wraps to it.
    edit.page_top = static_cast<uint8_t>((edit.current_channel - edit.cursor_row + n) % n);
  }
  // For a Basic model this gives the same channel back: channel 3 on row 12 of 99 gives page_top
  // 90, and 90 + 12 wraps to 3.
  recompute_channel();
  chan.cursor_col = 1;
  chan.group_field = 0;
  // References past the model's last channel are dropped before the bookkeeping and the first
  // drawing use them.
  if (edit.home_channel >= n) edit.home_channel = ref_none;
  for (auto& p : edit.priority_channel)
    if (p >= n) p = ref_none;
  update_channel_bookkeeping();
  // Settled before the screen is drawn, because the column numbers from OPT on depend on it.
  chan.wn_column = wide_narrow_shown() ? 1 : 0;
  draw_whole_screen();
}

// Step 2 and 3 of a pass: the highlights and the key-help line.
void show_cursor() {
  save_scr(base);
  // The old highlights go first, from the places remembered in lit, so that a cell lit again in
  // this pass keeps its new colour.
  if (lit.width > 0) color(base, lit.col, lit.row, attr_back, lit.width);
  if (lit.number_row >= 0) color(base, 4, lit.number_row, attr_back, 2);
  lit = Lit{};
  // The sixteen table rows lie on screen rows 8 to 23, the same range that follow_page scrolls.
  const int row = edit.cursor_row + 8;
  if (chan.group_field) {
    color(base, 10, 5, attr_select, 13);
    lit = {10, 5, 13, -1};
    group_help_line(base);
  } else {
    color(base, 4, row, attr_select, 2);
    lit.number_row = row;
    const CellPlace p = cell_place(chan.cursor_col);
    // A typed cell is left to edit_field in read_cell_key; lit.width then stays 0 and the next
    // pass restores just the channel number.
    if (selection_cell(p.cell)) {
      color(base, p.col, row, attr_select, 3);
      lit.col = p.col, lit.row = row, lit.width = 3;
    }
    channel_help_line(chan.cursor_col, base);
  }
  load_scr(base);
}

// Step 4: a key, read by itself or through the field editor of the cell.
void read_cell_key() {
  if (chan.group_field) {
    get_key();
    return;
  }
  const CellPlace p = cell_place(chan.cursor_col);
  if (selection_cell(p.cell)) {
    get_key();
    return;
  }
  const int ch = edit.current_channel % channel_max;
  const Channel& c = current();
  std::string text;
  int mode = field_decimal;
  switch (p.cell) {
    case Cell::name:
      text = name_length(edit.model_type) == 2 ? field_text(c.channel_label) : field_text(c.channel_name);
      mode = field_name;
      break;
    case Cell::rx: text = freq_text(ch, FreqSide::receive); break;
    case Cell::tx: text = c.programmed() ? freq_text(ch, FreqSide::transmit) : ""; break;
    case Cell::decode: text = tone_text(c, ToneSide::decode), mode = field_tone; break;
    case Cell::encode: text = tone_text(c, ToneSide::encode), mode = field_tone; break;
    case Cell::code: {
      char t[8];
      std::snprintf(t, sizeof t, "%2d", scramble_code(ch));
      text = c.programmed() ? t : "";
      mode = field_whole;
      break;
    }
    default: break;
  }
  // The stores called from commit read input_buf, so Enter without any typing hands them the
  // cell's present text.
  set_input(text);
  const int row = edit.cursor_row + 8;
  edit_field(p.col, row, attr_back, p.width, mode);
}

void help_here() {
  save_scr(keep_slot);
  if (help_hook) help_hook(help_topic_channels);
  // The slot may no longer be open after the help viewer, and then there is no kept picture to put
  // back.
  if (slot_open(keep_slot)) load_scr(keep_slot);
}

// A copy dialog again and again while it copies.
void repeat_copy(int (*copy)()) {
  while (copy() == 1) redraw_page();
}

// Step 5. Returns true when the key was taken here.
bool dispatch() {
  const bool full = full_model();
  const int n = count();
  const bool programmed = current().programmed();
  // Keys leave this switch in three ways: moves return true at once and follow_page draws what
  // they changed; commands that break share the redraw at the end; any other key returns false and
  // goes on to quick_letter and commit.
  switch (key_code) {
    case KEY_UP:
      if (full && edit.cursor_row == 0 && !chan.group_field) {
        chan.group_field = 1;
      } else if (edit.cursor_row > 0) {
        --edit.cursor_row;
      } else if (full) {
        edit.cursor_row = 15;
      } else if (edit.page_top > 0) {
        edit.page_top = static_cast<uint8_t>((edit.page_top - 1) % n);
      }
      return true;
    case KEY_DOWN:
      if (chan.group_field) {
        chan.group_field = 0;
        edit.cursor_row = 0;
      } else if (edit.cursor_row < 15) {
        // On a Basic model Down stops at the last page, unlike next_row, which goes back to the
        // top.
        ++edit.cursor_row;
      } else if (!full && !at_last_page()) {
        edit.page_top = static_cast<uint8_t>((edit.page_top + 1) % n);
      }
      return true;
    case KEY_LEFT:
      if (!chan.group_field) move_left();
      return true;
    case KEY_RIGHT:
      if (!chan.group_field) move_right();
      return true;
    case KEY_F7:
    case KEY_PGDN:
      if (full) {
        if (edit.current_group + 1 < chan.group_count) ++edit.current_group;
      } else {
        // Held at the last full page: with 99 channels, page_top 80 gives 96, which is not below
        // 83, so the page becomes 83.
        edit.page_top = static_cast<uint8_t>(edit.page_top + 16 < n - 16 ? edit.page_top + 16 : n - 16);
      }
      edit.cursor_row = 0;
      return true;
    case KEY_F8:
    case KEY_PGUP:
      if (full) {
        if (edit.current_group > 0) --edit.current_group;
      } else {
        edit.page_top = static_cast<uint8_t>(edit.page_top > 16 ? edit.page_top - 16 : 0);
      }
      edit.cursor_row = 0;
      return true;
    case KEY_HOME:
      if (full) edit.current_group = 0;
      else edit.page_top = 0;
      edit.cursor_row = 0;
      return true;
    case KEY_END:
      if (full) edit.current_group = static_cast<uint8_t>(chan.group_count - 1);
      else edit.page_top = static_cast<uint8_t>(n - 16);
      edit.cursor_row = 15;
      return true;
    case KEY_F1: help_here(); return true;
    case KEY_F3:
      if (!chan.group_field && programmed) repeat_copy(full ? channel_copy_full : channel_copy);
      break;
    case KEY_F4:
      if (!chan.group_field && programmed) freq_copy();
      break;
    case KEY_F10:
      if (!chan.group_field && programmed) channel_set_dialog();
      break;
    case KEY_S_F3:
      // Allowed from the group field too, but not for a group without a first channel.
      if (full && edit.group_first[edit.current_group % group_max] != ref_none) repeat_copy(group_copy);
      break;
    case KEY_S_F4:
      if (!chan.group_field && !tone_text(current(), ToneSide::decode).empty()) tone_copy();
      break;
    case KEY_S_F6:
      if_frequency_dialog();
      // A confirmed change resets the channels and with them the position.
      set_model_geometry();
      recompute_channel();
      key_code = 0;
      update_channel_bookkeeping();
      draw_whole_screen();
      return true;
    // Insert and delete do their own bookkeeping, so the page just needs drawing again.
    case KEY_S_F9: channel_insert(); redraw_page(); return true;
    case KEY_S_F10: channel_delete(); redraw_page(); return true;
    default: return false;
  }
  key_code = 0;
  update_channel_bookkeeping();
  // A copy may have changed any row in view, so one row would not be enough.
  redraw_page();
  return true;
}

// Step 6: the letters that set a selection cell at once.
void quick_letter() {
  const uint16_t k = key_char;
  Channel& c = current();
  bool matched = false;
  if (chan.group_field) {
    const int g = edit.current_group % group_max;
    if ((k == 'A' || k == 'D') && edit.group_first[g] != ref_none) {
      edit.group_del[g] = k == 'D';
      matched = true;
    }
  } else if (c.programmed()) {
    switch (cell_place(chan.cursor_col).cell) {
      case Cell::scan:
        if (k == 'A' || k == 'D') c.scan_del = k == 'D', matched = true;
        break;
      case Cell::opt:
        if (k == 'N' || k == 'Y') c.opt_sig = k == 'Y', matched = true;
        break;
      case Cell::scrambler:
        if (k == 'N' || k == 'Y') c.scrambler_on = k == 'Y', matched = true;
        break;
      case Cell::wn:
        if ((k == 'W' || k == 'N') && wn_applies(edit.current_channel)) {
          // Bit 3 marks narrow and the low three bits are kept: 0x05 becomes 0x0D with N, and 0x0D
          // becomes 0x05 with W.
          c.wide_scramble = static_cast<uint8_t>((c.wide_scramble & 0x07) | (k == 'N' ? 0x08 : 0));
          matched = true;
        }
        break;
      default: break;
    }
  }
  // Passed on as Enter so that commit redraws and advances. D on the scan cell sets scan_del here;
  // commit then finds D in key_char and skips select_scan, which would otherwise ask for the value
  // again.
  if (matched) key_code = KEY_ENTER;
}

// Step 7: the cell's store, then the row drawn again and the advance.
void commit() {
  if (key_code != KEY_ENTER && key_code != KEY_SPACE && key_code != KEY_S_F2) return;
  const uint16_t k = key_char;
  // Taken before the stores run, because one that refuses its value changes key_code.
  const bool enter = key_code == KEY_ENTER;
  if (chan.group_field) {
    if (k != 'A' && k != 'D') select_group_del();
    redraw_row();
    if (key_code == KEY_ENTER) {
      chan.group_field = 0;
      edit.cursor_row = 0;
    }
    return;
  }
  switch (cell_place(chan.cursor_col).cell) {
    case Cell::name:
      if (enter) store_name();
      break;
    case Cell::rx:
      if (enter) {
        store_rx();
        // A new receive frequency can change what the group holds, so its bookkeeping is brought
        // up to date before the row is drawn.
        if (full_model()) group_bookkeeping(edit.current_group % group_max);
      }
      break;
    case Cell::tx:
      if (enter) store_tx();
      break;
    case Cell::wn:
      if (k != 'W' && k != 'N') select_wide();
      break;
    case Cell::decode: store_tone(ToneSide::decode); break;
    case Cell::encode: store_tone(ToneSide::encode); break;
    case Cell::scan:
      if (k != 'D' && k != 'A') select_scan();
      break;
    case Cell::opt:
      if (k != 'Y' && k != 'N') select_opt_sig();
      break;
    case Cell::scrambler:
      if (k != 'Y' && k != 'N') select_scrambler();
      break;
    case Cell::code: store_code(); break;
  }
  redraw_row();
  // Tested afresh: a refused value has left KEY_ALT here, and the cursor stays on the cell.
  if (key_code == KEY_ENTER) {
    move_right();
    // Column 1 is reached from Name, or straight from the last cell on models that skip Name. A
    // channel with a Name cell therefore ends with it, and only then does the cursor go down.
    if (chan.cursor_col == 1) next_row();
  }
}

// Step 8: the page follows a change of page_top or group.
void follow_page(int old_top, int old_group) {
  // Comes before the early return, since a move within the page changes the channel as well.
  recompute_channel();
  if (edit.page_top == old_top && edit.current_group == old_group) return;
  save_scr(base);
  // Scrolling needs one new row drawn, and draw_channel_row draws the cursor's, so the cursor must
  // be on the row that came into view. PgDn from page_top 82 to 83 of 99 channels also moves by
  // one but puts the cursor on row 0; the row test sends it to the full redraw.
  if (!full_model() && edit.cursor_row != 0 && edit.page_top == old_top + 1) {
    scroll_up(base, 1, 8, 70, 23);
    draw_channel_row(base);
  } else if (!full_model() && edit.page_top + 1 == old_top) {
    scroll_dn(base, 1, 8, 70, 23);
    draw_channel_row(base);
  } else {
    draw_channel_page(base);
  }
  load_scr(base);
}

}  // namespace

int channel_edit() {
  enter_screen();
  for (;;) {
    update_channel_bookkeeping();
    // Remembered before the key is read, because both dispatch and commit can move the page.
    const int old_top = edit.page_top, old_group = edit.current_group;
    show_cursor();
    read_cell_key();
    // Only an Alt from the read itself ends the loop. A store that refuses a value sets KEY_ALT
    // after this test, and the next read replaces it.
    if (key_code == KEY_ALT) break;
    if (!dispatch()) {
      quick_letter();
      commit();
    }
    follow_page(old_top, old_group);
  }
  save_scr(base);
  help_line_select(base);
  load_scr(base);
  return -1;
}

// ---- the information window, shown while Ctrl is held --------------------

void info_window(int slot) {
  // Draws into the caller's slot and leaves it to the caller to open the slot and show it.
  constexpr int left = 18, top = 10, width = 43;
  draw_window(slot, left, top, width, 9, attr_window);
  color_dsp(slot, left, 11, attr_window, "\xBA               Information               \xBA");
  color_line(slot, left, 12, attr_window, "\xC7\xC4\xB6", width);
  const char* labels[] = {"Home Channel :", "Priority 1   :", "Priority 2   :", "OPT KEY      :", "AUX KEY      :"};
  // The labels start at column 20 and are 14 characters long, which leaves one blank before the
  // values at column 35; the rows below must keep the order of the labels.
  for (int i = 0; i < 5; ++i) string_dsp(slot, left + 2, 13 + i, labels[i]);

  string_dsp(slot, 35, 13, home_channel_text());
  for (int p = 0; p < 2; ++p) string_dsp(slot, 35, 14 + p, priority_channel_text(p));
  string_dsp(slot, 35, 16, opt_aux_kind_name(edit.opt_kind));
  string_dsp(slot, 35, 17, opt_aux_kind_name(edit.aux_kind));
}

}  // namespace marlo
