// The ways out of the File menu: the DOS shell and Exit (shell.h).
#include "app/shell.h"

#include "app/app.h"
#include "app/recovery.h"
#include "console/console.h"
#include "files/setup.h"
#include "platform/process/host.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/window.h"

namespace marlo {

namespace {

constexpr int slot_banner = 80;
constexpr int slot_exit = 45;
constexpr int topic_file = 3;

}  // namespace

void dos_shell() {
  // "cls" and the banner: a blank picture with the banner, composed first so
  // that nothing of the program's picture reaches the shell's screen.
  save_scr(slot_banner);
  for (int row = 0; row < screen_rows; ++row) color_line(slot_banner, 0, row, 0x07, "   ", screen_cols);
  // A frame 34 columns wide without a shadow, the text centred between its
  // vertical lines.
  draw_frame(slot_banner, 20, 2, 34, 5, attr_window);
  color_dsp(slot_banner, 23, 4, attr_window, "Type EXIT to return to MARLO");

  // The shell gets the terminal in its normal mode, cleared; the banner goes
  // onto that screen and the shell's prompt below it.
  sys().term->suspend();
  sys().term->clear_normal();
  load_scr(slot_banner);
  cursor_pos(0, 7);
  cursor_restore();

  run_shell();  // the user's shell, started directly; one that cannot start simply returns
  sys().term->resume();

  cursor_save();
}

int confirm_exit() {
  const Box box = make_box(20, 8, 36, 7, attr_window, {{10, 30, "Return to DOS !"}}, ok_cancel(12, 28), 0,
                           help_text_select);
  return choice_box(slot_exit, box, 1, topic_file);
}

void exit_command(int) {
  if (confirm_exit() != 1) return;
  if (save_setup_file() != 1) return;
  exit_requested = 1;
  // Nothing unsaved is lost: a copy goes where a lost terminal's goes, and
  // the line that says where follows once the screen is given back.
  keep_unsaved_edits();
}

}  // namespace marlo
