// Key Selection: the front panel with the function of every key, the
// function list, the OPT/AUX kind dialog and the key presence check.
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "radio/radio.h"
#include "radio/settings_text.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "settings/settings_ui.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/list_box.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

using namespace settings_ui;

namespace {

// Draws a picture of the radio's front panel, with four or six keys, and lets the user give each
// key a function. The key slot number links everything: it indexes the code positions,
// edit.key_func and the cursor. The editor redraws the panel on each pass and hands Enter, F2 and
// Shift+F2 to the function chooser, whose result it stores. A second dialog sets what the OPT and
// AUX functions stand for, and the presence check combines both settings for editors that depend
// on an assigned key. key_code tells callers whether a choice was accepted or left.
struct Place {
  int col, row;
};

// Where each key's code stands on the two front panels, by key slot.
constexpr Place basic_codes[4] = {{14, 6}, {39, 6}, {14, 10}, {39, 10}};
// The order must match the slots in move_key: the two upper keys of the right column first, then
// the bottom row from left to right.
constexpr Place full_codes[6] = {{69, 6}, {69, 10}, {42, 14}, {51, 14}, {60, 14}, {69, 14}};

constexpr int panel_left = 2, panel_top = 3, panel_width = 76, panel_height = 14;

// What a front panel shows besides its key codes: the single-line boxes (the
// power switch, the display window, the four bars) and the printed words.
struct PanelBox {
  int left, top, width, height;
};
struct Label {
  int col, row;
  const char* text;
};
// The spans only refer to their arrays, which must outlive the layout; the constexpr arrays at
// namespace scope do.
struct PanelLayout {
  std::span<const PanelBox> boxes;
  std::span<const Label> labels;
  std::span<const Place> codes;
};

constexpr PanelBox basic_boxes[] = {
    {4, 5, 7, 3},    // power
    {21, 5, 15, 3},  // the display window
    {50, 5, 24, 2}, {50, 7, 24, 2}, {50, 9, 24, 2}, {50, 11, 24, 2},
};
constexpr Label basic_labels[] = {
    {14, 4, "MON"}, {25, 4, "BRISKEL"}, {39, 4, "SCN"}, {5, 6, "POWER"}, {14, 8, "OPT"}, {39, 8, "D/A"},
};
constexpr PanelBox full_boxes[] = {
    {4, 5, 7, 3},    // power
    {13, 5, 6, 3},   // group up
    {13, 9, 6, 3},   // group down
    {21, 5, 43, 7},  // the display window
};
constexpr Label full_labels[] = {
    {6, 4, "BRISKEL"}, {69, 4, "MON"},  {5, 6, "POWER"},  {15, 6, "/\\"}, {14, 8, "GRP"},   {15, 10, "\\/"},
    {69, 8, "SCN"},    {42, 12, "KEY1"}, {51, 12, "KEY2"}, {60, 12, "KEY3"}, {69, 12, "KEY4"},
};
constexpr PanelLayout basic_panel{basic_boxes, basic_labels, basic_codes};
constexpr PanelLayout full_panel{full_boxes, full_labels, full_codes};

void single_box(int slot, const PanelBox& b) {
  draw_frame(slot, b.left, b.top, b.width, b.height, attr_window, Line::single_line);
}

// The words go last: some stand inside their boxes.
void draw_layout(int slot, const PanelLayout& p) {
  for (const PanelBox& b : p.boxes) single_box(slot, b);
  // The box starts two columns left of the code and one row above it: a code at column 14, row 6
  // gets columns 12 to 18 and rows 5 to 7, with its three characters in the middle.
  for (const Place& c : p.codes) single_box(slot, {c.col - 2, c.row - 1, 7, 3});  // a key around its code
  for (const Label& l : p.labels) color_dsp(slot, l.col, l.row, attr_window, l.text);
}

// cur must be a slot of the chosen panel, 0..3 or 0..5, since it indexes the positions unchecked.
// The highlight goes on after the texts, because color_dsp sets the attribute as well.
void draw_panel(int slot, bool full, int cur) {
  draw_window(slot, panel_left, panel_top, panel_width, panel_height, attr_window, Line::single_line);
  const PanelLayout& panel = full ? full_panel : basic_panel;
  draw_layout(slot, panel);
  const std::span<const Place> codes = panel.codes;
  for (size_t k = 0; k < codes.size(); ++k)
    color_dsp(slot, codes[k].col, codes[k].row, attr_window, key_func_code(edit.key_func[k]));
  color(slot, codes[cur].col, codes[cur].row, attr_select, 3);
  help_line_keys(slot);
}

// The key slot that an arrow key moves to.
int move_key(int cur, int16_t key, bool full) {
  if (!full) {
    // The four slots lie row by row, two to a row, so adding 2 modulo 4 swaps the rows (1 to 3, 3
    // to 1), and flipping the lowest bit swaps the columns (2 to 3).
    if (key == KEY_UP || key == KEY_DOWN) return (cur + 2) % 4;
    return cur ^ 1;  // Left or Right: the other column of the row
  }
  // The keys form an L with KEY4 at its corner. Up and Down circle through MON, SCN and KEY4; Left
  // and Right circle through KEY1 to KEY4. A key outside the circle in question stays where it is.
  enum { MON = 0, SCN, KEY1, KEY2, KEY3, KEY4 };
  switch (key) {
    case KEY_UP: return cur == MON ? KEY4 : cur == KEY4 ? SCN : cur == SCN ? MON : cur;
    case KEY_DOWN: return cur == MON ? SCN : cur == SCN ? KEY4 : cur == KEY4 ? MON : cur;
    case KEY_LEFT: return cur == KEY1 ? KEY4 : cur >= KEY2 ? cur - 1 : cur;
    case KEY_RIGHT: return cur == KEY4 ? KEY1 : cur >= KEY1 ? cur + 1 : cur;
    default: return cur;
  }
}

// ---- OPT/AUX dialog ---------------------------------------------------------

constexpr int kinds = 3;
constexpr int kind_col[2] = {7, 38};  // OPT, AUX
constexpr int oa_left = 3, oa_top = 15, oa_width = 63, oa_height = 8;

// The two kinds a column may take: those the other column does not hold.
std::vector<int> kinds_offered(int other) {
  // The list stops at two entries because the dialog has two rows per column. If other is none of
  // the three kinds, nothing is skipped and the result is 0 and 1.
  std::vector<int> v;
  for (int k = 0; k < kinds && v.size() < 2; ++k)
    if (k != other) v.push_back(k);
  return v;
}

void divided_line(int slot, int row, char edge_left, char mid, char divider, char edge_right) {
  std::string s(oa_width, mid);
  s.front() = edge_left;
  // The divider belongs on screen column 34; less the window's left edge that is index 31, the
  // middle of the 63 cells.
  s[34 - oa_left] = divider;
  s.back() = edge_right;
  color_dsp(slot, oa_left, row, attr_window, s);
}

void draw_opt_aux(int slot, const int work[2], int active) {
  draw_window(slot, oa_left, oa_top, oa_width, oa_height, attr_window);
  divided_line(slot, 16, '\xBA', ' ', '\xBA', '\xBA');
  color_dsp(slot, 15, 16, attr_window, "OPT KEY");
  color_dsp(slot, 46, 16, attr_window, "AUX KEY");
  divided_line(slot, 17, '\xC7', '\xC4', '\xD7', '\xB6');
  divided_line(slot, 18, '\xBA', ' ', '\xBA', '\xBA');
  // The bracketed line shows the stored kinds, while the lists below follow the working ones, so a
  // step that is not yet taken is visible only in the list.
  const int stored[2] = {edit.opt_kind, edit.aux_kind};
  for (int c = 0; c < 2; ++c)
    color_dsp(slot, kind_col[c] - 2, 18, attr_window, std::string("[ ") + opt_aux_kind_text(stored[c]) + " ]");
  divided_line(slot, 19, '\xC7', '\xC4', '\xD7', '\xB6');
  for (int row = 20; row <= 21; ++row) divided_line(slot, row, '\xBA', ' ', '\xBA', '\xBA');
  for (int c = 0; c < 2; ++c) {
    // Each column leaves out the kind that the other one works with, so moving through one list
    // can change what the other offers.
    const std::vector<int> list = kinds_offered(work[1 - c]);
    for (size_t i = 0; i < list.size(); ++i) {
      const int row = 20 + static_cast<int>(i);
      color_dsp(slot, kind_col[c], row, attr_window, opt_aux_kind_text(list[i]));
      if (c == active && list[i] == work[c]) color(slot, kind_col[c], row, attr_select, 24);
    }
  }
}

// One step of a working kind, skipping the kind the other column holds.
int step_kind(int v, int other, int dir) {
  // A value outside 0..2 starts just beyond the end it moves away from, so the first step down the
  // list gives 0 and the first step up gives 2, before the other column's kind is skipped.
  if (v < 0 || v >= kinds) v = dir > 0 ? kinds - 1 : 0;
  v = (v + kinds + dir) % kinds;
  // One more step is enough, as there are three kinds: from 0 with 1 held by the other column, a
  // step forward reaches 1 and goes on to 2.
  if (v == other) v = (v + kinds + dir) % kinds;
  return v;
}

// ---- key presence ------------------------------------------------------------

bool key_present(int kind) {
  // Limits the search to the keys the model has, so a function stored in slot 4 or 5 does not
  // count on a four-key model.
  const int n = key_count(edit.model_type) == 6 ? 6 : 4;
  for (int k = 0; k < n; ++k) {
    const int f = edit.key_func[k];
    if (kind == 0 && f == KF_SCAN) return true;
    const int want = kind == 1 ? 0 : 1;  // Voice Scrambler, Operator Selectable Tone
    // An OPT or AUX key counts only together with its kind: the function must sit on a key and
    // that function must be set to the wanted kind.
    if (kind != 0 && ((f == KF_OPT && edit.opt_kind == want) || (f == KF_AUX && edit.aux_kind == want))) return true;
  }
  return false;
}

}  // namespace

