#pragma once
// The field input editor: the one line editor through which every typed value
// passes. The caller puts the field's text into input_buf (console.h), calls
// edit_field, then reads key_code and the text left in input_buf.
#include <cstdint>

#include "console/console.h"

namespace marlo {

// Input types: which characters a field takes.
constexpr int field_whole = 0;    // whole numbers: digits, space
constexpr int field_decimal = 1;  // decimal numbers: digits, space, one full stop
constexpr int field_name = 3;     // channel names
constexpr int field_file8 = 4;    // file names, as the editor treats type 7
constexpr int field_path = 5;     // drive and path names
constexpr int field_tone = 6;     // SX tone (67.0) or NSX code (D023N)
constexpr int field_file = 7;     // file names; F9 ends the entry
constexpr int field_message = 8;  // the embedded message: any printable character

// The editor's cursor index in input_buf; -1 while no editing is under way.
// After edit_field: the text's length (Enter, Esc, Alt), the starting length
// (Ctrl+F10), the cursor index (F9 in a type 7 field), or -1 when the first
// key did not start editing.
extern int16_t input_pos;

// Edits input_buf in the field at (col, row), width cells, drawn in attr while
// it is not being typed. Draws in slot 72 and leaves the cursor hidden.
// key_code on return: KEY_ENTER (accept), KEY_ESC or KEY_ALT (abandon; the
// typed text stays in input_buf), KEY_C_F10 (the starting text put back),
// KEY_F9 (type 7 only), or the first key unchanged when it did not start
// editing.
void edit_field(int col, int row, uint8_t attr, int width, int type);

}  // namespace marlo
