// The window's key events in the form the key decoder reads.
#include "platform/screen/window.h"

namespace marlo {

// Folds the SDL modifier state and event type into one shared field, then picks one of three
// escape forms by key: a number ending in u, a number ending in a tilde, or a letter. Ranges of
// consecutive keycodes are tested first, then the switch takes single keys, and what remains
// counts as a character key or yields an empty string.
std::string window_key_bytes(SDL_Keycode key, uint16_t mod, int event, char32_t text) {
  int mods = 0;
  // KMOD_SHIFT, KMOD_ALT and KMOD_CTRL each cover the left and right key, so the side is lost
  // here.
  if (mod & KMOD_SHIFT) mods |= 1;
  if (mod & KMOD_ALT) mods |= 2;
  if (mod & KMOD_CTRL) mods |= 4;
  if (mod & KMOD_CAPS) mods |= 64;
  if (mod & KMOD_NUM) mods |= 128;
  // The protocol sends the modifier bits plus one: Shift and Ctrl give 1 + 4 = 5, so a press reads
  // 6:1.
  const std::string field = std::to_string(1 + mods) + ":" + std::to_string(event);
  auto u = [&](uint32_t code, char32_t typed) {
    std::string s = "\x1b[" + std::to_string(code) + ";" + field;
    if (typed) s += ";" + std::to_string(static_cast<uint32_t>(typed));
    return s + "u";
  };
  auto tilde = [&](int number) { return "\x1b[" + std::to_string(number) + ";" + field + "~"; };
  auto letter = [&](char final_byte) { return "\x1b[1;" + field + final_byte; };
  // The numbers skip 16 and 22, so they need a table: F6 is index 5 and gives 17.
  static constexpr int fkey_numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  if (key >= SDLK_F1 && key <= SDLK_F12) return tilde(fkey_numbers[key - SDLK_F1]);
  const bool num_lock = (mod & KMOD_NUM) != 0;
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    const int digit = static_cast<int>(key - SDLK_KP_1) + 1;
    // Keypad 1 gives 57400. Without Num Lock the text is left out, and the text argument is not
    // used either way.
    return u(57399 + static_cast<uint32_t>(digit), num_lock ? static_cast<char32_t>('0' + digit) : 0);
  }
  switch (key) {
    case SDLK_LSHIFT: return u(57441, 0);
    case SDLK_LCTRL: return u(57442, 0);
    case SDLK_LALT: return u(57443, 0);
    case SDLK_RSHIFT: return u(57447, 0);
    case SDLK_RCTRL: return u(57448, 0);
    case SDLK_RALT: return u(57449, 0);
    case SDLK_ESCAPE: return u(27, 0);
    case SDLK_RETURN: return u(13, 0);
    case SDLK_TAB: return u(9, 0);
    case SDLK_BACKSPACE: return u(127, 0);
    case SDLK_UP: return letter('A');
    case SDLK_DOWN: return letter('B');
    case SDLK_RIGHT: return letter('C');
    case SDLK_LEFT: return letter('D');
    case SDLK_HOME: return letter('H');
    case SDLK_END: return letter('F');
    case SDLK_INSERT: return tilde(2);
    case SDLK_DELETE: return tilde(3);
    case SDLK_PAGEUP: return tilde(5);
    case SDLK_PAGEDOWN: return tilde(6);
    // SDL places keypad 0 after keypad 9, so the range above cannot take it.
    case SDLK_KP_0: return u(57399, num_lock ? U'0' : 0);
    case SDLK_KP_PERIOD: return u(57409, num_lock ? U'.' : 0);
    case SDLK_KP_DIVIDE: return u(57410, 0);
    case SDLK_KP_MULTIPLY: return u(57411, 0);
    case SDLK_KP_MINUS: return u(57412, 0);
    case SDLK_KP_PLUS: return u(57413, 0);
    case SDLK_KP_ENTER: return u(57414, 0);
    case SDLK_KP_EQUALS: return u(57415, 0);
    default: break;
  }
  // A character key: the key's own character, and what it typed.
  if (key >= 0x20 && key < 0x7F) return u(static_cast<uint32_t>(key), text);
  // Starting at 0xA0 leaves out the control codes 0x7F to 0x9F.
  if (key >= 0xA0 && key < 0x110000 && !(key & SDLK_SCANCODE_MASK)) return u(static_cast<uint32_t>(key), text);
  return {};
}

}  // namespace marlo