// Acts on the key the caller has just read. F2 and Shift+F2 step without a list, Enter opens it,
// and another key changes nothing. On acceptance key_code becomes Enter; when the list is left,
// the current function comes back and key_code keeps the leaving key, so callers must look at
// key_code and not only at the result.
int choose_key_function(int current, bool full) {
  if (key_code == KEY_F2) return next_key_func(current);
  if (key_code == KEY_S_F2) return prev_key_func(current);
  if (key_code != KEY_ENTER) return current;

  // The two vectors run in parallel: values[i] is the function behind items[i]. They are filled in
  // rising order, which the search for the starting line relies on.
  std::vector<int> values;
  std::vector<ListItem> items;
  for (int f = 0; f < key_func_count; ++f) {
    if (!key_func_offered(f)) continue;
    values.push_back(f);
    items.push_back({key_func_list_line(f), key_func_texts[f].hot});
  }
  // The list opens at column 3 on the six-key panel, away from the right-hand keys, and at column
  // 42 on the four-key one.
  ListBox box = popup_list(full ? 3 : 42, 5, 36, "Key Selection", std::move(items));
  box.select_cells = 32;
  // A stored function the model no longer offers starts the highlight on
  // the next one that it does.
  int sel = 0;
  while (sel + 1 < static_cast<int>(values.size()) && values[static_cast<size_t>(sel)] < current) ++sel;

  for (;;) {
    const ListKey r = list_key(slot_popup, box, sel);
    if (r == ListKey::chosen) {
      key_code = KEY_ENTER;
      return values[static_cast<size_t>(sel)];
    }
    if (r == ListKey::moved) continue;
    // Space is a shortcut that clears the key without moving to a line; it counts as accepted,
    // like Enter.
    if (key_char == ' ') {
      key_code = KEY_ENTER;
      return KF_NOT_USED;
    }
    if (leaving_key()) return current;
    if (key_code == KEY_F1 && edit_help()) return current;
  }
}

