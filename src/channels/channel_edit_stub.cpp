// Until the channel table arrives: the base screen with its key-help line,
// left with Alt for the menu bar.
#include "channels/channel_edit.h"
#include "console/console.h"
#include "screen/screen.h"
#include "ui/help_line.h"

namespace marlo {

int channel_edit() {
  save_scr(0);
  help_line(0, "  Alt:Goto Menu");
  load_scr(0);
  do {
    get_key();
  } while (key_code != KEY_ALT);
  save_scr(0);
  help_line_select(0);
  load_scr(0);
  return -1;
}

void draw_channel_screen(int slot) { help_line_select(slot); }

}  // namespace marlo
