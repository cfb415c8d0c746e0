#pragma once
// The program's only view of the machine it runs on. Everything above
// src/platform talks to the screen, the keyboard, the clock and the other
// devices through these interfaces; the terminal back end and the headless
// back end for tests implement them.
#include <cstdint>

namespace marlo {

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;
// 2000 cells of the screen plus the 5 cells that follow them in video memory,
// 2 bytes a cell: character (code page 437), then attribute.
constexpr int video_bytes = 4010;

// The text video memory. Cell (c, r) is at byte 160 * r + 2 * c.
extern uint8_t video_mem[video_bytes];

// BIOS shift flag bits.
constexpr uint8_t shift_right = 0x01;
constexpr uint8_t shift_left = 0x02;
constexpr uint8_t shift_ctrl = 0x04;
constexpr uint8_t shift_alt = 0x08;

// One thing that happened on the keyboard, in the BIOS's terms: a keystroke
// (scan code and character byte, as INT 16h function 00h gives them) or a
// change of the shift flags (as INT 16h function 02h would read them after it).
// A hangup event says that the terminal is gone (hang-up, SIGTERM, its input
// ended): no key will come again.
struct KeyEvent {
  enum class Kind : uint8_t { stroke, shift, hangup };
  Kind kind = Kind::stroke;
  uint8_t scan = 0;
  uint8_t ch = 0;
  uint8_t flags = 0;  // shift: the flags now in force
  // It came while the picture could not be seen (a window too small for
  // it): a keystroke is thrown away, a shift key changes the flags but
  // makes no tap of its own.
  bool unseen = false;
};

// Cursor shape as start and end scan line; start 0x0F with end 0x00 hides it.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
};

// The screen and the keyboard.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Show the video memory and the cursor. Sends only what changed.
  virtual void present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) = 0;
  // Waits up to timeout_ms (negative: forever) for the next keyboard event.
  // Returns false on time-out. Never spins.
  virtual bool next_event(KeyEvent& ev, int timeout_ms) = 0;
  // Waits, as long as it takes, for the next keyboard event or for fd to be
  // ready for the poll(2) events given, whichever comes first (a job the
  // program runs in the background, such as a printer command). True with
  // ev filled for a keyboard event, false when fd is ready. Never spins.
  virtual bool next_event_or_ready(KeyEvent& ev, int fd, short events) = 0;
  // The shape the cursor had before the program started.
  virtual CursorShape initial_cursor() = 0;
  // Sound the bell once; repeated calls are spaced so each one is heard.
  virtual void bell() = 0;
  // True when the display shows colours (the colour adapter).
  virtual bool has_color() = 0;
  // Give the terminal back in its normal mode (DOS shell), and take it again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Clear the terminal in its normal mode ("cls").
  virtual void clear_normal() = 0;
};

// A monotonic clock in milliseconds; tests put a fake one in its place.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t now_ms() = 0;
};

// 18.2 ticks a second, counted from the clock's epoch.
inline uint32_t ms_to_ticks(uint64_t ms) { return static_cast<uint32_t>(ms * 182 / 10000); }

// The machine in use. Start-up (or a test) fills it before anything runs.
struct Services {
  Terminal* term = nullptr;
  Clock* clock = nullptr;
};
Services& sys();

}  // namespace marlo
