// Scan Information: resume and look-back times, OFF hook scan, the priority
// modes, group scan and the revert channel with its twelve lists.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

namespace marlo {

using namespace settings_ui;

namespace {

// Cursor positions, in the order Down moves.
enum Pos { RESUME_A = 0, OFF_HOOK, RESUME_B, PRIORITY_1, PRIORITY_2, GROUP_SCAN, LOOK_BACK_A, LOOK_BACK_B, REVERT, pos_count };

constexpr int left = 9, top = 4, width = 54;
constexpr int label_col = 11, label_cells = 17;
// Both kinds of number end in column 36: a resume time such as 0.5 takes three cells from 34, a
// look-back time such as 2900 takes four from 33.
constexpr int value_col = 33, resume_col = 34;

// The lines inside the frame, by position.
constexpr const char* lines[pos_count] = {
    " Resume Time A     : [      ]sec  (0.0 - 5.0 sec)   ",
    " OFF Hook Scan     : [ Yes ]                        ",
    "  Resume Time B    : [      ]sec  (0.0 - 5.0 sec)   ",
    " Priority 1        : [                     ]        ",
    " Priority 2        : [                     ]        ",
    " Group Scan        : [        ]                     ",
    "  Look Back Time A : [      ]msec (350 - 2900 msec) ",
    "  Look Back Time B : [      ]msec (350 - 5450 msec) ",
    " Revert Channel    : [                       ]      ",
};

bool group_line() { return key_count(edit.model_type) == 6; }

// Rows start at 7, and without the Group Scan line whatever lies below it moves up one, so Revert
// Channel stands on row 15 or 14. The dialog's height and the highlight follow from this too.
int row_of(int pos) {
  int row = 7 + pos;
  if (pos > GROUP_SCAN && !group_line()) --row;
  return row;
}

bool numeric(int pos) { return pos == RESUME_A || pos == RESUME_B || pos == LOOK_BACK_A || pos == LOOK_BACK_B; }

int move_down(int p) {
  p = (p + 1) % pos_count;
  // The tests run in Down's order so that one skip can lead into the next: from Priority 1 at None
  // the cursor passes Priority 2, lands on Group Scan and, where that line is not drawn, goes on
  // to Look Back Time A.
  if (p == RESUME_B && edit.off_hook_scan == 0) p = PRIORITY_1;
  if (p == PRIORITY_2 && edit.priority_mode[0] == 0) p = GROUP_SCAN;
  if (p == GROUP_SCAN && !group_line()) p = LOOK_BACK_A;
  return p;
}

int move_up(int p) {
  p = (p + pos_count - 1) % pos_count;
  // The skips of move_down in the opposite order: from Look Back Time A, an absent Group Scan
  // gives way to Priority 2, and that to Priority 1 when its mode is None. A row skipped in one
  // function must be skipped in the other.
  if (p == GROUP_SCAN && !group_line()) p = PRIORITY_2;
  if (p == PRIORITY_2 && edit.priority_mode[0] == 0) p = PRIORITY_1;
  if (p == RESUME_B && edit.off_hook_scan == 0) p = OFF_HOOK;
  return p;
}

uint8_t& resume_of(int pos) { return pos == RESUME_A ? edit.resume_time_a : edit.resume_time_b; }

// For a numeric row the editor also loads this text into the input buffer, so F2 steps from the
// value as shown.
std::string value_text(int pos) {
  switch (pos) {
    case RESUME_A:
    case RESUME_B: return resume_time_text(resume_of(pos));
    case OFF_HOOK: return yes_no_text(edit.off_hook_scan);
    case PRIORITY_1: return priority_mode_text(edit.priority_mode[0]);
    case PRIORITY_2: return priority_mode_text(edit.priority_mode[1]);
    case GROUP_SCAN: return group_scan_text(edit.group_scan);
    case LOOK_BACK_A: return look_back_a_text(edit.look_back_a);
    case LOOK_BACK_B: return look_back_b_text(edit.look_back_b);
    default: return revert_text();
  }
}

void draw_dialog_of(int slot, int cur) {
  const int last = row_of(REVERT);
  draw_dialog(slot, left, top, width, last + 2 - top, "Scan Information");
  for (int p = 0; p < pos_count; ++p) {
    if (p == GROUP_SCAN && !group_line()) continue;
    const int row = row_of(p);
    color_dsp(slot, left + 1, row, attr_window, lines[p]);
    color_dsp(slot, p == RESUME_A || p == RESUME_B ? resume_col : value_col, row, attr_window, value_text(p));
  }
  color(slot, label_col, row_of(cur), attr_select, label_cells);
  help_line_scan(slot, cur);
}

// ---- the values -------------------------------------------------------------

void set_input(const std::string& text) {
  std::memset(input_buf, 0, input_size);
  // Copies at most one byte less than input_size, so a zero byte follows even the longest text.
  std::memcpy(input_buf, text.data(), std::min<size_t>(text.size(), input_size - 1));
}

int typed_whole() { return static_cast<int>(decimal_value(std::string_view(input_buf, input_length()))); }

// The typed seconds, then one step of 0.1 s for F2 / Shift+F2.
void store_resume(int pos, int16_t key) {
  double seconds = decimal_value(std::string_view(input_buf, input_length()));
  if (seconds > 5.0) {
    beep(2);
    seconds = 5.0;
  }
  // Whole tenths: a typed value has one decimal at most.
  int tenths = static_cast<int>(std::lround(seconds * 10));
  // The key is tested first, so Enter steps nothing. F2 at 5.0 makes 51 and wraps to 0.0; Shift+F2
  // at 0.0 makes -1 and wraps to 5.0.
  if (key == KEY_F2 && ++tenths > 50) tenths = 0;
  if (key == KEY_S_F2 && --tenths < 0) tenths = 50;
  // Stored in units of 0.02 s, five to a tenth: 5.0 s is 50 tenths and is stored as 250, which
  // still fits the byte.
  resume_of(pos) = static_cast<uint8_t>(tenths * 5);
}

struct LookBack {
  int max, step;
};
constexpr LookBack look_a{2900, 50}, look_b{5450, 100};

// The typed milliseconds, clamped, stepped and put on the time's grid.
void store_look_back(int pos, int16_t key) {
  const LookBack& lb = pos == LOOK_BACK_A ? look_a : look_b;
  // One step past the maximum, so that F2 from the top comes out as 0 and is lifted to 350: for
  // time A, (2900 + 50) % 2950. Shift+F2 from 350 gives 300, which is below the range and becomes
  // 2900.
  const int span = lb.max + lb.step;
  int ms = typed_whole();
  if (ms < 350) {
    beep(2);
    ms = 350;
  } else if (ms > lb.max) {
    beep(2);
    ms = lb.max;
  }
  if (key == KEY_F2) {
    ms = (ms + lb.step) % span;
    if (ms < 350) ms = 350;
  } else if (key == KEY_S_F2) {
    ms = (ms + span - lb.step) % span;
    if (ms < 350) ms = lb.max;
  }
  // Either range fills the byte from 0 to 255. Time A rounds to the nearest 50 ms: 380 becomes
  // 400, stored as (400 - 350) / 10 = 5. Time B cuts down to a full hundred: 450 becomes 400,
  // stored as (400 - 300) / 20 = 5.
  if (pos == LOOK_BACK_A)
    edit.look_back_a = static_cast<uint8_t>(((ms + 25) / 50 * 50 - 350) / 10);
  else
    edit.look_back_b = static_cast<uint8_t>((ms / 100 * 100 - 300) / 20);
}

// The two tying rules of the priority modes, then the revert list in force.
void apply_priority_rules() {
  // Priority 2 is the one that gives way in both rules, and its former mode is not kept: stepping
  // Priority 1 through None clears it for good.
  if (edit.priority_mode[0] == 0) edit.priority_mode[1] = 0;
  if (edit.priority_mode[0] == 2 && edit.priority_mode[1] == 2) edit.priority_mode[1] = 0;
  update_revert_kind();
}

bool mode_offered(int which, int mode) { return !(which == 1 && mode == 2 && edit.priority_mode[0] == 2); }

void step_priority(int which, int dir) {
  int m = edit.priority_mode[which] % 4;
  // Adding 4 keeps the remainder from going negative on Shift+F2 at mode 0. The loop ends because
  // mode_offered refuses at most one mode: with Priority 1 at 2, F2 takes Priority 2 from 1 past 2
  // to 3.
  do m = (m + 4 + dir) % 4;
  while (!mode_offered(which, m));
  edit.priority_mode[which] = static_cast<uint8_t>(m);
  apply_priority_rules();
}

// A pop-up list over the dialog: the chosen index, or -1 for Esc or Alt
// (key_code tells which; Esc from the help viewer counts as Esc).
int popup(const ListBox& box, int sel) { return list_choose(slot_popup, box, sel, help_topic_edit); }

void choose_priority(int which) {
  std::vector<ListItem> items;
  // Once Selected CH is left out, a list index is no longer the mode: Operator Selectable is then
  // entry 2 but mode 3. This table turns one into the other.
  std::vector<int> modes;
  static constexpr const char* texts[4] = {"None", "Fixed", "Selected CH", "Operator Selectable"};
  static constexpr char hots[4] = {'N', 'F', 'S', 'O'};
  for (int m = 0; m < 4; ++m) {
    if (!mode_offered(which, m)) continue;
    items.push_back({texts[m], hots[m]});
    modes.push_back(m);
  }
  int sel = 0;
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i] == edit.priority_mode[which]) sel = static_cast<int>(i);
  const int chosen = popup(popup_list(54, 1, 23, which == 0 ? "Priority 1" : "Priority 2", std::move(items)), sel);
  if (chosen < 0) return;
  // The editor moves to the next line only when it finds Enter here. After Esc or Alt the return
  // above leaves that key for it to see.
  key_code = KEY_ENTER;
  edit.priority_mode[which] = static_cast<uint8_t>(modes[static_cast<size_t>(chosen)]);
  apply_priority_rules();
}

