#pragma once
// Code page 437, the PC's character set, and Unicode.
#include <cstdint>

namespace marlo {

// The Unicode character each code page 437 byte shows on the PC's screen;
// byte 0 shows as a blank.
extern const char32_t cp437_unicode[256];

// The code page 437 byte of a typed character: ASCII as it is, and the
// characters of bytes 0x80 to 0xFF. 0 when the character has none.
uint8_t cp437_of_char(char32_t c);

}  // namespace marlo
