#pragma once
// Pieces of the browser edition's back end that the native tests look at,
// and the page's screen itself (web.cpp, only in the emscripten build).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace marlo {

// Modifier bits of a browser key event, as the page hands them over.
constexpr int web_shift = 1, web_alt = 2, web_ctrl = 4, web_caps = 64, web_num = 128;

// A key event of the page (KeyboardEvent.code, the modifiers in force,
// event 1 press, 2 repeat, 3 release, and the character it typed, 0 for
// none) as a terminal that speaks the kitty keyboard protocol reports it,
// so that the key decoder's one table turns it into BIOS keystrokes and
// shift flags. Keys are named by their place on the keyboard, as the PC's
// scan codes are; empty for keys the PC keyboard did not have.
std::string web_key_bytes(std::string_view code, int mods, int event, char32_t text);

// What the page asks of the program while it waits for a key, each run on
// the program's own stack: hidden each time the page is hidden (a tab
// closed or put away), shown when it is seen again, and control for a
// request of the page's controls beside the screen (a name and its
// arguments, bytes each; the answer goes back to the page).
struct PageHooks {
  std::function<void()> hidden, shown;
  std::function<std::string(const std::string& name, const std::vector<std::string>& args)> control;
};

// The page's screen: the canvas, the keys of the page, the beep through Web
// Audio, and the page's requests.
std::unique_ptr<Terminal> open_web_screen(PageHooks hooks);

// Shows the picture last presented with a line of text on row `row` and
// waits for a key: what the page says where a desktop program would start
// one of its own (the DOS shell).
void web_notice(int row, const std::string& text);

}  // namespace marlo