void choose_group_scan() {
  const int chosen = popup(popup_list(58, 4, 21, "    Group Scan     ",
                                      {{group_scan_list_text(0), 'S'}, {group_scan_list_text(1), 'M'}}),
                           edit.group_scan ? 1 : 0);
  if (chosen < 0) return;
  key_code = KEY_ENTER;
  edit.group_scan = static_cast<uint8_t>(chosen);
}

void step_revert(int dir) {
  // Must run before revert_kind is read, as the kind follows the priority modes. Each kind has its
  // own entry in revert_choice, so a change of kind leaves the other choices alone.
  const int n = update_revert_kind();
  if (n == 0) return;
  uint8_t& c = edit.revert_choice[edit.revert_kind];
  // A stored choice beyond the list enters it at the first line on F2 and at the last on Shift+F2.
  // Within the list it wraps: with three entries, F2 takes 2 to (2 + 3 + 1) % 3 = 0.
  if (c >= n)
    c = static_cast<uint8_t>(dir > 0 ? 0 : n - 1);
  else
    c = static_cast<uint8_t>((c + n + dir) % n);
}

void choose_revert() {
  const int n = update_revert_kind();
  // With no entries key_code stays Enter, so the editor still moves on to the next line.
  if (n == 0) return;
  std::vector<ListItem> items;
  for (int i = 0; i < n; ++i) {
    // One character serves as label and hot key, which gives digits for up to nine entries.
    const char digit = static_cast<char>('1' + i);
    items.push_back({std::string(1, digit) + ":" + revert_list_text(edit.revert_kind, i), digit});
  }
  const int c = edit.revert_choice[edit.revert_kind];
  const int chosen = popup(popup_list(6, 12, 25, "    Revert Channel     ", std::move(items)), c < n ? c : 0);
  if (chosen < 0) return;
  key_code = KEY_ENTER;
  edit.revert_choice[edit.revert_kind] = static_cast<uint8_t>(chosen);
}

