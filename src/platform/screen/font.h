#pragma once
// The PC's character set as an 8 x 16 bitmap font: one byte a pixel row,
// bit 7 the leftmost pixel, 16 rows for each of the 256 code page 437 codes.
#include <array>
#include <cstdint>
#include <string>

namespace marlo {

constexpr int glyph_width = 8;
constexpr int glyph_height = 16;

struct BitmapFont {
  std::array<uint8_t, 256 * glyph_height> rows{};
  // True when pixel (x, y) of code's glyph is set.
  bool pixel(uint8_t code, int x, int y) const { return (rows[code * glyph_height + y] >> (7 - x)) & 1; }
};

// The font the window uses when none is set: the IBM VGA 8 x 16 pixel font.
std::string default_font_path();

// Loads an 8 x 16 font: a PSF file (version 1 or 2, uncompressed; through
// its Unicode table where it has one) or a TrueType font drawn at 16 pixels
// without smoothing. Each code's glyph is the font's glyph of the character
// code page 437 shows for it; a character the font lacks stays blank.
// Returns false with a message in error when the file is no such font.
bool load_font(const std::string& path, BitmapFont& font, std::string& error);

// True when bytes begin as a PSF font of version 1 or 2 does.
bool psf_magic(const std::string& bytes);
// A PSF font from its bytes (see load_font).
bool parse_psf(const std::string& bytes, BitmapFont& font, std::string& error);

}  // namespace marlo
