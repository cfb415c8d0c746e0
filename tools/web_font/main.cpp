// Rasterises the PC's font for the browser edition at build time: the 256
// glyphs of code page 437, 8 x 16, one byte a pixel row (bit 7 the leftmost
// pixel), 4096 bytes in code order, as the window draws them.
//   marlo-web-font FONT OUT
#include <cstdio>
#include <string>

#include "platform/screen/font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: marlo-web-font FONT OUT\n");
    return 2;
  }
  marlo::BitmapFont font;
  std::string error;
  if (!marlo::load_font(argv[1], font, error)) {
    std::fprintf(stderr, "marlo-web-font: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  const bool ok = std::fwrite(font.rows.data(), 1, font.rows.size(), f) == font.rows.size();
  if (std::fclose(f) != 0 || !ok) {
    std::perror(argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
