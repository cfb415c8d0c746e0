// The window back end: the video memory drawn into a desktop window through
// SDL2, one copy per cell from a texture that holds every glyph of the font,
// and the keys read as press and release events. The only file of the
// program that opens a window.
#include "platform/screen/window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen/font.h"
#include "platform/process/hangup.h"
#include "platform/process/host.h"
#include "platform/keys/keydecoder.h"
#include "platform/terminal.h"

namespace marlo {

const uint32_t vga_palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Placement place_picture(int w, int h) {
  Placement p;
  p.scale = std::max(1, std::min(w / picture_width, h / picture_height));
  p.x = (w - picture_width * p.scale) / 2;
  p.y = (h - picture_height * p.scale) / 2;
  return p;
}

namespace {

using steady = std::chrono::steady_clock;

// Half a period of blinking cells, as the VGA's 32-frame cycle at 70 Hz.
constexpr auto blink_half = std::chrono::milliseconds(229);
// The beep: a square wave of the PC speaker's usual pitch, and a pause after
// it so that beeps in a row are heard one by one.
constexpr int beep_hz = 880, beep_ms = 120, beep_gap_ms = 80;
// While the program works without waiting for keys, what it shows reaches
// the window at most this long after it was presented.
constexpr auto frame_gap = std::chrono::milliseconds(16);

// What an event of our own (SDL's user event) says.
enum UserCode : int { code_hangup = 1, code_shell_ended = 2, code_fd_ready = 3 };

SDL_Color rgb(uint8_t index) {
  const uint32_t c = vga_palette[index & 0x0F];
  return SDL_Color{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255};
}

bool on_path(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The desktop's terminal program for the DOS shell: $TERMINAL (a program and
// its arguments), else x-terminal-emulator; the shell follows -e.
std::vector<std::string> desktop_terminal() {
  std::vector<std::string> cmd;
  if (const char* t = std::getenv("TERMINAL"); t && *t) {
    std::stringstream words(t);
    for (std::string w; words >> w;) cmd.push_back(w);
  }
  if (cmd.empty() || !on_path(cmd[0])) cmd = {"x-terminal-emulator"};
  cmd.push_back("-e");
  return cmd;
}

class SdlWindow : public Terminal {
 public:
  ~SdlWindow() override { close(); }

  bool open(const Config& cfg, std::string& error, int& status);

  void present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) override;
  bool next_event(KeyEvent& ev, int timeout_ms) override { return wait_event(ev, timeout_ms, -1, 0); }
  bool next_event_or_ready(KeyEvent& ev, int fd, short events) override { return wait_event(ev, -1, fd, events); }
  CursorShape initial_cursor() override { return CursorShape{6, 7}; }
  void bell() override;
  bool has_color() override { return true; }
  void suspend() override { suspended_ = true; }
  void resume() override;
  void clear_normal() override {}
  void set_title(const std::string& file_name) override;

 private:
  void close();
  bool make_atlas(const BitmapFont& font, std::string& error);
  void flush();
  void draw_cell(int col, int row);
  bool cursor_visible() const;
  // Handles one event; true when it was the window closed or the terminal lost.
  bool handle(const SDL_Event& e);
  // next_event, also ended (false) when fd, if not negative, is ready for
  // events.
  bool wait_event(KeyEvent& ev, int timeout_ms, int fd, short events);
  void key(const SDL_KeyboardEvent& k);
  void feed(const std::string& bytes);
  void copy_screen();
  void audio_idle();
  int wait_shell(pid_t pid);
  int wait_ms(int timeout_left) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* atlas_ = nullptr;   // the 256 glyphs, 16 a row, white on clear
  SDL_Texture* canvas_ = nullptr;  // the picture at 640 x 400
  bool video_up_ = false;
  Uint32 user_event_ = 0;

  uint8_t video_[video_bytes] = {};  // the picture last presented
  uint8_t drawn_[video_bytes] = {};  // what the canvas holds
  bool drawn_valid_ = false;
  bool changed_ = false;             // presented, not yet in the window
  bool expose_ = false;              // the window needs the canvas again
  bool partial_ = false;             // the renderer draws into the window's own pixels
  int cur_col_ = 0, cur_row_ = 0;
  CursorShape shape_{0x0F, 0x00};
  int drawn_cursor_ = -1;            // cell index of the cursor on the canvas, -1 none
  CursorShape drawn_shape_{0x0F, 0x00};
  steady::time_point last_frame_{};
  steady::time_point busy_since_{};  // when the program last got an event

  bool any_blink_ = false;
  bool blink_on_ = true;
  steady::time_point blink_next_{};

  std::string title_;
  bool suspended_ = false;
  bool lost_ = false;

  KeyDecoder decoder_;
  std::deque<KeyEvent> ready_;
  uint8_t before_ctrl_[video_bytes] = {};  // the picture when Ctrl went down
  bool ctrl_snapshot_ = false;

  enum class Audio : uint8_t { untried, ready, none } audio_ = Audio::untried;
  SDL_AudioDeviceID audio_dev_ = 0;
  SDL_AudioSpec audio_spec_{};
  steady::time_point audio_end_{};

  std::thread watcher_;  // turns a hang-up signal into an event
  int fd_waits_ = 0;     // the number of the wait for a descriptor, in its event
  int stop_pipe_[2] = {-1, -1};
};

bool SdlWindow::open(const Config& cfg, std::string& error, int& status) {
  status = 1;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) {
    status = 2;
    error = "marlo: no display for --window: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  BitmapFont font;
  const std::string font_path = cfg.font.empty() ? default_font_path() : cfg.font;
  if (!load_font(font_path, font, error)) {
    if (cfg.font.empty()) error += " (the window's font comes with the package fonts-pc; or give --font FILE)";
    else status = 2;
    error = "marlo: " + error;
    return false;
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");       // SIGTERM and SIGHUP are the program's own
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a text program, not a game
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // 640 x 400 cells need no graphics card: the software renderer starts
  // faster and keeps the program small (SDL_RENDER_DRIVER chooses another).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "marlo");
  // A desktop's display only: SDL's other drivers would run the program
  // without a window anyone sees (SDL_VIDEODRIVER still chooses another).
  const bool have_x = x && *x, have_wayland = wl && *wl;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, have_x && have_wayland ? "x11,wayland" : have_x ? "x11" : "wayland");
  // A display server that is busy can turn a connection away once; a few
  // more tries over a second tell that from one that is not there.
  bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (int attempt = 0; !video && attempt < 5; ++attempt) {
    SDL_Delay(200);
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!video) {
    status = 2;
    error = "marlo: no display for --window: cannot open";
    if (have_x) error += std::string(" DISPLAY=") + x;
    if (have_wayland) error += std::string(have_x ? " nor" : "") + " WAYLAND_DISPLAY=" + wl;
    if (*SDL_GetError()) error += std::string(" (") + SDL_GetError() + ")";
    return false;
  }
  video_up_ = true;
  user_event_ = SDL_RegisterEvents(1);

  // The first size: the largest whole-number scale that fits the screen.
  SDL_Rect usable{0, 0, picture_width, picture_height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int scale = place_picture(usable.w, usable.h).scale;
  window_ = SDL_CreateWindow("marlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width * scale,
                             picture_height * scale, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer_)
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, picture_width,
                                picture_height);
  if (!window_ || !renderer_ || !canvas_) {
    error = std::string("marlo: the window cannot be made: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, picture_width, picture_height);
  // The icon the desktop shows for the window (_NET_WM_ICON on X).
  std::vector<uint32_t> icon = window_icon_pixels();
  if (SDL_Surface* i = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), icon_size, icon_size, 32, icon_size * 4,
                                                          SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, i);
    SDL_FreeSurface(i);
  }
  SDL_RendererInfo info{};
  partial_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  // Nothing the program reads comes from the mouse: it wakes no one.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_FINGERMOTION})
    SDL_EventState(type, SDL_IGNORE);
  if (!make_atlas(font, error)) return false;

  hangup_install();
  if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    error = std::string("marlo: ") + std::strerror(errno);
    return false;
  }
  watcher_ = std::thread([hup = hangup_fd(), stop = stop_pipe_[0], type = user_event_] {
    pollfd fds[2] = {{hup, POLLIN, 0}, {stop, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    if (fds[0].revents & POLLIN) {
      SDL_Event e{};
      e.type = type;
      e.user.code = code_hangup;
      SDL_PushEvent(&e);
    }
  });
  set_shell_place(ShellPlace{desktop_terminal(), [this](pid_t pid) { return wait_shell(pid); }});

  decoder_.set_kitty(true);
  decoder_.set_stand_ins(true);
  SDL_StartTextInput();
  SDL_ShowWindow(window_);
  return true;
}

bool SdlWindow::make_atlas(const BitmapFont& font, std::string& error) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16 * glyph_width, 16 * glyph_height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = std::string("marlo: ") + SDL_GetError();
    return false;
  }
  SDL_LockSurface(s);
  for (int code = 0; code < 256; ++code)
    for (int y = 0; y < glyph_height; ++y)
      for (int x = 0; x < glyph_width; ++x) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                (code / 16 * glyph_height + y) * s->pitch);
        row[code % 16 * glyph_width + x] = font.pixel(static_cast<uint8_t>(code), x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
      }
  SDL_UnlockSurface(s);
  atlas_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!atlas_) {
    error = std::string("marlo: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlWindow::close() {
  if (stop_pipe_[1] >= 0) {
    char b = 1;
    ssize_t ignored = ::write(stop_pipe_[1], &b, 1);
    (void)ignored;
  }
  if (watcher_.joinable()) watcher_.join();
  for (int& fd : stop_pipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (audio_dev_) SDL_CloseAudioDevice(audio_dev_);
  audio_dev_ = 0;
  if (audio_ == Audio::ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_ = Audio::untried;
  if (atlas_) SDL_DestroyTexture(atlas_);
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  atlas_ = canvas_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_up_) {
    set_shell_place(ShellPlace{});
    hangup_remove();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  video_up_ = false;
}

// --- the picture ----------------------------------------------------------

bool SdlWindow::cursor_visible() const {
  return !((shape_.start & 0x20) || shape_.start > shape_.end);
}

void SdlWindow::present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) {
  std::memcpy(video_, video, video_bytes);
  cur_col_ = std::clamp(cursor_col, 0, screen_cols - 1);
  cur_row_ = std::clamp(cursor_row, 0, screen_rows - 1);
  shape_ = shape;
  changed_ = true;
  // A program busy without waiting for keys (a transfer) still shows its
  // progress; the pictures of one key's answer wait for its last.
  if (steady::now() - std::max(last_frame_, busy_since_) >= frame_gap) flush();
}

void SdlWindow::draw_cell(int col, int row) {
  const int i = 160 * row + 2 * col;
  const uint8_t ch = video_[i], attr = video_[i + 1];
  const SDL_Rect dst{col * glyph_width, row * glyph_height, glyph_width, glyph_height};
  const SDL_Color bg = rgb((attr >> 4) & 0x07), fg = rgb(attr & 0x0F);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, &dst);
  if (!(attr & 0x80) || blink_on_) {
    const SDL_Rect src{ch % 16 * glyph_width, ch / 16 * glyph_height, glyph_width, glyph_height};
    SDL_SetTextureColorMod(atlas_, fg.r, fg.g, fg.b);
    SDL_RenderCopy(renderer_, atlas_, &src, &dst);
  }
  drawn_[i] = ch;
  drawn_[i + 1] = attr;
  if (cursor_visible() && col == cur_col_ && row == cur_row_) {
    // The block fills the cell; the normal cursor is the two lines at its foot.
    const bool block = shape_.end - shape_.start >= 3;
    const int top = block ? 0 : glyph_height - 2;
    const SDL_Rect bar{dst.x, dst.y + top, glyph_width, glyph_height - top};
    SDL_SetRenderDrawColor(renderer_, fg.r, fg.g, fg.b, 255);
    SDL_RenderFillRect(renderer_, &bar);
  }
}

void SdlWindow::flush() {
  if (!changed_ && !expose_) return;
  const int want_cursor = cursor_visible() ? cur_row_ * screen_cols + cur_col_ : -1;
  const bool cursor_moved = want_cursor != drawn_cursor_ || shape_.start != drawn_shape_.start ||
                            shape_.end != drawn_shape_.end;
  // The cells drawn, as the rectangle around them.
  int left = screen_cols, top = screen_rows, right = -1, bottom = -1;
  if (changed_) {
    SDL_SetRenderTarget(renderer_, canvas_);
    any_blink_ = false;
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) {
        const int i = 160 * r + 2 * c, cell = r * screen_cols + c;
        if (video_[i + 1] & 0x80) any_blink_ = true;
        const bool cursor_here = cursor_moved && (cell == want_cursor || cell == drawn_cursor_);
        if (drawn_valid_ && !cursor_here && drawn_[i] == video_[i] && drawn_[i + 1] == video_[i + 1]) continue;
        draw_cell(c, r);
        left = std::min(left, c), right = std::max(right, c);
        top = std::min(top, r), bottom = std::max(bottom, r);
      }
    SDL_SetRenderTarget(renderer_, nullptr);
    drawn_valid_ = true;
    drawn_cursor_ = want_cursor;
    drawn_shape_ = shape_;
    changed_ = false;
    if (any_blink_ && blink_next_ < steady::now()) blink_next_ = steady::now() + blink_half;
  }
  if (right < 0 && !expose_) return;  // the same picture again: the window has it
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Placement p = place_picture(w, h);
  if (expose_ || !partial_) {
    // The whole window: margins and picture.
    const SDL_Rect dst{p.x, p.y, picture_width * p.scale, picture_height * p.scale};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  } else {
    // Only the part that changed is scaled and sent to the display: a
    // large window costs no more than a small one.
    const SDL_Rect src{left * glyph_width, top * glyph_height, (right - left + 1) * glyph_width,
                       (bottom - top + 1) * glyph_height};
    const SDL_Rect dst{p.x + src.x * p.scale, p.y + src.y * p.scale, src.w * p.scale, src.h * p.scale};
    SDL_RenderCopy(renderer_, canvas_, &src, &dst);
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, &dst, 1);
  }
  expose_ = false;
  last_frame_ = steady::now();
}

