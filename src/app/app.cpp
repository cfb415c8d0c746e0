// The application shell: start-up, the main loop and shutdown (app.h).
#include "app/app.h"

#include "app/commands.h"
#include "app/menu.h"
#include "app/recovery.h"
#include "channels/channel_edit.h"
#include "console/console.h"
#include "console/crit.h"
#include "files/setup.h"
#include "files/setup_dialogs.h"
#include "platform/process/config.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace marlo {

uint8_t memmap_on = 0;
uint8_t exit_requested = 0;

namespace {

void startup(const std::vector<std::string>& args) {
  exit_requested = 0;
  key_mods_on = 0;
  menu_reset();
  help_hook = open_help;  // F1 in the boxes with buttons
  hangup_hook = keep_edit_data;
  screen_redraw_hook = redraw_under_menu;  // after the Display color dialog
  title_hook = [] { return field_text(edit.file_name); };

  cursor_save();
  crit_hook_install();
  detect_video();
  load_initial_defaults();
  mark_edit_kept();
  set_mono_colors();
  timer_hook();
  cursor_hide();
  clear_screen();
  load_setup_file();
  memmap_on = access_code_given(args) ? 1 : 0;

  title_screen();
  wait_key();  // any key continues, Esc and a tap of Shift, Ctrl or Alt too
  key_mods_on = 1;
  draw_base_screen();
}

void shutdown() {
  for (int s = 0; s < slot_count; ++s) close_scr(s);
  crit_hook_remove();
  clear_screen();
  cursor_restore();
  timer_unhook();
  cursor_pos(0, 0);
}

}  // namespace

bool access_code_given(const std::vector<std::string>& args) {
  // An access code set to nothing turns the hidden mode off rather than
  // letting an empty argument in.
  const std::string& code = config().access_code;
  return !args.empty() && !code.empty() && args[0] == code;
}

void title_screen() {
  save_scr(0);
  scroll_color(0);
  frame(0);
  string_dsp(0, 24, 5, "MARLO RADIO PROGRAMMING SOFTWARE");
  string_dsp(0, 24, 7, " FOR MR-452/352/252 SERIES RADIO ");
  string_dsp(0, 24, 11, "          Version " MARLO_VERSION);
  string_dsp(0, 24, 12, "       Release  November 2026");
  string_dsp(0, 24, 20, "       Hit any key to start.     ");
  load_scr(0);
}

void draw_base_screen() {
  save_scr(0);
  frame(0);
  color_dsp(0, 0, 0, attr_border, menu_bar_line);
  load_scr(0);
}

void draw_base(int slot) {
  scroll_color(slot);
  frame(slot);
  color_dsp(slot, 0, 0, attr_border, menu_bar_line);
}

int app_main(const std::vector<std::string>& args) {
  try {
    startup(args);
    do {
      channel_edit();
      menu_bar();
    } while (exit_requested != 1);
  } catch (const TerminalLost&) {
    // The edit data is kept; nobody is left to see a shutdown message.
    crit_hook_remove();
    timer_unhook();
    return 1;
  }
  shutdown();
  return 0;
}

}  // namespace marlo
