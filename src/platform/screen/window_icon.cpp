// The window's icon, drawn from the shapes of the installed icon
// (data/marlo.svg, a test keeps the two the same): a hand-held radio.
#include <algorithm>
#include <cmath>

#include "platform/screen/window.h"

namespace marlo {

const IconRect icon_rects[icon_rect_count] = {
    {40, 2, 5, 20, 2, 0x333333},     // antenna
    {14, 16, 36, 46, 6, 0x2E3440},   // body
    {19, 21, 26, 13, 2, 0x7FD4A4},   // display
    {21, 25, 14, 2, 0, 0x1D3B2A},    // its two lines
    {21, 29, 20, 2, 0, 0x1D3B2A},
    {19, 39, 7, 5, 1, 0xD8DEE9},     // keypad
    {28.5, 39, 7, 5, 1, 0xD8DEE9},
    {38, 39, 7, 5, 1, 0xD8DEE9},
    {19, 47, 7, 5, 1, 0xD8DEE9},
    {28.5, 47, 7, 5, 1, 0xD8DEE9},
    {38, 47, 7, 5, 1, 0xD8DEE9},
};

namespace {

// True when the point lies inside the rectangle with its rounded corners.
bool inside(const IconRect& r, double x, double y) {
  if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return false;
  const double cx = std::clamp(x, r.x + r.rx, r.x + r.w - r.rx), cy = std::clamp(y, r.y + r.rx, r.y + r.h - r.rx);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r.rx * r.rx;
}

}  // namespace

std::vector<uint32_t> window_icon_pixels() {
  std::vector<uint32_t> px(static_cast<size_t>(icon_size * icon_size), 0);  // transparent
  for (const IconRect& r : icon_rects)
    for (int y = 0; y < icon_size; ++y)
      for (int x = 0; x < icon_size; ++x)
        if (inside(r, x + 0.5, y + 0.5)) px[static_cast<size_t>(y * icon_size + x)] = 0xFF000000u | r.rgb;
  return px;
}

}  // namespace marlo