void SdlWindow::set_title(const std::string& file_name) {
  if (file_name == title_) return;
  title_ = file_name;
  SDL_SetWindowTitle(window_, file_name.empty() ? "marlo" : ("marlo - " + file_name).c_str());
}

// --- keys and events ------------------------------------------------------

void SdlWindow::feed(const std::string& bytes) {
  if (bytes.empty()) return;
  decoder_.feed(bytes);
  KeyEvent ev;
  while (decoder_.next(ev)) {
    // The picture as it was before the information window, for a copy
    // taken while Ctrl is held.
    if (ev.kind == KeyEvent::Kind::shift && (ev.flags & shift_ctrl) && !ctrl_snapshot_) {
      std::memcpy(before_ctrl_, video_, video_bytes);
      ctrl_snapshot_ = true;
    } else if (ev.kind == KeyEvent::Kind::shift && !(ev.flags & shift_ctrl)) {
      ctrl_snapshot_ = false;
    }
    ready_.push_back(ev);
  }
}

void SdlWindow::copy_screen() {
  const std::string text = screen_text_utf8(ctrl_snapshot_ ? before_ctrl_ : video_);
  SDL_SetClipboardText(text.c_str());
}

void SdlWindow::key(const SDL_KeyboardEvent& k) {
  const SDL_Keycode sym = k.keysym.sym;
  const uint16_t mod = k.keysym.mod;
  const int event = k.type == SDL_KEYUP ? 3 : k.repeat ? 2 : 1;
  char32_t text = 0;
  if (k.type == SDL_KEYDOWN) {
    // The text the key typed comes as an event of its own right after it.
    SDL_Event t;
    if (SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && t.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      const std::string typed = t.text.text;
      // Alt or Ctrl with a key is that key (a letter's own scan code), not
      // the text; the right Alt typing a character of its own is AltGr.
      const bool plain = !(mod & (KMOD_CTRL | KMOD_LALT));
      const bool alt_gr = (mod & KMOD_RALT) && !(mod & KMOD_CTRL) && !typed.empty() &&
                          SDL_tolower(static_cast<unsigned char>(typed[0])) != sym;
      size_t at = 0;
      if (!typed.empty() && (plain || alt_gr)) text = next_utf8(typed, at);
    }
    if (sym == SDLK_c && (mod & KMOD_CTRL) && (mod & KMOD_SHIFT) && !(mod & KMOD_ALT)) {
      copy_screen();
      return;
    }
  }
  feed(window_key_bytes(sym, mod, event, text));
}