void opt_aux_dialog() {
  int active = 0;
  // Working copies, so that stepping through the kinds stores nothing. The inactive column's copy
  // equals its stored value, because changing columns either stores the active copy or drops it.
  int work[2] = {edit.opt_kind, edit.aux_kind};
  for (;;) {
    save_scr(slot_popup);
    draw_opt_aux(slot_popup, work, active);
    load_scr(slot_popup);
    get_key();
    switch (key_code) {
      case KEY_UP:
      case KEY_DOWN:
        work[active] = step_kind(work[active], work[1 - active], key_code == KEY_UP ? -1 : 1);
        break;
      case KEY_LEFT:
      case KEY_RIGHT:
        active = 1 - active;
        // Changing columns with an arrow throws away a step that was not taken with Enter or F2;
        // otherwise the other column would leave out a kind that was never stored.
        work[0] = edit.opt_kind;
        work[1] = edit.aux_kind;
        break;
      case KEY_ENTER:
      case KEY_F2:
      case KEY_S_F2:
        (active == 0 ? edit.opt_kind : edit.aux_kind) = static_cast<uint8_t>(work[active]);
        // Goes on to the other column, whose list already leaves out the kind just stored.
        active = 1 - active;
        break;
      case KEY_ESC:
      case KEY_ALT: return;
      case KEY_F1:
        if (edit_help()) return;
        break;
      default: break;
    }
  }
}