// Acts on a key read on a choice row. F2 and Shift+F2 step; Enter opens the
// row's pop-up (key_code is Enter afterwards when something was chosen).
void act_on_choice(int pos) {
  // Read before a pop-up can replace key_code.
  const int16_t key = key_code;
  const int dir = key == KEY_S_F2 ? -1 : 1;
  switch (pos) {
    case OFF_HOOK: edit.off_hook_scan = static_cast<uint8_t>(yes_no_popup(edit.off_hook_scan, "    OFF Hook Scan     ")); break;
    case PRIORITY_1:
    case PRIORITY_2:
      if (key == KEY_ENTER)
        choose_priority(pos - PRIORITY_1);
      else
        step_priority(pos - PRIORITY_1, dir);
      break;
    case GROUP_SCAN:
      if (key == KEY_ENTER)
        choose_group_scan();
      else
        edit.group_scan = edit.group_scan ? 0 : 1;
      break;
    case REVERT:
      if (key == KEY_ENTER)
        choose_revert();
      else
        step_revert(dir);
      break;
    default: break;
  }
}

}  // namespace

void scan_information_editor() {
  KeptScreen under(slot_under);
  if (confirm_key_assigned(0) != 1) return;
  int cur = RESUME_A;
  for (;;) {
    // The list in force follows the modes; a resume time that is not valid
    // shows as the default, and is the default from now on.
    update_revert_kind();
    edit.resume_time_a = valid_resume_time(edit.resume_time_a);
    edit.resume_time_b = valid_resume_time(edit.resume_time_b);

    under.back();
    save_scr(slot_dialog);
    draw_dialog_of(slot_dialog, cur);
    load_scr(slot_dialog);

    if (numeric(cur)) {
      // edit_field returns at once on a key that begins no entry, such as F2 or Up. Once typing
      // has begun, Enter leads to a store below, while Esc and Alt leave the editor first and so
      // drop the typed text.
      set_input(value_text(cur));
      const bool resume = cur == RESUME_A || cur == RESUME_B;
      edit_field(resume ? resume_col : value_col, row_of(cur), attr_window, resume ? 3 : 4,
                 resume ? field_decimal : field_whole);
    } else {
      get_key();
    }
    // Has to come before the switch: it turns Left and Right into the Shift+F2 and F2 handled
    // there.
    const LineKey k = line_dialog_key(cur, move_up, move_down);
    if (k == LineKey::leave) return;
    if (k == LineKey::handled) continue;

    switch (key_code) {
      case KEY_F2:
      case KEY_S_F2:
      case KEY_ENTER: {
        const int16_t key = key_code;
        if (cur == RESUME_A || cur == RESUME_B)
          store_resume(cur, key);
        else if (cur == LOOK_BACK_A || cur == LOOK_BACK_B)
          store_look_back(cur, key);
        else
          act_on_choice(cur);
        // An Esc seen here comes from a pop-up, as one read in the dialog has already left above.
        // Alt in a pop-up closes just that, and the cursor stays on its line.
        if (key_code == KEY_ESC) return;
        if (key == KEY_ENTER && key_code == KEY_ENTER) cur = move_down(cur);
        break;
      }
      default:
        // Y and N answer OFF Hook Scan at once.
        if (cur == OFF_HOOK && (key_char == 'Y' || key_char == 'N')) {
          // Stored before the move, because move_down looks at it: N goes to Priority 1, Y to
          // Resume Time B.
          edit.off_hook_scan = static_cast<uint8_t>(yes_no_popup(edit.off_hook_scan, ""));
          cur = move_down(cur);
        }
        break;
    }
  }
}

}  // namespace marlo
