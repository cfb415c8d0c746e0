// Cursor, bell, printer status, the input buffer's length and the tick counter.
#include "console/console.h"
#include "platform/platform.h"
#include "platform/printer/printer.h"

namespace marlo {

// Holds the cursor's place and shape, the field editor's input buffer and the tick counter.
// Changes to the cursor end in screen_present, which hands the terminal the video memory and
// cursor together. Nothing increments the counter: while hooked it is the clock minus a base,
// otherwise a frozen value.
void keys_reset();

char input_buf[input_size] = {};
std::string (*title_hook)() = nullptr;
TickCount tick_count;

namespace {

constexpr CursorShape hidden_shape{0x0F, 0x00};
constexpr CursorShape block_shape{0x00, 0x07};

struct Cursor {
  int col = 0, row = 0;
  bool known = false;  // false until the shape was first set or read
  CursorShape shape{};
  CursorShape kept{6, 7};
};
Cursor cur;

CursorShape shape_now() {
  // Without a terminal known stays false, so a later call can still ask for the real shape.
  if (!cur.known && sys().term) {
    cur.shape = sys().term->initial_cursor();
    cur.known = true;
  }
  return cur.shape;
}

void set_shape(CursorShape s) {
  cur.shape = s;
  cur.known = true;
  screen_present();
}

struct Ticks {
  bool hooked = false;
  uint32_t base = 0;     // clock ticks at which the counter was 0
  uint16_t frozen = 0;   // the value while the hook is off
};
Ticks ticks;

uint32_t clock_ticks() { return sys().clock ? ms_to_ticks(sys().clock->now_ms()) : 0; }

}  // namespace

void screen_present() {
  if (!sys().term) return;
  if (title_hook) sys().term->set_title(title_hook());
  sys().term->present(video_mem, cur.col, cur.row, shape_now());
}

void cursor_save() { cur.kept = shape_now(); }
void cursor_restore() { set_shape(cur.kept); }
void cursor_block() { set_shape(block_shape); }
void cursor_hide() { set_shape(hidden_shape); }

void cursor_pos(int col, int row) {
  cur.col = col;
  cur.row = row;
  screen_present();
}
int cursor_col() { return cur.col; }
int cursor_row() { return cur.row; }

void beep(int count) {
  for (int i = 0; i < count; ++i)
    if (sys().term) sys().term->bell();
}

int printer_ready() { return platform_printer_ready() == 1 ? 1 : -1; }

int input_length() {
  int n = 0;
  while (n < input_size && input_buf[n] != 0) ++n;
  return n;
}

TickCount::operator uint16_t() const {
  if (!ticks.hooked) return ticks.frozen;
  return static_cast<uint16_t>(clock_ticks() - ticks.base);
}

TickCount& TickCount::operator=(uint16_t v) {
  ticks.frozen = v;
  // The base is set back by v: at clock 1000 with v = 5 it becomes 995, and a read at once gives
  // 5. Both fields are stored because a read uses frozen while unhooked.
  ticks.base = clock_ticks() - v;
  return *this;
}

void timer_hook() {
  ticks.base = clock_ticks() - ticks.frozen;
  ticks.hooked = true;
}

void timer_unhook() {
  // Must come before hooked is cleared, or the read would return the old frozen value instead of
  // the running count.
  ticks.frozen = tick_count;
  ticks.hooked = false;
}

void console_reset() {
  keys_reset();
  cur = Cursor{};
  ticks = Ticks{};
  for (char& c : input_buf) c = 0;
}

}  // namespace marlo