// Returns 1 when the key is there, else the answer to the warning. Callers go on only with 1, and
// on another answer they may look at key_code, which tells whether Esc was pressed.
int confirm_key_assigned(int kind) {
  if (key_present(kind)) return 1;
  beep(2);
  const Box box = kind == 2 ? msg_opt_key_unassigned_box() : msg_no_key_box(kind);
  return choice_box(msg_slot, box, 0, help_topic_edit);
}

void key_selection_editor() {
  KeptScreen under(slot_under);
  const bool full = key_count(edit.model_type) == 6;
  // Also the length of the cursor's cycle, which keeps cur within the positions of the panel
  // drawn.
  const int keys = full ? 6 : 4;
  int cur = 0;
  for (;;) {
    under.back();
    save_scr(slot_dialog);
    draw_panel(slot_dialog, full, cur);
    load_scr(slot_dialog);
    get_key();
    switch (key_code) {
      case KEY_ESC:
      case KEY_ALT: return;
      case KEY_UP:
      case KEY_DOWN:
      case KEY_LEFT:
      case KEY_RIGHT: cur = move_key(cur, key_code, full); break;
      case KEY_F2:
      case KEY_S_F2:
        // Stored without asking, and the cursor stays, so that repeated presses step through the
        // functions on the same key.
        edit.key_func[cur] = static_cast<uint8_t>(choose_key_function(edit.key_func[cur], full));
        break;
      case KEY_ENTER: {
        const int f = choose_key_function(edit.key_func[cur], full);
        if (key_code == KEY_ESC) return;
        // The chooser leaves Enter in key_code only for an accepted function. After Alt, for
        // example, nothing is stored and the cursor stays on the key.
        if (key_code == KEY_ENTER) {
          edit.key_func[cur] = static_cast<uint8_t>(f);
          // Goes to the next slot and from the last back to 0, so repeated Enter walks through all
          // the keys.
          cur = (cur + 1) % keys;
        }
        break;
      }
      case KEY_F10:
        opt_aux_dialog();
        // Esc in the OPT/AUX dialog closes the panel too, while Alt returns to it.
        if (key_code == KEY_ESC) return;
        break;
      case KEY_F1:
        if (edit_help()) return;
        break;
      default: break;
    }
  }
}

}  // namespace marlo