bool SdlWindow::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!suspended_) key(e.key);
      break;
    case SDL_TEXTINPUT:
      // Text without a key of its own (a compose sequence, an input method).
      if (!suspended_) {
        const std::string_view typed = e.text.text;
        for (size_t i = 0; i < typed.size();)
          if (const char32_t c = next_utf8(typed, i); c >= 0x20 && c != 0x7F) feed(window_key_bytes(c, 0, 1, c));
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          feed("\x1b[O");  // the releases of keys held now will not come
          break;
        case SDL_WINDOWEVENT_CLOSE:
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          expose_ = true;
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      drawn_valid_ = false;
      changed_ = true;
      break;
    case SDL_QUIT:
      return true;
    default:
      if (e.type == user_event_ && e.user.code == code_hangup) return true;
      break;
  }
  return false;
}

int SdlWindow::wait_ms(int timeout_left) const {
  int wait = timeout_left;
  auto until = [&](steady::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - steady::now()).count() + 1;
    const int m = static_cast<int>(std::max<int64_t>(0, ms));
    wait = wait < 0 ? m : std::min(wait, m);
  };
  if (any_blink_) until(blink_next_);
  if (audio_dev_) until(audio_end_);
  return wait;
}

// Blinking and the sound device, at their times.
void SdlWindow::audio_idle() {
  const auto now = steady::now();
  if (any_blink_ && now >= blink_next_) {
    blink_on_ = !blink_on_;
    blink_next_ = now + blink_half;
    for (int i = 1; i < video_bytes; i += 2)
      if (video_[i] & 0x80) drawn_[i] = static_cast<uint8_t>(~video_[i]);  // drawn again
    changed_ = true;
  }
  // The sound device is closed once the beeps are over: an open one keeps a
  // thread busy with silence.
  if (audio_dev_ && now >= audio_end_) {
    if (SDL_GetQueuedAudioSize(audio_dev_) == 0) {
      SDL_CloseAudioDevice(audio_dev_);
      audio_dev_ = 0;
    } else {
      audio_end_ = now + std::chrono::milliseconds(beep_ms);
    }
  }
}

