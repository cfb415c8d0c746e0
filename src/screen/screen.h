#pragma once
// Screen slots and drawing primitives. A picture is composed off-screen in a
// numbered slot (a copy of the 80 x 25 screen, characters and attributes) and
// shown in one step; showing or cancelling a slot releases it.
//
// Arguments: slot 0..99, column 0..79, row 0..24, attr a full attribute byte,
// count 0..255. Texts are code page 437 bytes and end at the string's end or
// at its first zero byte.
#include <cstdint>
#include <string_view>

namespace marlo {

constexpr int slot_count = 100;

// Open the slot with a copy of the visible screen.
void save_scr(int slot);
// Show the slot (the whole picture at once), then release it.
void load_scr(int slot);
// Release the slot without showing it.
void cancel_scr(int slot);
// Shutdown check: report the slot if it is still open, then release it.
void close_scr(int slot);
// True while the slot is open.
bool slot_open(int slot);
// The slot's 4010 bytes while it is open, else nullptr.
uint8_t* slot_buf(int slot);

// Characters move up (scroll_up) or down (scroll_dn) by one row inside
// columns left..right-1, rows top..bottom; attributes stay.
void scroll_up(int slot, int left, int top, int right, int bottom);
void scroll_dn(int slot, int left, int top, int right, int bottom);
// Every cell of the slot, the 5 after the screen too: character 0, attr_back.
void scroll_color(int slot);
// Rows 1 to 23 take attr_back; characters stay.
void scroll_color2(int slot);

// One hot letter: the background of attr with attr_hot as foreground (blue or
// green where attr_hot would not stand out).
void char_dsp(int slot, int col, int row, uint8_t attr, uint8_t ch);
// Characters only, to the right from (col, row).
void string_dsp(int slot, int col, int row, std::string_view text);
// The attribute on count cells to the right; characters stay.
void color(int slot, int col, int row, uint8_t attr, int count);
// attr_shadow on count cells to the right (shadow_dsp) or downward (shadow_row).
void shadow_dsp(int slot, int col, int row, int count);
void shadow_row(int slot, int col, int row, int count);
// Characters, each with the attribute.
void color_dsp(int slot, int col, int row, uint8_t attr, std::string_view text);
// count cells: pattern[0], count - 2 times pattern[1], pattern[2]; with the
// attribute (color_line) or characters only (string_line).
void color_line(int slot, int col, int row, uint8_t attr, std::string_view pattern, int count);
void string_line(int slot, int col, int row, std::string_view pattern, int count);
// The double-line frame around the whole screen, characters only.
void frame(int slot);

// A blank screen (character 0, attribute 07h), shown.
void clear_screen();

// Straight into the visible screen, no slot (the transfer progress window).
void video_text(int col, int row, std::string_view text);
void video_fill(int col, int row, uint8_t ch, int count);

// 1 on a colour display, 0 on a monochrome one; set by detect_video.
extern uint8_t color_card;
void detect_video();

// Colour roles.
extern uint8_t attr_back;     // screen background, field text
extern uint8_t attr_hot;      // foreground of hot letters
extern uint8_t attr_input;    // a field while it is typed
extern uint8_t attr_select;   // the selected item or field
extern uint8_t attr_border;   // menu bar line and key-help line
extern uint8_t attr_menu;     // pull-down menus
extern uint8_t attr_msg_red;  // error boxes
extern uint8_t attr_msg_yel;  // warning boxes
extern uint8_t attr_window;   // dialogs
extern uint8_t attr_back2;    // the help viewer's frame
extern uint8_t attr_shadow;   // written by the shadow primitives

void set_mono_colors();
// From the seven setup colours c0..c6 (each 0..7) of the Display color dialog.
void set_setup_colors(const uint8_t c[7]);

// For tests: every slot released, monochrome roles, color_card 1.
void screen_reset();
// For tests: while on, opening a slot finds no memory.
void screen_alloc_fail(bool on);

}  // namespace marlo
