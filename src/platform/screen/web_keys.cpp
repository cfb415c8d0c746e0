// The page's key events in the form the key decoder reads.
#include <array>
#include <utility>

#include "platform/screen/web.h"

namespace marlo {

namespace {

// KeyboardEvent.code of the keys that type a character, with the
// character of that key on the PC's US layout: the key's own code in the
// kitty protocol.
constexpr std::array<std::pair<std::string_view, char>, 12> punctuation{{{"Minus", '-'},
                                                                        {"Equal", '='},
                                                                        {"BracketLeft", '['},
                                                                        {"BracketRight", ']'},
                                                                        {"Backslash", '\\'},
                                                                        {"IntlBackslash", '\\'},
                                                                        {"Semicolon", ';'},
                                                                        {"Quote", '\''},
                                                                        {"Backquote", '`'},
                                                                        {"Comma", ','},
                                                                        {"Period", '.'},
                                                                        {"Slash", '/'}}};

// Keys by their kitty protocol numbers.
constexpr std::array<std::pair<std::string_view, uint32_t>, 17> numbered{{{"ShiftLeft", 57441},
                                                                          {"ControlLeft", 57442},
                                                                          {"AltLeft", 57443},
                                                                          {"ShiftRight", 57447},
                                                                          {"ControlRight", 57448},
                                                                          {"AltRight", 57449},
                                                                          {"Escape", 27},
                                                                          {"Enter", 13},
                                                                          {"Tab", 9},
                                                                          {"Backspace", 127},
                                                                          {"Space", 32},
                                                                          {"NumpadDivide", 57410},
                                                                          {"NumpadMultiply", 57411},
                                                                          {"NumpadSubtract", 57412},
                                                                          {"NumpadAdd", 57413},
                                                                          {"NumpadEnter", 57414},
                                                                          {"NumpadEqual", 57415}}};

}  // namespace

// Tries the names in order and returns at the first match, in one of three escape forms built by
// the lambdas below: a key number ending in u, a number ending in a tilde, or a bare final letter.
// The forms share one modifier and event field, so a new key only needs the right form and number.
std::string web_key_bytes(std::string_view code, int mods, int event, char32_t text) {
  // Bits outside the five known ones are dropped, so they cannot shift the number sent.
  const int m = mods & (web_shift | web_alt | web_ctrl | web_caps | web_num);
  // The protocol sends modifiers as one plus the bits, so no modifier is 1. Ctrl with Shift is 4 +
  // 1, sent as 6, and a press of it gives "6:1".
  const std::string field = std::to_string(1 + m) + ":" + std::to_string(event);
  // The typed character is a third field, left out when it is 0. Shift+A pressed gives ESC [
  // 97;2:1;65 u: the key is the small letter, the text the capital.
  auto u = [&](uint32_t key, char32_t typed) {
    std::string s = "\x1b[" + std::to_string(key) + ";" + field;
    if (typed) s += ";" + std::to_string(static_cast<uint32_t>(typed));
    return s + "u";
  };
  auto tilde = [&](int number) { return "\x1b[" + std::to_string(number) + ";" + field + "~"; };
  // The leading 1 only holds the first place, so that the modifiers stay the second field.
  auto letter = [&](char final_byte) { return "\x1b[1;" + field + final_byte; };
  // True only when something follows the prefix, which makes the character after it safe to index.
  auto starts = [&](std::string_view p) { return code.size() > p.size() && code.substr(0, p.size()) == p; };

  // F1..F12 (the browser names more, which the PC did not have).
  static constexpr int fkey_numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  if (starts("F") && code.size() <= 3 && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    // F12 gives 1 * 10 + 2 = 12. A second character that is no digit gives 0, which the range test
    // below turns away, as it does 13 and up.
    if (code.size() == 3) n = code[2] >= '0' && code[2] <= '9' ? n * 10 + (code[2] - '0') : 0;
    if (n >= 1 && n <= 12) return tilde(fkey_numbers[n - 1]);
    return {};
  }
  if (starts("Key") && code.size() == 4 && code[3] >= 'A' && code[3] <= 'Z')
    return u(static_cast<uint32_t>(code[3] - 'A' + 'a'), text);
  if (starts("Digit") && code.size() == 6 && code[5] >= '0' && code[5] <= '9')
    return u(static_cast<uint32_t>(code[5]), text);
  // The keypad: its digits and full stop type only with NumLock on.
  const bool num_lock = (m & web_num) != 0;
  // The length test keeps names such as NumpadAdd out; they are found in the table further down.
  // Numpad7 becomes 57399 + 7 = 57406, and its text comes from the name, not from the caller's
  // character.
  if (starts("Numpad") && code.size() == 7 && code[6] >= '0' && code[6] <= '9') {
    const int digit = code[6] - '0';
    return u(57399 + static_cast<uint32_t>(digit), num_lock ? static_cast<char32_t>('0' + digit) : 0);
  }
  if (code == "NumpadDecimal") return u(57409, num_lock ? U'.' : 0);
  if (code == "ArrowUp") return letter('A');
  if (code == "ArrowDown") return letter('B');
  if (code == "ArrowRight") return letter('C');
  if (code == "ArrowLeft") return letter('D');
  if (code == "Home") return letter('H');
  if (code == "End") return letter('F');
  if (code == "Insert") return tilde(2);
  if (code == "Delete") return tilde(3);
  if (code == "PageUp") return tilde(5);
  if (code == "PageDown") return tilde(6);
  // Of these keys only Space passes its character on; for the others, such as Enter and Tab, the
  // key number alone is sent.
  for (const auto& [name, key] : numbered)
    if (code == name) return u(key, key == 32 ? text : 0);
  // The key number is the US character of that place, while the text is whatever the page's layout
  // typed there, so the two can differ.
  for (const auto& [name, ch] : punctuation)
    if (code == name) return u(static_cast<uint32_t>(ch), text);
  // Caps Lock and Num Lock themselves end here with no bytes; their state still travels in the
  // modifier field of other keys.
  return {};
}

}  // namespace marlo