// Turns a descriptor's readiness into an event of the window while it lives.
class FdWatch {
 public:
  FdWatch(int fd, short events, Uint32 type, int number) {
    if (fd < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([fd, events, type, number, stop = stop_[0]] {
      pollfd fds[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
      while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
      }
      if (fds[0].revents == 0) return;
      SDL_Event e{};
      e.type = type;
      e.user.code = code_fd_ready;
      e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(number));
      SDL_PushEvent(&e);
    });
  }
  ~FdWatch() {
    if (!thread_.joinable()) return;
    char b = 1;
    ssize_t ignored = ::write(stop_[1], &b, 1);
    (void)ignored;
    thread_.join();
    for (int fd : stop_) ::close(fd);
  }
  FdWatch(const FdWatch&) = delete;
  FdWatch& operator=(const FdWatch&) = delete;

 private:
  std::thread thread_;
  int stop_[2] = {-1, -1};
};

bool SdlWindow::wait_event(KeyEvent& ev, int timeout_ms, int fd, short events) {
  auto lose = [&] {
    if (!hangup_requested()) hangup_raise();
    lost_ = true;
    ev = KeyEvent{KeyEvent::Kind::hangup, 0, 0, 0};
    return true;
  };
  if (lost_ || hangup_requested()) return lose();
  const bool forever = timeout_ms < 0;
  const auto deadline = steady::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  // An event of an earlier wait's watch is not this one's.
  const int number = ++fd_waits_;
  FdWatch watch(fd, events, user_event_, number);
  bool fd_ready = false;
  auto take = [&](const SDL_Event& e) {
    if (e.type == user_event_ && e.user.code == code_fd_ready)
      fd_ready = fd_ready || reinterpret_cast<intptr_t>(e.user.data1) == number;
    else if (handle(e))
      return false;
    return true;
  };
  for (;;) {
    SDL_Event e;
    // Whatever the display server has already sent is taken first.
    while (SDL_PollEvent(&e))
      if (!take(e)) return lose();
    if (!ready_.empty()) {
      ev = ready_.front();
      ready_.pop_front();
      busy_since_ = steady::now();
      return true;
    }
    audio_idle();
    flush();
    if (fd_ready) return false;
    const auto now = steady::now();
    if (!forever && now >= deadline) return false;
    int left = -1;
    if (!forever) left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    const int wait = wait_ms(left);
    const int got = wait < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, wait);
    if (got && !take(e)) return lose();
    if (hangup_requested()) return lose();
  }
}

