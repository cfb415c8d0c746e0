// Fonts for the window: PSF read by hand, TrueType through SDL_ttf.
#include "platform/screen/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>

#include "platform/bounded_read.h"
#include "platform/cp437.h"

namespace marlo {

namespace {

// Larger than any font the window could use: an 8 x 16 bitmap font of every
// Unicode character is a few megabytes.
constexpr size_t font_file_max = 32u << 20;

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Fills font from glyph index -> bitmap, by the character each code shows.
void take_glyphs(const std::string& bytes, size_t glyphs_at, uint32_t count, uint32_t bytes_per_glyph,
                 const std::map<char32_t, uint32_t>& by_char, BitmapFont& font) {
  for (int code = 0; code < 256; ++code) {
    uint32_t index = static_cast<uint32_t>(code);
    if (!by_char.empty()) {
      auto it = by_char.find(cp437_unicode[code]);
      if (it == by_char.end()) continue;  // blank
      index = it->second;
    }
    if (index >= count) continue;
    for (int y = 0; y < glyph_height; ++y)
      font.rows[code * glyph_height + y] = static_cast<uint8_t>(bytes[glyphs_at + index * bytes_per_glyph + y]);
  }
}

}  // namespace

std::string default_font_path() { return "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"; }

bool parse_psf(const std::string& b, BitmapFont& font, std::string& error) {
  font = BitmapFont{};
  std::map<char32_t, uint32_t> by_char;
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    // Version 1: 8 pixels wide, 256 or 512 glyphs, an optional table of
    // 16-bit characters per glyph (0xFFFF ends a glyph's list, 0xFFFE
    // starts sequences, which are skipped).
    const auto mode = static_cast<uint8_t>(b[2]);
    const auto height = static_cast<uint8_t>(b[3]);
    const uint32_t count = (mode & 0x01) ? 512 : 256;
    if (height != glyph_height) {
      error = "the font's glyphs are 8 x " + std::to_string(height) + ", not 8 x 16";
      return false;
    }
    const size_t table = 4 + static_cast<size_t>(count) * height;
    if (b.size() < table) {
      error = "the font file is cut short";
      return false;
    }
    if (mode & 0x06) {
      uint32_t glyph = 0;
      bool in_sequence = false;
      for (size_t i = table; i + 1 < b.size() && glyph < count; i += 2) {
        const uint32_t v = static_cast<uint8_t>(b[i]) | static_cast<uint32_t>(static_cast<uint8_t>(b[i + 1])) << 8;
        if (v == 0xFFFF) {
          ++glyph;
          in_sequence = false;
        } else if (v == 0xFFFE) {
          in_sequence = true;
        } else if (!in_sequence) {
          by_char.emplace(v, glyph);
        }
      }
    }
    take_glyphs(b, 4, count, height, by_char, font);
    return true;
  }
  if (b.size() >= 32 && le32(b, 0) == 0x864AB572) {
    // Version 2: a header of its own size, any count, UTF-8 table (0xFF ends
    // a glyph's list, 0xFE starts sequences).
    const uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), per_glyph = le32(b, 20);
    const uint32_t height = le32(b, 24), width = le32(b, 28);
    if (width != glyph_width || height != glyph_height || per_glyph != glyph_height) {
      error = "the font's glyphs are " + std::to_string(width) + " x " + std::to_string(height) + ", not 8 x 16";
      return false;
    }
    if (count == 0 || count > 0x10000 || header < 32 || b.size() < header + static_cast<size_t>(count) * per_glyph) {
      error = "the font file is cut short";
      return false;
    }
    if (flags & 0x01) {
      uint32_t glyph = 0;
      bool in_sequence = false;
      size_t i = header + static_cast<size_t>(count) * per_glyph;
      while (i < b.size() && glyph < count) {
        const auto c = static_cast<uint8_t>(b[i]);
        if (c == 0xFF) {
          ++glyph;
          in_sequence = false;
          ++i;
        } else if (c == 0xFE) {
          in_sequence = true;
          ++i;
        } else {
          const char32_t cp = next_utf8(b, i);
          if (!in_sequence && cp) by_char.emplace(cp, glyph);
        }
      }
    }
    take_glyphs(b, header, count, per_glyph, by_char, font);
    return true;
  }
  error = "not a PSF or TrueType font";
  return false;
}

bool load_font(const std::string& path, BitmapFont& font, std::string& error) {
  // Read once, bounded, as a regular file: a FIFO or a device given as the
  // font never hangs the start, a huge file never fills the memory.
  std::string bytes, why;
  const HostFileResult r = read_bounded(path, font_file_max, bytes, &why);
  if (r != HostFileResult::ok) {
    error = path + ": " + (r == HostFileResult::failed ? why : "cannot be read");
    return false;
  }
  const bool psf = bytes.size() >= 4 && ((static_cast<uint8_t>(bytes[0]) == 0x36 && static_cast<uint8_t>(bytes[1]) == 0x04) ||
                                         le32(bytes, 0) == 0x864AB572);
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
