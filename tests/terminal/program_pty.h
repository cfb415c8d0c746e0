#pragma once
// The whole program on the real terminal back end, in a child process on a
// pseudo-terminal, and every byte it writes fed to libvterm in the test.
//
// Between the program and the back end sits a tee that keeps each picture
// the program presents. Each time the program is about to wait for a key
// with nothing left to read and its picture sent, the tee stores that
// picture in memory shared with the test and writes a mark after it (an OSC
// string the emulator ignores, "\e]7777;N\a"). The test feeds the emulator
// the bytes up to a mark and compares it with the picture stored under it:
// a point where both sides are known to agree, with no timing involved.
#include <sys/mman.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/platform.h"
#include "platform/pty_child.h"
#include "platform/terminal.h"
#include "radio/radio.h"
#include "screen/screen.h"

namespace marlo::test {

struct Snapshot {
  uint8_t video[video_bytes];
  int col, row;
  CursorShape shape;
};

constexpr int snapshot_ring = 256;

// Memory shared by the test and the child.
struct Shared {
  Snapshot snaps[snapshot_ring];  // by mark number
  std::atomic<int> ready{0};      // the child has its terminal
};

inline Shared* map_shared() {
  void* p = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) std::abort();
  return new (p) Shared;
}

class Tee : public Terminal {
 public:
  Tee(Terminal& real, Shared& sh) : real_(real), sh_(sh) {}
  void present(const uint8_t* video, int col, int row, CursorShape shape) override {
    std::memcpy(last_.video, video, video_bytes);
    last_.col = col < 0 ? 0 : col >= screen_cols ? screen_cols - 1 : col;
    last_.row = row < 0 ? 0 : row >= screen_rows ? screen_rows - 1 : row;
    last_.shape = shape;
    real_.present(video, col, row, shape);
  }
  bool next_event(KeyEvent& ev, int timeout_ms) override {
    if (timeout_ms != 0) {
      if (real_.next_event(ev, 0)) return true;
      mark();
    }
    return real_.next_event(ev, timeout_ms);
  }
  bool next_event_or_ready(KeyEvent& ev, int fd, short events) override {
    return real_.next_event_or_ready(ev, fd, events);
  }
  CursorShape initial_cursor() override { return real_.initial_cursor(); }
  void bell() override { real_.bell(); }
  bool has_color() override { return real_.has_color(); }
  void suspend() override { real_.suspend(); }
  void resume() override { real_.resume(); }
  void clear_normal() override { real_.clear_normal(); }

 private:
  void mark() {
    ++seq_;
    sh_.snaps[seq_ % snapshot_ring] = last_;
    std::string m = "\x1b]7777;" + std::to_string(seq_) + "\a";
    ssize_t w = ::write(STDOUT_FILENO, m.data(), m.size());
    (void)w;
  }

  Terminal& real_;
  Shared& sh_;
  Snapshot last_{};
  uint64_t seq_ = 0;
};

// In the child: the program from its title screen on, started again each
// time it ends, with drive A: and C: in dir, the printer a file, the ports
// devices that do not exist and a shell that ends at once.
[[noreturn]] inline void run_program(Shared& sh, const std::filesystem::path& dir, const Config& base = Config{}) {
  namespace fs = std::filesystem;
  fs::current_path(dir);
  fs::create_directories(dir / "A" / "MARLO" / "DATA");
  fs::create_directories(dir / "C");
  std::error_code ec;
  fs::copy_file(fs::path(MARLO_SOURCE_DIR) / "data" / "MARLO.HLP", dir / "A" / "MARLO" / "MARLO.HLP", ec);
  config() = base;
  config().drives = {{'A', (dir / "A").string()}, {'C', (dir / "C").string()}};
  config().printer = (dir / "printer.txt").string();
  if (base.com1 == Config{}.com1) config().com1 = (dir / "no-com1").string();
  config().com2 = (dir / "no-com2").string();
  drives_set(config().drives);
  ::setenv("SHELL", "/bin/true", 1);
  std::string error;
  auto real = open_terminal(config(), error);
  if (!real) ::_exit(3);
  Tee tee(*real, sh);
  RealClock clock;
  sys().term = &tee;
  sys().clock = &clock;
  sh.ready = 1;
  for (;;) {
    console_reset();
    screen_reset();
    app_main({});
  }
}