// --- the beep -------------------------------------------------------------

// The sound library ALSA reports every failure on stderr (sixteen lines
// when the machine has no sound card) while SDL looks for a sound device.
// A missing sound device is no error for a beep: the library's report goes
// nowhere, set in the copy SDL will use before SDL opens it.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}
void quiet_alsa() {
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded, as SDL keeps it
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_quiet);
}

void SdlWindow::bell() {
  // Without a sound device the beep is silent: a window has no terminal bell.
  if (audio_ == Audio::untried) {
    quiet_alsa();
    audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? Audio::ready : Audio::none;
  }
  if (audio_ != Audio::ready) return;
  if (!audio_dev_) {
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audio_spec_, 0);
    if (!audio_dev_) return;
    SDL_PauseAudioDevice(audio_dev_, 0);
  }
  const int rate = audio_spec_.freq;
  std::vector<int16_t> samples(static_cast<size_t>(rate * (beep_ms + beep_gap_ms) / 1000), 0);
  const int tone = rate * beep_ms / 1000, half = std::max(1, rate / beep_hz / 2);
  for (int i = 0; i < tone; ++i) samples[static_cast<size_t>(i)] = (i / half) % 2 ? -6000 : 6000;
  SDL_QueueAudio(audio_dev_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  const auto queued_ms = static_cast<int64_t>(SDL_GetQueuedAudioSize(audio_dev_)) * 1000 / (rate * 2);
  audio_end_ = steady::now() + std::chrono::milliseconds(queued_ms + 50);
}

