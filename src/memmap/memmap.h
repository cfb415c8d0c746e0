#pragma once
// The memory map: the memory image as a hexadecimal dump, with single bytes
// changed in place. It works on the image only; the caller encodes before
// and decodes after.
#include <cstdint>

namespace marlo {

constexpr int memmap_dump_slot = 90;    // the dump screen
constexpr int memmap_change_slot = 98;  // the Data Change dialog
constexpr int memmap_rows_shown = 16;

// One map of the image: its first byte and its rows of 16 bytes.
struct MemMap {
  int base = 0;
  int rows = 0;
};

// The maps of a model type: "EEPROM" first, then "EEPROM for Control Head"
// on types 2..5. A type without a layout gets the first 512 bytes, so its
// identification can still be put right.
struct MemMapSet {
  MemMap map[2];
  int count = 1;
};
MemMapSet memmap_maps(int model_type);

// The map selection (types 2..5), the dump and the Data Change dialog over
// mem_image. Leaves key_code KEY_ESC when left for the main screen,
// otherwise KEY_ALT.
void memory_map();

// Reads up to 3 (mode 0, an address) or 2 (mode 1, a byte) hexadecimal
// digits at (col, row) of the screen. The value typed, or -1 when the field
// was left (Esc, Enter, Alt) before a digit.
int hex_input(int col, int row, int mode);

// Back to the first map and row 0 on both maps, as at start.
void memmap_reset();

}  // namespace marlo
