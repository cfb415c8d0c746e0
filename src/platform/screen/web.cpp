// The browser edition's back end: the video memory drawn on the page's
// canvas, the page's key events read as press and release, the beep through
// Web Audio. The drawing, the events and the sound are the page's own
// (src/web/page.js, Module.page); the program waits for them through
// Asyncify, so a wait for a key is an await and the code above it stays as
// it is. The only file of the program that speaks to the page's screen.
#include "platform/screen/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/keys/keydecoder.h"

namespace marlo {

namespace {

// clang-format off
EM_JS(void, js_present, (const uint8_t* video, int col, int row, int start, int end), {
  Module.page.present(HEAPU8.subarray(video, video + 4000), col, row, start, end);
});
EM_ASYNC_JS(int, js_wait, (int timeout_ms), {
  return await Module.page.wait(timeout_ms);
});
// The next thing that happened on the page: 0 none, 1 a key (its code,
// modifiers, event and text filled in), 2 the page lost the keyboard's
// focus, 3 the page was hidden, 4 it was shown again, 5 a request of the
// page's controls (its number in *event).
EM_JS(int, js_take, (char* code, int code_size, int* mods, int* event, int* text), {
  const e = Module.page.take();
  if (!e) return 0;
  if (e.kind === 5) HEAP32[event >> 2] = e.id;
  if (e.kind !== 1) return e.kind;
  stringToUTF8(e.code, code, code_size);
  HEAP32[mods >> 2] = e.mods;
  HEAP32[event >> 2] = e.event;
  HEAP32[text >> 2] = e.text;
  return 1;
});
EM_JS(void, js_bell, (), { Module.page.bell(); });
// A request's name (arg -1) and arguments, and the answer to it.
EM_JS(int, js_request_size, (int id, int arg), { return Module.page.requestArg(id, arg).length; });
EM_JS(void, js_request_copy, (int id, int arg, uint8_t* to), { HEAPU8.set(Module.page.requestArg(id, arg), to); });
EM_JS(int, js_request_count, (int id), { return Module.page.requestArgs(id); });
EM_JS(void, js_answer, (int id, const char* text, int n), { Module.page.answer(id, HEAPU8.slice(text, text + n)); });
EM_JS(void, js_title, (const char* name), { Module.page.title(UTF8ToString(name)); });
// clang-format on

enum PageEvent : int { page_none = 0, page_key = 1, page_blur = 2, page_hidden = 3, page_shown = 4, page_request = 5 };

std::string request_arg(int id, int arg) {
  std::string s(static_cast<size_t>(js_request_size(id, arg)), '\0');
  if (!s.empty()) js_request_copy(id, arg, reinterpret_cast<uint8_t*>(s.data()));
  return s;
}

class WebScreen;
WebScreen* the_screen = nullptr;

class WebScreen : public Terminal {
 public:
  explicit WebScreen(PageHooks hooks) : hooks_(std::move(hooks)) {
    decoder_.set_kitty(true);
    decoder_.set_stand_ins(true);
  }
  ~WebScreen() override {
    if (the_screen == this) the_screen = nullptr;
  }

  void present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) override {
    std::memcpy(video_, video, video_bytes);
    col_ = std::clamp(cursor_col, 0, screen_cols - 1);
    row_ = std::clamp(cursor_row, 0, screen_rows - 1);
    shape_ = shape;
    // The page draws only the cells that changed; the browser shows them
    // when the program next waits.
    js_present(video_, col_, row_, shape.start, shape.end);
  }

  bool next_event(KeyEvent& ev, int timeout_ms) override {
    const bool forever = timeout_ms < 0;
    const double deadline = emscripten_get_now() + (forever ? 0 : timeout_ms);
    for (;;) {
      take_all();
      if (!ready_.empty()) {
        ev = ready_.front();
        ready_.pop_front();
        return true;
      }
      int left = -1;
      if (!forever) {
        const double now = emscripten_get_now();
        if (now >= deadline) return false;
        left = static_cast<int>(deadline - now) + 1;
      }
      js_wait(left);
    }
  }

  // A job of the program's own (a print command) has no descriptor here:
  // the page's print is done when it starts.
  bool next_event_or_ready(KeyEvent& ev, int, short) override { return next_event(ev, -1); }
  CursorShape initial_cursor() override { return CursorShape{6, 7}; }
  void bell() override { js_bell(); }
  bool has_color() override { return true; }
  void suspend() override {}
  void resume() override { decoder_.feed("\x1b[O"); }
  void clear_normal() override {}
  void set_title(const std::string& file_name) override { js_title(file_name.c_str()); }

  // The picture with a line of text, until a key.
  void notice(int row, const std::string& text) {
    uint8_t v[video_bytes];
    std::memcpy(v, video_, video_bytes);
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(screen_cols); ++i) {
      v[160 * row + 2 * i] = static_cast<uint8_t>(text[i]);
      v[160 * row + 2 * i + 1] = 0x07;
    }
    js_present(v, 0, row + 1, 0x0F, 0x00);
    KeyEvent ev;
    while (next_event(ev, -1) && ev.kind != KeyEvent::Kind::stroke) {
    }
  }

 private:
  void take_all() {
    char code[32];
    int mods = 0, event = 0, text = 0;
    for (;;) {
      const int kind = js_take(code, sizeof code, &mods, &event, &text);
      if (kind == page_none) break;
      if (kind == page_key) decoder_.feed(web_key_bytes(code, mods, event, static_cast<char32_t>(text)));
      if (kind == page_blur) decoder_.feed("\x1b[O");  // the releases of keys held now will not come
      if (kind == page_hidden && hooks_.hidden) hooks_.hidden();
      if (kind == page_shown && hooks_.shown) hooks_.shown();
      if (kind == page_request) answer(event);
    }
    KeyEvent ev;
    while (decoder_.next(ev)) ready_.push_back(ev);
  }

  void answer(int id) {
    std::vector<std::string> args;
    for (int i = 0, n = js_request_count(id); i < n; ++i) args.push_back(request_arg(id, i));
    const std::string text = hooks_.control ? hooks_.control(request_arg(id, -1), args) : std::string();
    js_answer(id, text.data(), static_cast<int>(text.size()));
  }

  PageHooks hooks_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> ready_;
  uint8_t video_[video_bytes] = {};
  int col_ = 0, row_ = 0;
  CursorShape shape_{0x0F, 0x00};
};

}  // namespace

std::unique_ptr<Terminal> open_web_screen(PageHooks hooks) {
  auto s = std::make_unique<WebScreen>(std::move(hooks));
  the_screen = s.get();
  return s;
}

void web_notice(int row, const std::string& text) {
  if (the_screen) the_screen->notice(row, text);
}

}  // namespace marlo