// --- the DOS shell --------------------------------------------------------

void SdlWindow::resume() {
  suspended_ = false;
  feed("\x1b[O");  // keys let go in the other window
  expose_ = true;
}

// Waits for the shell's terminal to end while the window goes on showing its
// picture; keys meanwhile are not the program's.
int SdlWindow::wait_shell(pid_t pid) {
  flush();
  int status = 0;
  std::thread waiter([&status, pid, type = user_event_] {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SDL_Event e{};
    e.type = type;
    e.user.code = code_shell_ended;
    SDL_PushEvent(&e);
  });
  for (;;) {
    SDL_Event e;
    if (!SDL_WaitEvent(&e)) continue;
    if (e.type == user_event_ && e.user.code == code_shell_ended) break;
    if (handle(e)) lost_ = true;  // given to the program once the shell has ended
    flush();
  }
  waiter.join();
  return status;
}

}  // namespace

std::unique_ptr<Terminal> open_sdl_window(const Config& cfg, std::string& error, int& status) {
  auto w = std::make_unique<SdlWindow>();
  if (!w->open(cfg, error, status)) return nullptr;
  return w;
}

}  // namespace marlo

// The module's one entry (the rest of it is hidden): the window, owned by the
// caller, or nullptr with error and status as open_window gives them.
extern "C" __attribute__((visibility("default"))) marlo::Terminal* marlo_window_open(const marlo::Config* cfg,
                                                                                   std::string* error,
                                                                                   int* status) {
  return marlo::open_sdl_window(*cfg, *error, *status).release();
}
