#pragma once
// The PC keyboard's scan codes, as the BIOS reports them, for the back ends
// that turn terminal input (or a test's typing) into keystrokes.
#include <cstdint>

namespace marlo {

namespace scan {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
constexpr uint8_t f1 = 0x3B;         // F1..F10: 0x3B..0x44
constexpr uint8_t shift_f1 = 0x54;   // Shift+F1..F10: 0x54..0x5D
constexpr uint8_t ctrl_f1 = 0x5E;    // Ctrl+F1..F10: 0x5E..0x67
constexpr uint8_t alt_f1 = 0x68;     // Alt+F1..F10: 0x68..0x71
constexpr uint8_t home = 0x47, up = 0x48, pgup = 0x49, left = 0x4B, right = 0x4D;
constexpr uint8_t end = 0x4F, down = 0x50, pgdn = 0x51, ins = 0x52, del = 0x53;
constexpr uint8_t f11 = 0x85, f12 = 0x86;
}  // namespace scan

// Scan code of the main-keyboard key that types the ASCII character ch
// (US layout, shifted characters on their base key); 0 when no key does.
uint8_t scan_of_char(uint8_t ch);

// Scan code of the letter key for 'a'..'z' or 'A'..'Z'; 0 otherwise.
uint8_t scan_of_letter(uint8_t ch);

}  // namespace marlo
