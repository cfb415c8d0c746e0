#pragma once
// The settings editors as a user meets them: the real program on the
// headless back end, the set configured on the channel screen, then the
// editor opened from the Edit menu.
#include <string>

#include "app/app_fixture.h"
#include "app/menu.h"
#include "console/console.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "ui/window.h"

namespace marlo::test {

class SettingsTest : public AppTest {
 protected:
  void TearDown() override {
    AppTest::TearDown();
    help_hook = nullptr;
  }

  // Starts the program and passes the title screen: the channel screen.
  void start_program() {
    start();
    h.enter();
  }
  // From the channel screen: the Edit menu, then its item by hot letter
  // (K Key Selection, S Scan Information, F Feature Option).
  void open_edit(char item) {
    menu_index = MENU_FILE;  // the menu bar opens on the menu last used
    h.alt_tap();
    h.right();
    h.right();
    h.type(std::string(1, item));
  }
  // Starts the program on a set of model type `type` (see set_model) and
  // opens the Edit menu's item.
  void open_editor(char item, int type, int head = 0, int scrambler = 0) {
    start_program();
    set_model(type, head, scrambler);
    open_edit(item);
  }
  // Gives the value under the cursor: the typed text and Enter, or with no
  // text Enter (key 0), F2 (key 1) or Shift+F2 (key -1). True when it ended
  // with Enter, which moves the cursor down.
  bool give_value(const char* typed, int key) {
    if (*typed) {
      h.type(typed);
      h.enter();
      return true;
    }
    if (key == 0) {
      h.enter();
      return true;
    }
    if (key > 0) {
      h.fkey(2);
    } else {
      h.shift_fkey(2);
    }
    return false;
  }

  // The set on model type `type`, with or without a dual head and a voice
  // scrambler in radio 1, as the Model menu leaves it.
  static void set_model(int type, int head = 0, int scrambler = 0) {
    ModelChoice c = current_model_choice();
    c.model_type = static_cast<uint8_t>(type);
    c.head_config = static_cast<uint8_t>(head);
    c.scrambler_fitted[0] = static_cast<uint8_t>(scrambler);
    apply_model_choice(c);
  }

  // attr_select on count cells from (col, row), and not on the cell before.
  bool lit(int row, int col, int count = 1) {
    for (int c = col; c < col + count; ++c)
      if (h.attr_at(c, row) != attr_select) return false;
    return true;
  }

  // The row from first to last whose count cells from col are highlighted
  // and whose cell before them is not: the dialog line under the cursor; -1
  // when there is none.
  int lit_row(int first, int last, int col, int count) {
    for (int r = first; r <= last; ++r)
      if (lit(r, col, count) && !lit(r, col - 1)) return r;
    return -1;
  }

  // The help viewer stand-in: records its topic and is left with Alt, or
  // with Esc when esc is set.
  static inline int help_topic_shown = -1;
  static inline bool help_esc = false;
  void record_help(bool esc) {
    help_topic_shown = -1;
    help_esc = esc;
    help_hook = [](int t) {
      help_topic_shown = t;
      key_code = help_esc ? KEY_ESC : KEY_ALT;
    };
  }

  // The menu bar is closed (the editor ended with Esc) or the Edit menu is
  // open again (it ended with Alt).
  bool menu_closed() { return h.text(1, 13, 3) != cp437("├──"); }

  std::string row_text(int row, int col, int count) { return h.text(row, col, count); }
};

}  // namespace marlo::test
