// Until the channel editor gives the information window its contents, Ctrl
// shows the window's empty frame. The channel editor's definition replaces
// this one.
#include "console/console.h"
#include "screen/screen.h"

namespace marlo {

__attribute__((weak)) void info_window(int slot) {
  constexpr int col = 18, top = 10, width = 43, bottom = 18;
  color_line(slot, col, top, attr_window, "\xC9\xCD\xBB", width);
  for (int r = top + 1; r < bottom; ++r) color_line(slot, col, r, attr_window, "\xBA \xBA", width);
  color_line(slot, col, bottom, attr_window, "\xC8\xCD\xBC", width);
  shadow_row(slot, col + width, top + 1, bottom - top);
  shadow_dsp(slot, col + 1, bottom + 1, width);
}

}  // namespace marlo
