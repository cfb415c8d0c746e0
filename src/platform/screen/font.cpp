// Fonts for the window: PSF through the reader of psf.cpp, TrueType through
// SDL_ttf.
#include "platform/screen/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iterator>

#include "platform/cp437.h"

namespace marlo {

std::string default_font_path() { return "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"; }

bool load_font(const std::string& path, BitmapFont& font, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string head(4, '\0');
  in.read(head.data(), 4);
  const bool psf = in.gcount() == 4 && psf_magic(head);
  if (psf) {
    in.seekg(0);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parse_psf(bytes, font, error)) {
      error = path + ": " + error;
      return false;
    }
    return true;
  }
  in.close();

  font = BitmapFont{};
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("the font library cannot start: ") + TTF_GetError();
    return false;
  }
  TTF_Font* ttf = TTF_OpenFont(path.c_str(), glyph_height);
  if (!ttf) {
    error = path + ": not a PSF or TrueType font";
    return false;
  }
  bool ok = true;
  for (int code = 0; code < 256 && ok; ++code) {
    const char32_t c = cp437_unicode[code];
    if (!TTF_GlyphIsProvided32(ttf, c)) continue;
    // Solid rendering: one palette index per pixel, no smoothing.
    SDL_Surface* s = TTF_RenderGlyph32_Solid(ttf, c, SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    if (s->w < glyph_width || s->h < glyph_height || s->w > 2 * glyph_width || s->h > 2 * glyph_height) {
      error = path + ": the font's glyphs are not 8 x 16 pixels at 16 points";
      ok = false;
    } else {
      SDL_LockSurface(s);
      const auto* px = static_cast<const uint8_t*>(s->pixels);
      for (int y = 0; y < glyph_height; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < glyph_width; ++x)
          if (px[y * s->pitch + x]) row = static_cast<uint8_t>(row | (0x80 >> x));
        font.rows[code * glyph_height + y] = row;
      }
      SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(ttf);
  return ok;
}

}  // namespace marlo
