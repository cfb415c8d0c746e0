#pragma once
// Code page 437, the PC's character set, and Unicode.
#include <cstdint>
#include <string>
#include <string_view>

namespace marlo {

// The Unicode character each code page 437 byte shows on the PC's screen;
// byte 0 shows as a blank.
extern const char32_t cp437_unicode[256];

// The code page 437 byte of a typed character: ASCII as it is, and the
// characters of bytes 0x80 to 0xFF. 0 when the character has none.
uint8_t cp437_of_char(char32_t c);

// UTF-8 text (such as tables that draw their frames with box characters) as
// code page 437 bytes: ASCII as it is, every other character by
// cp437_of_char (and U+2302, the house, as byte 0x7F); '?' for a character
// the code page lacks and for each byte of broken UTF-8. *missing, when
// given, receives the first such character (U+FFFD for broken UTF-8) and is
// left alone when there is none.
std::string cp437_of_utf8(std::string_view utf8, char32_t* missing = nullptr);

// Code page 437 bytes as the UTF-8 of the characters they show, every byte
// from 0x7F up as its character, the bytes below as they are.
std::string utf8_of_cp437(std::string_view bytes);

// Appends the UTF-8 form of c.
void append_utf8(std::string& out, char32_t c);

// UTF-8 text from another program (an error message) as plain ASCII, the
// characters every screen and code page show alike: the typographic quotes
// as ' and ", any other character beyond ASCII and each byte of broken
// UTF-8 as '?', and control characters (line ends, tabs, escapes) as blanks.
std::string ascii_of_utf8(std::string_view utf8);

}  // namespace marlo
