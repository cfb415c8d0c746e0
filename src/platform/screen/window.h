#pragma once
// The window back end, built as the module marlo-window.so that the
// program loads only when a window opens (screen.cpp), so that the commands
// and the terminal screens never load SDL2 and the desktop's libraries.
// Tests and benchmarks link its pieces directly.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/config.h"
#include "platform/platform.h"

namespace marlo {

// The window itself (see open_window in terminal.h, which loads the module
// and calls this through window_module_entry).
std::unique_ptr<Terminal> open_sdl_window(const Config& cfg, std::string& error, int& status);

// The 16 colours of the VGA palette as 0xRRGGBB, in the PC's colour order.
extern const uint32_t vga_palette[16];

// The picture in pixels and the whole-number scale and place of it in a
// window of w x h pixels: the largest scale that fits (at least 1), the
// margins split evenly.
constexpr int picture_width = 640, picture_height = 400;
struct Placement {
  int scale = 1, x = 0, y = 0;
};
Placement place_picture(int w, int h);

// The window's icon: icon_size x icon_size pixels as 0xAARRGGBB, row by
// row, drawn from the rectangles (in pixels, with the radius of their
// corners) of the icon the package installs.
constexpr int icon_size = 64;
struct IconRect {
  double x, y, w, h, rx;
  uint32_t rgb;
};
constexpr int icon_rect_count = 11;
extern const IconRect icon_rects[icon_rect_count];
std::vector<uint32_t> window_icon_pixels();

// A key event of the window as a terminal that speaks the kitty keyboard
// protocol reports it (every key as an escape code, with presses, repeats
// and releases, and the text it typed), so that the key decoder's one table
// turns it into BIOS keystrokes and shift flags. event: 1 press, 2 repeat,
// 3 release; text: the character the key typed, 0 for none. Empty for keys
// the PC keyboard did not have.
std::string window_key_bytes(SDL_Keycode key, uint16_t mod, int event, char32_t text);

}  // namespace marlo