// A Basic 32ch set with every channel programmed, saved as
// A:\MARLO\DATA\MARLO.B34 below dir, for File Load.
inline void write_programmed_basic_set(const std::filesystem::path& dir) {
  EditData set;
  load_radio_defaults(set);
  for (int ch = 0; ch < 32; ++ch) {
    freq_to_word(ch, FreqSide::receive, 460.0 + ch * 0.025, set);
    freq_to_word(ch, FreqSide::transmit, 465.0 + ch * 0.025, set);
    set.channel[ch].scan_del = 0;
  }
  update_channel_bookkeeping(set);
  MemImage img{};
  encode_image(set, img);
  std::filesystem::create_directories(dir / "A" / "MARLO" / "DATA");
  std::ofstream(dir / "A" / "MARLO" / "DATA" / "MARLO.B34", std::ios::binary)
      .write(reinterpret_cast<const char*>(img.data()), image_used_size(set.model_type));
}

// The keys that load MARLO.B34 from the title screen on (File Load, the
// drive and path, the file picked, its name confirmed, the menu closed),
// each with what it brings on the screen ("!": what it takes away).
inline const char* const load_basic_set_keys[][2] = {{"\r", "Alt:Goto Menu"},           {"\x1b[24~", "Delete"},
                                                     {"l", "Setup Drive & Path"},      {"\r", "Directory"},
                                                     {"\r", "Load File Name"},        {"\r", "!Load File Name"},
                                                     {"\x1b", "460.00000"}};

// The test's side: the child's output up to each mark fed to an emulator of
// its own (with or without UTF-8), the cursor's visibility followed.
class MarkedScreen {
 public:
  MarkedScreen(int rows, int cols, bool utf8) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<MarkedScreen*>(self)->visible_ = val->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~MarkedScreen() { vterm_free(vt_); }
  MarkedScreen(const MarkedScreen&) = delete;
  MarkedScreen& operator=(const MarkedScreen&) = delete;

  // Waits (reading the child's output, at most timeout_ms) until a mark
  // beyond `after` has come, feeds the emulator up to the last mark there
  // is and returns its number; 0 when none came. bytes: how many bytes of
  // the program's came before it since the previous mark.
  uint64_t next_mark(PtyChild& child, uint64_t after, size_t& bytes, int timeout_ms = 30000) {
    uint64_t got = 0;
    size_t end = 0;
    auto scan = [&] {
      const std::string& out = child.output();
      for (size_t at = out.find("\x1b]7777;", fed_); at != std::string::npos; at = out.find("\x1b]7777;", at + 1)) {
        size_t bel = out.find('\a', at);
        if (bel == std::string::npos) break;
        uint64_t n = std::strtoull(out.c_str() + at + 7, nullptr, 10);
        if (n > after) got = n, end = bel + 1;
      }
      return got != 0;
    };
    if (!child.pump_until(scan, timeout_ms)) return 0;
    const std::string& out = child.output();
    bytes = 0;
    // The marks are the test's own: not counted.
    for (size_t at = fed_; at < end;) {
      size_t m = out.find("\x1b]7777;", at);
      if (m == std::string::npos || m >= end) m = end;
      bytes += m - at;
      at = m < end ? out.find('\a', m) + 1 : end;
    }
    vterm_input_write(vt_, out.data() + fed_, end - fed_);
    fed_ = end;
    return got;
  }

  VTermScreenCell cell(int row, int col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }
  VTermPos cursor() {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  bool cursor_visible() const { return visible_; }
  void resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool visible_ = true;
  size_t fed_ = 0;
};

}  // namespace marlo::test
