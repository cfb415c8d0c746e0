// Screen slots, the drawing primitives and the colour roles.
#include "screen/screen.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "console/console.h"
#include "platform/platform.h"

namespace marlo {

uint8_t color_card = 1;
// In the attribute bytes the high four bits are the background and the low four the foreground.
// These start values match set_mono_colors; set_setup_colors replaces them.
uint8_t attr_back = 0x0F;
// A foreground alone, 0..15; char_dsp adds the background of the field it draws in.
uint8_t attr_hot = 15;
uint8_t attr_input = 0x70;
uint8_t attr_select = 0x70;
uint8_t attr_border = 0x70;
uint8_t attr_menu = 0x0F;
uint8_t attr_msg_red = 0x0F;
uint8_t attr_msg_yel = 0x0F;
uint8_t attr_window = 0x0F;
uint8_t attr_back2 = 0x0F;
uint8_t attr_shadow = 0x00;

namespace {

constexpr int cells = video_bytes / 2;  // 2005: the screen and the 5 cells after it

// A slot owns its buffer from save_scr until it is loaded, cancelled or closed; open and buf are
// set and cleared together.
struct Slot {
  std::unique_ptr<uint8_t[]> buf;
  bool open = false;
};
Slot slots[slot_count];

bool alloc_fails = false;  // set by tests

// The nothrow form returns nullptr instead of throwing, which lets save_scr show its message. The
// bytes are not initialised; save_scr fills them all.
uint8_t* alloc_buf() { return alloc_fails ? nullptr : new (std::nothrow) uint8_t[video_bytes]; }

bool in_range(int slot) { return slot >= 0 && slot < slot_count; }

// Writes the text at the cursor onto the visible screen, as the BIOS's
// teletype output does: characters only, the cursor moving on.
void tty_text(const char* text) {
  int col = cursor_col(), row = cursor_row();
  for (; *text; ++text) {
    // A row is 80 cells of two bytes, the character first, so only even offsets are written and
    // the attributes stay.
    int at = 160 * row + 2 * col;
    if (at >= 0 && at < 2 * cells) video_mem[at] = static_cast<uint8_t>(*text);
    if (++col >= screen_cols) {
      col = 0;
      // On the last row the text wraps to column 0 of the same row; nothing scrolls.
      if (row < screen_rows - 1) ++row;
    }
  }
  cursor_pos(col, row);
}

// The screen-library error: five beeps, the text at the top left, a key.
void report(const char* fmt, int slot, bool by_get_key) {
  char text[64];
  // The format must hold exactly one %d, for the slot number.
  std::snprintf(text, sizeof text, fmt, slot);
  beep(5);
  cursor_pos(0, 0);
  tty_text(text);
  if (by_get_key)
    get_key();
  else
    wait_key();
}

// The slot's buffer for a drawing primitive, or nullptr after reporting
// that the slot is not open.
uint8_t* draw_buf(int slot, const char* fmt) {
  // A save_scr that found no memory leaves its slot closed, so later drawing into it ends in the
  // report below.
  if (in_range(slot) && slots[slot].open && slots[slot].buf) return slots[slot].buf.get();
  report(fmt, slot, true);
  return nullptr;
}

// Cell index of (col, row); cells past the buffer are not drawn.
inline bool cell_ok(int at) { return at >= 0 && at < cells; }
// Columns are not clipped: column 80 of row 0 is cell 80, the first cell of row 1. Long texts
// therefore run on into the next row.
inline int cell_of(int col, int row) { return screen_cols * row + col; }

void put_ch(uint8_t* b, int at, uint8_t ch) {
  if (cell_ok(at)) b[2 * at] = ch;
}
void put_attr(uint8_t* b, int at, uint8_t attr) {
  if (cell_ok(at)) b[2 * at + 1] = attr;
}

// Text bytes up to the end of the view or its first zero byte.
std::string_view upto_zero(std::string_view text) {
  auto z = text.find('\0');
  return z == std::string_view::npos ? text : text.substr(0, z);
}

uint8_t pattern_at(std::string_view pattern, size_t i) {
  return i < pattern.size() ? static_cast<uint8_t>(pattern[i]) : ' ';
}

void draw_line(uint8_t* b, int col, int row, const uint8_t* attr, std::string_view pattern, int count) {
  int at = cell_of(col, row);
  for (int i = 0; i < count; ++i, ++at) {
    // The pattern gives the left end, the middle and the right end. A count of 1 draws the left
    // end only, 2 draws both ends without a middle, and 0 or less draws nothing.
    size_t part = i == 0 ? 0 : (i == count - 1 ? 2 : 1);
    put_ch(b, at, pattern_at(pattern, part));
    if (attr) put_attr(b, at, *attr);
  }
}

}  // namespace

// Opens the slot with a copy of the visible screen. The drawing primitives change only that copy,
// which stays unseen until load_scr shows it and closes the slot; cancel_scr drops it instead.
void save_scr(int slot) {
  if (!in_range(slot)) return;
  if (slots[slot].open) {
    report(" Screen Error (save_scr(%d)) !!", slot, false);
    // Loading puts the older picture on the screen and closes the slot, so the copy taken below is
    // of that picture.
    load_scr(slot);
  }
  cursor_hide();
  uint8_t* b = alloc_buf();
  if (!b) {
    tty_text("No memory to save screen.");
    wait_key();
    return;
  }
  std::memcpy(b, video_mem, video_bytes);
  slots[slot].buf.reset(b);
  slots[slot].open = true;
}

void load_scr(int slot) {
  if (!in_range(slot)) return;
  if (!slots[slot].open) {
    report(" Screen Error (load_scr(%d)) !!", slot, false);
    return;
  }
  std::memcpy(video_mem, slots[slot].buf.get(), video_bytes);
  // The slot is closed after one load, so further drawing needs a new save_scr.
  slots[slot].buf.reset();
  slots[slot].open = false;
  cursor_hide();  // and show the new picture
}

// Drops the drawn picture and leaves the visible screen as it was. A slot that is already closed
// is reported.
void cancel_scr(int slot) {
  if (!in_range(slot)) return;
  if (!slots[slot].open) report(" Screen Error (cancel_scr(%d)) !!", slot, false);
  slots[slot].buf.reset();
  slots[slot].open = false;
}

// The opposite check to cancel_scr: the slot should be closed by now, and one still open is
// reported before its buffer is freed.
void close_scr(int slot) {
  if (!in_range(slot)) return;
  if (slots[slot].open) report(" Screen Error (NOT cansel_scr(%d)) !!", slot, false);
  slots[slot].buf.reset();
  slots[slot].open = false;
}

bool slot_open(int slot) { return in_range(slot) && slots[slot].open; }

// Gives nullptr without a report. The slot keeps ownership, so the pointer is good only until the
// slot closes.
uint8_t* slot_buf(int slot) { return slot_open(slot) ? slots[slot].buf.get() : nullptr; }

// Moves characters only; attributes stay in place. Column right is excluded but row bottom is
// included: with rows 5..8, 6 goes to 5, 7 to 6 and 8 to 7, while row 8 keeps its old text for the
// caller to overwrite.
void scroll_up(int slot, int left, int top, int right, int bottom) {
  uint8_t* b = draw_buf(slot, " Screen Error (scroll_up(%d)) !!");
  if (!b) return;
  for (int r = top; r < bottom; ++r)
    for (int c = left; c < right; ++c) {
      int to = cell_of(c, r), from = cell_of(c, r + 1);
      if (cell_ok(to) && cell_ok(from)) b[2 * to] = b[2 * from];
    }
}

void scroll_dn(int slot, int left, int top, int right, int bottom) {
  uint8_t* b = draw_buf(slot, " Screen Error (scroll_dn(%d)) !!");
  if (!b) return;
  // Runs from the bottom up so that each row is read before it is overwritten; from the top down,
  // the top row would be copied into every row below it. Row top keeps its text.
  for (int r = bottom; r > top; --r)
    for (int c = left; c < right; ++c) {
      int to = cell_of(c, r), from = cell_of(c, r - 1);
      if (cell_ok(to) && cell_ok(from)) b[2 * to] = b[2 * from];
    }
}

void scroll_color(int slot) {
  uint8_t* b = draw_buf(slot, " Init Screen Error (scroll_color(%d)) !!");
  if (!b) return;
  for (int at = 0; at < cells; ++at) {
    b[2 * at] = 0;
    b[2 * at + 1] = attr_back;
  }
}

void scroll_color2(int slot) {
  uint8_t* b = draw_buf(slot, " Screen Error (scroll_color2(%d)) !!");
  if (!b) return;
  // Recolours rows 1 to 23 only; rows 0 and 24 and all characters are left alone.
  for (int at = cell_of(0, 1); at < cell_of(0, 24); ++at) b[2 * at + 1] = attr_back;
}

void char_dsp(int slot, int col, int row, uint8_t attr, uint8_t ch) {
  uint8_t* b = draw_buf(slot, " Screen Error (char_dsp(%d)) !!");
  if (!b) return;
  uint8_t back = attr & 0xF0;
  uint8_t fore = attr_hot;
  // A hot letter in the field's own foreground would not stand out.
  if ((attr_hot & 0x0F) == (attr & 0x0F)) fore = back == 0x20 ? 1 : 2;
  int at = cell_of(col, row);
  put_ch(b, at, ch);
  put_attr(b, at, static_cast<uint8_t>(back + fore));
}

void string_dsp(int slot, int col, int row, std::string_view text) {
  uint8_t* b = draw_buf(slot, " Screen Error (string_dsp(%d)) !!");
  if (!b) return;
  int at = cell_of(col, row);
  for (char c : upto_zero(text)) put_ch(b, at++, static_cast<uint8_t>(c));
}

void color(int slot, int col, int row, uint8_t attr, int count) {
  uint8_t* b = draw_buf(slot, " Screen Error (color(%d)) !!");
  if (!b) return;
  int at = cell_of(col, row);
  for (int i = 0; i < count; ++i) put_attr(b, at++, attr);
}

void shadow_dsp(int slot, int col, int row, int count) {
  uint8_t* b = draw_buf(slot, " Screen Error (shadow_dsp(%d)) !!");
  if (!b) return;
  int at = cell_of(col, row);
  for (int i = 0; i < count; ++i) put_attr(b, at++, attr_shadow);
}

// Runs downwards from (col, row), where shadow_dsp runs to the right. The characters under the
// shadow remain.
void shadow_row(int slot, int col, int row, int count) {
  uint8_t* b = draw_buf(slot, " Screen Error (shadow_row(%d)) !!");
  if (!b) return;
  for (int i = 0; i < count; ++i) put_attr(b, cell_of(col, row + i), attr_shadow);
}

void color_dsp(int slot, int col, int row, uint8_t attr, std::string_view text) {
  uint8_t* b = draw_buf(slot, " Screen Error (color_dsp(%d)) !!");
  if (!b) return;
  int at = cell_of(col, row);
  for (char c : upto_zero(text)) {
    put_ch(b, at, static_cast<uint8_t>(c));
    put_attr(b, at++, attr);
  }
}

void color_line(int slot, int col, int row, uint8_t attr, std::string_view pattern, int count) {
  uint8_t* b = draw_buf(slot, " Screen Error (color_line(%d)) !!");
  if (!b) return;
  draw_line(b, col, row, &attr, pattern, count);
}

void string_line(int slot, int col, int row, std::string_view pattern, int count) {
  uint8_t* b = draw_buf(slot, " Screen Error (string_line(%d)) !!");
  if (!b) return;
  draw_line(b, col, row, nullptr, pattern, count);
}

void frame(int slot) {
  uint8_t* b = draw_buf(slot, " Screen Error (frame(%d)) !!");
  if (!b) return;
  draw_line(b, 0, 0, nullptr, "\xC9\xCD\xBB", screen_cols);
  // The blank in the middle of the pattern wipes the text inside the frame, so the frame must be
  // drawn before its contents. Attributes are kept.
  for (int r = 1; r < screen_rows - 1; ++r) draw_line(b, 0, r, nullptr, "\xBA \xBA", screen_cols);
  draw_line(b, 0, screen_rows - 1, nullptr, "\xC8\xCD\xBC", screen_cols);
}

void clear_screen() {
  // Slot 0 is borrowed for the blank picture and must be free, otherwise save_scr reports it. If
  // there is no memory, the screen is left uncleared.
  save_scr(0);
  uint8_t* b = slot_buf(0);
  if (!b) return;
  for (int at = 0; at < cells; ++at) {
    b[2 * at] = 0;
    b[2 * at + 1] = 0x07;
  }
  load_scr(0);
}

// Writes straight to the visible screen without a slot, so it has to call screen_present itself.
// Attributes are unchanged.
void video_text(int col, int row, std::string_view text) {
  int at = cell_of(col, row);
  for (char c : upto_zero(text)) put_ch(video_mem, at++, static_cast<uint8_t>(c));
  screen_present();
}

void video_fill(int col, int row, uint8_t ch, int count) {
  int at = cell_of(col, row);
  for (int i = 0; i < count; ++i) put_ch(video_mem, at++, ch);
  screen_present();
}

// Without a terminal the card counts as monochrome.
void detect_video() { color_card = sys().term && sys().term->has_color() ? 1 : 0; }

void set_mono_colors() {
  attr_back = 0x0F;
  attr_hot = 15;
  attr_input = 0x70;
  attr_select = 0x70;
  attr_border = 0x70;
  attr_menu = 0x0F;
  attr_msg_red = 0x0F;
  attr_msg_yel = 0x0F;
  attr_window = 0x0F;
  attr_back2 = 0x0F;
  attr_shadow = 0x00;
}

void set_setup_colors(const uint8_t c[7]) {
  // The mask keeps a background to 0..7, leaving the top attribute bit clear: background 1 with
  // foreground 15 gives 1 * 16 + 15 = 0x1F.
  auto on = [&](int i, int fore) { return static_cast<uint8_t>((c[i] & 0x07) * 16 + fore); };
  attr_hot = 14;
  attr_back = on(0, 15);
  attr_input = on(1, 15);
  attr_select = on(2, 15);
  attr_border = on(3, 15);
  attr_menu = on(4, 15);
  // Both message attributes share background c[5] and differ only in the foreground.
  attr_msg_red = on(5, 12);
  attr_msg_yel = on(5, 14);
  attr_window = on(6, 15);
  attr_back2 = attr_back;
  attr_shadow = 1;
}

// Frees open slots without a report and restores the start values of the colours and the test
// switch; the visible screen is not touched.
void screen_reset() {
  for (Slot& s : slots) {
    s.buf.reset();
    s.open = false;
  }
  set_mono_colors();
  color_card = 1;
  alloc_fails = false;
}

// While on, save_scr takes its no-memory path; screen_reset also switches this off.
void screen_alloc_fail(bool on) { alloc_fails = on; }

}  // namespace marlo
