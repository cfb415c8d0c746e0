// What the settings editors draw alike: slots, frames, lists, F1 (settings_ui.h).
#include "settings/settings_ui.h"

#include <utility>

#include "console/console.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "ui/help_line.h"
#include "ui/window.h"

namespace marlo::settings_ui {

void draw_dialog(int slot, int left, int top, int width, int height, std::string_view title) {
  draw_window(slot, left, top, width, height, attr_window);
  // The spare cells are halved rounding down, so an odd one falls on the right: width 40 with a
  // 13-character title leaves 13 before it and 14 after.
  color_dsp(slot, left + (width - static_cast<int>(title.size())) / 2, top + 1, attr_window, title);
  color_line(slot, left, top + 2, attr_window, "\xC7\xC4\xB6", width);
}

ListBox popup_list(int left, int top, int width, std::string title, std::vector<ListItem> items) {
  // Two border rows, title and separator make the four: 3 items give height 7, on rows top + 3 to
  // top + 5. Must be taken before items is moved from.
  const int height = static_cast<int>(items.size()) + 4;
  ListBox b{left, top, width, height, attr_window, std::move(title), top + 3, left + 2, 0, std::move(items),
            std::string(help_text_select), {}};
  return b;
}

bool edit_help() {
  // With no hook set, key_code stays as read, so F1 does not end the dialog.
  if (help_hook) help_hook(help_topic_edit);
  return key_code == KEY_ESC;
}

bool leaving_key() { return key_code == KEY_ESC || key_code == KEY_ALT; }

LineKey line_dialog_key(int& cur, int (*up)(int), int (*down)(int)) {
  // Rewritten in key_code itself, so after LineKey::other the caller and choosers such as
  // yes_no_popup see only the F2 pair.
  if (key_code == KEY_LEFT) key_code = KEY_S_F2;
  if (key_code == KEY_RIGHT) key_code = KEY_F2;
  switch (key_code) {
    case KEY_ESC:
    case KEY_ALT: return LineKey::leave;
    case KEY_UP: cur = up(cur); return LineKey::handled;
    case KEY_DOWN: cur = down(cur); return LineKey::handled;
    case KEY_F1: return edit_help() ? LineKey::leave : LineKey::handled;
    default: return LineKey::other;
  }
}

}  // namespace marlo::settings_ui
