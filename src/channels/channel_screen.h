#pragma once
// The channel table: where each cell of a row is, what it shows, and the
// routines that draw the frame, the rows and the key-help lines. The editing
// loop (channel_edit.cpp) moves over these cells; the drawing is here.
#include <cstdint>
#include <string>

#include "channels/channel_ops.h"

namespace marlo {

// What a cursor column holds.
enum class Cell : uint8_t { name, rx, tx, wn, decode, encode, scan, opt, scrambler, code };

// A cell of the cursor row: what it is, where it starts and how wide it is.
struct CellPlace {
  Cell cell;
  int col;
  int width;
};

// Cursor columns of the layout in force (10 with the W/N column, else 9).
int column_count();
// The cell of cursor column c (0..column_count()-1) in the layout in force.
CellPlace cell_place(int c);
// Cells taken with one key (W/N, SCN D/A, OPT SIG, Scrambler).
bool selection_cell(Cell c);

// Derived flags of the current edit data.
bool scrambler_shown();
bool code_shown();
int name_x();
// HS of the key-help line: a Home Channel key, or a fixed or operator
// selectable priority.
bool channel_set_shown();

// group_count and channels_per_group from the model type.
void set_model_geometry();

// The scramble code (1..16, or 1..8 where the W/N bit is its own) of ch, in
// the layout in force, or in the W/N layout or not (the report's own).
int scramble_code(int ch);
int scramble_code(int ch, bool wn_layout);

// The frame, the header and the column headings; sets chan.wn_column.
void draw_channel_frame(int slot = 0);
// The 16 rows of the page or group; current_channel and cursor_row are kept.
void draw_channel_page(int slot = 0);
// The row of current_channel at screen row cursor_row + 8 (and on the Full
// models the group line).
void draw_channel_row(int slot = 0);
// The group number and its Del/Add text on row 5 (Full models).
void draw_group_line(int slot = 0);
// The key-help line of cursor column col, and of the group field.
void channel_help_line(int col, int slot = 0);
void group_help_line(int slot = 0);
// The texts the two key-help lines are made of.
std::string channel_help_text(int col);
std::string group_help_text();

}  // namespace marlo
