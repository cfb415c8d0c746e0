// Any bytes as a PSF font file for the window (--font): the reader never
// reads outside the bytes, takes only what starts as a PSF font, and a
// refusal is a short sentence that names no impossible size.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/screen/font.h"

using namespace marlo;

FUZZ_TARGET(psf) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  BitmapFont font;
  std::string error;
  if (parse_psf(bytes, font, error)) {
    FUZZ_CHECK(psf_magic(bytes));
    // The same bytes give the same glyphs.
    BitmapFont again;
    FUZZ_CHECK(parse_psf(bytes, again, error) && again.rows == font.rows);
  } else {
    FUZZ_CHECK(!error.empty() && error.size() < 120);
    FUZZ_CHECK(error.find("glyphs are 8 x 16, not 8 x 16") == std::string::npos);
  }
  return 0;
}
