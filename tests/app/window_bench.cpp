// The window back end as a user meets it (not a test): the real program on
// the real window, a Full 160ch set with every channel programmed, on the
// display in $DISPLAY (for example under xvfb-run), with SDL's software
// renderer.
// - key to frame: from a key event in the window's queue until the picture
//   that answers it is presented, Down through all 160 channels (F7 to the
//   next group);
// - CPU while the program waits on the channel screen for 10 s;
// - resident memory.
//   window_bench
#include <sys/resource.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/screen/window.h"
#include "platform/terminal.h"
#include "radio/radio.h"
#include "screen/screen.h"

namespace {

using namespace marlo;
namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

double cpu_ms() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

std::string status_line(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line;
  return key;
}

// The window as the program sees it, noting when each picture that answers a
// key has been presented: the window presents what changed when the
// program next waits, which a wait of no time does at once.
class Timed : public Terminal {
 public:
  explicit Timed(Terminal& inner) : inner_(inner) {}
  void present(const uint8_t* v, int c, int r, CursorShape s) override { inner_.present(v, c, r, s); }
  bool next_event(KeyEvent& ev, int timeout_ms) override {
    if (inner_.next_event(ev, 0)) return true;
    {
      std::lock_guard<std::mutex> l(m_);
      idle_at_ = steady::now();
      ++idles_;
    }
    cv_.notify_all();
    return inner_.next_event(ev, timeout_ms);
  }
  bool next_event_or_ready(KeyEvent& ev, int fd, short events) override {
    return inner_.next_event_or_ready(ev, fd, events);
  }
  CursorShape initial_cursor() override { return inner_.initial_cursor(); }
  void bell() override { inner_.bell(); }
  bool has_color() override { return inner_.has_color(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  void clear_normal() override { inner_.clear_normal(); }
  void set_title(const std::string& t) override { inner_.set_title(t); }

  // Waits until the program waits with its picture presented after `after`
  // idles; the time then.
  steady::time_point wait_idle(int after) {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return idles_ > after; });
    return idle_at_;
  }
  int idles() {
    std::lock_guard<std::mutex> l(m_);
    return idles_;
  }

 private:
  Terminal& inner_;
  std::mutex m_;
  std::condition_variable cv_;
  steady::time_point idle_at_{};
  int idles_ = 0;
};

// Every channel of a Full 160ch set programmed, with tones and a name.
void program_full_160() {
  edit.model_type = MODEL_FULL_160;
  build_model_code();
  for (int ch = 0; ch < 160; ++ch) {
    Channel& c = edit.channel[ch];
    c.rx_word = static_cast<uint16_t>(31250 + ch), c.tx_word = static_cast<uint16_t>(36800 + ch);
    c.tone_decode = 0xC29E, c.tone_encode = 0xEC81, c.scan_del = 0;
    set_field(c.channel_name, "CHANNEL NAME");
  }
}

void push_key(SDL_Keycode sym, uint16_t mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// A key pressed and released: the time from its press until the program
// waits again with its answer presented.
double key_ms(Timed& t, SDL_Keycode sym, uint16_t mod = 0) {
  const int before = t.idles();
  const auto pressed = steady::now();
  push_key(sym, mod, true);
  push_key(sym, mod, false);
  return std::chrono::duration<double, std::milli>(t.wait_idle(before) - pressed).count();
}

// A key whose answer is not measured, then time for the program to settle
// (a tap of Alt is two events, each answered).
void key_settled(Timed& t, SDL_Keycode sym) {
  key_ms(t, sym);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "window_bench: needs a display (run it under xvfb-run)\n");
    return 2;
  }
  char tmpl[] = "/tmp/marlo-winbench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  fs::current_path(dir);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fs::create_directories(dir / "A" / "MARLO" / "DATA");
  drives_set({{'A', (dir / "A").string()}});
  config().window = true;
  std::string error;
  int status = 0;
  auto window = open_sdl_window(config(), error, status);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return status;
  }
  Timed timed(*window);
  RealClock clock;
  sys().term = &timed;
  sys().clock = &clock;

  std::thread user([&] {
    timed.wait_idle(0);  // the title screen
    key_settled(timed, SDLK_RETURN);
    key_settled(timed, SDLK_LALT);  // the menu bar; the set is filled meanwhile
    program_full_160();
    key_settled(timed, SDLK_LALT);  // closed: the channel screen of the full set
    std::vector<double> ms;
    for (int pass = 0; pass < 5; ++pass) {
      ms.push_back(key_ms(timed, SDLK_HOME));
      for (int g = 0; g < 10; ++g) {
        for (int r = 0; r < 15; ++r) ms.push_back(key_ms(timed, SDLK_DOWN));
        ms.push_back(key_ms(timed, SDLK_F7));
      }
    }
    std::string row;
    for (int c = 0; c < 60; ++c) row.push_back(static_cast<char>(video_mem[160 * 9 + 2 * c]));
    std::printf("  row 9 of the last group: %s\n", row.c_str());
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("Full 160ch, Down through 160 channels, key to presented frame (%zu keys):\n", ms.size());
    std::printf("  median %.3f ms, mean %.3f ms, 99th %.3f ms, most %.3f ms\n", ms[ms.size() / 2], sum / ms.size(),
                ms[ms.size() * 99 / 100], ms.back());

    const double before = cpu_ms();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::printf("CPU while waiting on the channel screen for 10 s: %.1f ms\n", cpu_ms() - before);
    std::printf("%s\n%s\n", status_line("VmRSS").c_str(), status_line("VmHWM").c_str());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  app_main({});
  user.join();
  sys() = Services{};
  window.reset();
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
