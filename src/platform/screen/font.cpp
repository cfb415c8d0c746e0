// Fonts for the window: PSF through the reader of psf.cpp, TrueType through
// SDL_ttf.
#include "platform/screen/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/host/bounded_read.h"
#include "platform/cp437.h"

namespace marlo {

std::string default_font_path() { return "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"; }

namespace {

// Larger than any font the window could use: an 8 x 16 bitmap font of every
// Unicode character is a few megabytes.
constexpr size_t font_file_max = 32u << 20;

// "Px IBM CGA Regular": what the font calls itself.
std::string ttf_name(TTF_Font* ttf) {
  const char* family = TTF_FontFaceFamilyName(ttf);
  const char* style = TTF_FontFaceStyleName(ttf);
  std::string name = family && *family ? family : "the font";
  if (style && *style) name += std::string(" ") + style;
  return name;
}

// Why a TrueType font opened at 16 pixels does not draw the PC's 8 x 16
// cells, measured on the glyphs of code page 437 it has as they are drawn;
// "" when every one of them fills its cell and stays inside it: 8 pixels
// apart, lines 16 pixels apart, no pixel outside the cell.
std::string ttf_cells_refused(TTF_Font* ttf) {
  const std::string name = ttf_name(ttf);
  const int height = TTF_FontHeight(ttf), ascent = TTF_FontAscent(ttf), descent = TTF_FontDescent(ttf);
  int narrowest = 0, widest = 0, drawn = 0;
  char32_t outside = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = cp437_unicode[code];
    if (c == U' ' || !TTF_GlyphIsProvided32(ttf, c)) continue;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(ttf, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    narrowest = drawn ? std::min(narrowest, advance) : advance;
    widest = drawn ? std::max(widest, advance) : advance;
    ++drawn;
    if (!outside && (minx < 0 || maxx > glyph_width || miny < descent || maxy > ascent)) outside = c;
  }
  if (drawn == 0) return name + " has none of the PC's characters";
  if (narrowest != widest)
    return name + " is a proportional font (glyphs " + std::to_string(narrowest) + " to " + std::to_string(widest) +
           " pixels wide), not one of 8 x 16 cells";
  if (widest != glyph_width || height != glyph_height)
    return name + " draws its glyphs " + std::to_string(widest) + " x " + std::to_string(height) +
           " pixels, not 8 x 16";
  if (outside) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(outside));
    return name + " draws glyphs beyond their 8 x 16 cells (" + hex + "), which would be cut";
  }
  return {};
}

}  // namespace

bool load_font(const std::string& path, BitmapFont& font, std::string& error) {
  // Read once, bounded, as a regular file: a FIFO or a device given as the
  // font never hangs the start, a huge file never fills the memory.
  std::string bytes, why;
  const HostFileResult r = read_bounded(path, font_file_max, bytes, &why);
  if (r != HostFileResult::ok) {
    error = path + ": " + (r == HostFileResult::failed ? why : "cannot be read");
    return false;
  }
  const bool psf = bytes.size() >= 4 && psf_magic(bytes.substr(0, 4));
  if (psf) {
    if (!parse_psf(bytes, font, error)) {
      error = path + ": " + error;
      return false;
    }
    return true;
  }

  font = BitmapFont{};
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("the font library cannot start: ") + TTF_GetError();
    return false;
  }
  SDL_RWops* mem = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* ttf = mem ? TTF_OpenFontRW(mem, 1, glyph_height) : nullptr;
  if (!ttf) {
    error = path + ": not a PSF or TrueType font";
    return false;
  }
  const std::string refused = ttf_cells_refused(ttf);
  if (!refused.empty()) {
    error = path + ": " + refused;
    TTF_CloseFont(ttf);
    return false;
  }
  for (int code = 0; code < 256; ++code) {
    const char32_t c = cp437_unicode[code];
    if (!TTF_GlyphIsProvided32(ttf, c)) continue;
    // Solid rendering: one palette index per pixel, no smoothing.
    SDL_Surface* s = TTF_RenderGlyph32_Solid(ttf, c, SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    if (s->w != glyph_width || s->h != glyph_height) {
      // The metrics said 8 x 16; what is drawn must say so too.
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
      error = path + ": " + ttf_name(ttf) + " draws " + hex + " " + std::to_string(s->w) + " x " +
              std::to_string(s->h) + " pixels, not 8 x 16";
      SDL_FreeSurface(s);
      TTF_CloseFont(ttf);
      font = BitmapFont{};
      return false;
    }
    SDL_LockSurface(s);
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < glyph_height; ++y) {
      uint8_t row = 0;
      for (int x = 0; x < glyph_width; ++x)
        if (px[y * s->pitch + x]) row = static_cast<uint8_t>(row | (0x80 >> x));
      font.rows[code * glyph_height + y] = row;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(ttf);
  return true;
}

}  // namespace marlo
