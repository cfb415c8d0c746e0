#pragma once
// The key reader and the small console services: the program's key codes,
// the key state every screen reads, the cursor, the bell, the printer status
// and the 18.2 Hz tick counter.
#include <cstdint>

namespace marlo {

// Program key codes: the only values get_key puts into key_code.
constexpr int16_t KEY_ESC = 0;
constexpr int16_t KEY_F1 = 1;
constexpr int16_t KEY_SPACE = 2;  // the Space bar, and F2
constexpr int16_t KEY_F2 = 2;     // same code as KEY_SPACE
constexpr int16_t KEY_F3 = 3;
constexpr int16_t KEY_F4 = 4;
constexpr int16_t KEY_F5 = 5;
constexpr int16_t KEY_F6 = 6;
constexpr int16_t KEY_F7 = 7;
constexpr int16_t KEY_F8 = 8;
constexpr int16_t KEY_F9 = 9;
constexpr int16_t KEY_F10 = 10;
constexpr int16_t KEY_S_F1 = -11;
constexpr int16_t KEY_S_F2 = 12;  // positive, unlike the other shifted keys
constexpr int16_t KEY_S_F3 = -13;
constexpr int16_t KEY_S_F4 = -14;
constexpr int16_t KEY_S_F5 = -15;
constexpr int16_t KEY_S_F6 = -16;
constexpr int16_t KEY_S_F7 = -17;
constexpr int16_t KEY_S_F8 = -18;
constexpr int16_t KEY_S_F9 = -19;
constexpr int16_t KEY_S_F10 = -20;
constexpr int16_t KEY_C_F1 = -21;
constexpr int16_t KEY_C_F2 = -22;
constexpr int16_t KEY_C_F3 = -23;
constexpr int16_t KEY_C_F4 = -24;
constexpr int16_t KEY_C_F5 = -25;
constexpr int16_t KEY_C_F6 = -26;
constexpr int16_t KEY_C_F7 = -27;
constexpr int16_t KEY_C_F8 = -28;
constexpr int16_t KEY_C_F9 = -29;
constexpr int16_t KEY_C_F10 = -30;
constexpr int16_t KEY_ENTER = 20;
constexpr int16_t KEY_UP = 41;
constexpr int16_t KEY_DOWN = 42;
constexpr int16_t KEY_LEFT = 43;
constexpr int16_t KEY_RIGHT = 44;
constexpr int16_t KEY_PGUP = 45;
constexpr int16_t KEY_PGDN = 46;
constexpr int16_t KEY_HOME = 47;
constexpr int16_t KEY_END = 48;
constexpr int16_t KEY_INS = -1;
constexpr int16_t KEY_DEL = -2;
constexpr int16_t KEY_POINT = 50;
constexpr int16_t KEY_Y = 60;
constexpr int16_t KEY_N = 61;
constexpr int16_t KEY_H = 62;
constexpr int16_t KEY_L = 63;
constexpr int16_t KEY_A = 65;
constexpr int16_t KEY_B = 66;
constexpr int16_t KEY_C = 67;
constexpr int16_t KEY_D = 68;
constexpr int16_t KEY_SIGN = 70;     // # ' -
constexpr int16_t KEY_OPER = 71;     // ( ) * + , / = _
constexpr int16_t KEY_SYMBOL = 80;   // ! $ % & ^ { } ~ @
constexpr int16_t KEY_PATHSEP = 90;  // : and backslash
constexpr int16_t KEY_DIGIT = 98;
constexpr int16_t KEY_LETTER = 99;   // a letter other than Y N H L A B C D
constexpr int16_t KEY_OTHER = -100;
constexpr int16_t KEY_ALT = -3;   // Alt pressed and released alone
constexpr int16_t KEY_CTRL = -5;  // Ctrl released after the information window

// Key state, filled by get_key (wait_key sets key_code only).
extern int16_t key_code;
extern uint16_t key_char;   // character byte of the key, a..z folded to A..Z
extern uint8_t key_letter;  // 1 when key_char is A..Z
// 0 until the title screen is acknowledged; while 0, get_key ignores Alt and Ctrl.
extern uint8_t key_mods_on;

// The terminal is gone (hang-up, SIGTERM, its input ended): key_ready,
// get_key and wait_key call hangup_hook, on the program's own thread, to keep
// what must not be lost, and then throw TerminalLost, which ends the run.
struct TerminalLost {};
extern void (*hangup_hook)();

// True when a keystroke waits; it stays waiting.
bool key_ready();
// Waits for a key and fills key_code, key_char and key_letter.
void get_key();
// Waits for Esc (key_code 0) or any other key or a tap of Shift, Ctrl or Alt
// (key_code -3).
void wait_key();

// While a job of the program's own runs (a printer command): waits for the
// next keyboard event or for fd to be ready for the poll(2) events given.
// True when fd is ready; a keystroke that came is kept as any other.
bool key_or_ready(int fd, short events);
// Throws away every keystroke typed so far, those the terminal holds too
// (the shift keys stay as they are). True when Esc was among them.
bool keys_discard();

// Cursor of the screen. The terminal is told at once.
void cursor_save();     // keep the shape the cursor had at start
void cursor_restore();  // put the kept shape back
void cursor_block();    // full-cell cursor
void cursor_hide();
void cursor_pos(int col, int row);
int cursor_col();
int cursor_row();

// Shows the video memory and the cursor as they are now.
void screen_present();

// Sounds the bell count times.
void beep(int count);

// 1 when LPT1 can take output, else -1.
int printer_ready();

// The shared input buffer of the field editor: a zero-terminated text.
constexpr int input_size = 80;
extern char input_buf[input_size];
// Characters of input_buf before its first zero byte, at most 80.
int input_length();

// The 18.2 Hz tick counter. It runs while the timer hook is installed; its
// users set it to 0 when they start waiting and compare it with their limits:
//   tick_count = 0; ... if (tick_count >= 91) ...
struct TickCount {
  operator uint16_t() const;
  TickCount& operator=(uint16_t v);
};
extern TickCount tick_count;
void timer_hook();
void timer_unhook();

// The information window drawn into a slot while Ctrl is held. The channel
// editor provides it; until then an empty framed window is drawn.
void info_window(int slot);

// For tests: key state, cursor, timer and buffered keys back to start values.
void console_reset();

}  // namespace marlo
