// The memory map: the image as a hexadecimal dump, bytes changed in place (memmap.h).
#include "memmap/memmap.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "platform/platform.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/window.h"

namespace marlo {

namespace {

constexpr int slot_start = 91;   // the picture when the memory map opened
constexpr int slot_select = 92;  // the map selection
constexpr int help_topic_select = 5;
constexpr int help_topic_dump = 6;

// The dump: frame columns 2..58, rows 1..22; lines from column 4 on rows
// 6..21, the lowest row of the window at the bottom.
constexpr int dump_left = 2, dump_top = 1, dump_width = 57, dump_height = 22;
constexpr int line_col = 4, line_top = 6, line_bottom = 21, line_end = 58;

// Data Change: a box of 18 columns at column 60, rows 5..11.
constexpr int change_left = 60, change_top = 5, change_width = 18, change_height = 7;
constexpr int addr_col = 72, addr_row = 8, old_col = 64, new_col = 73, byte_row = 10;

// Kept between visits: the map chosen, the lowest row shown of each map,
// and the model type they belong to.
int chosen_map = 0;
int lowest_row[2] = {0, 0};
int visit_type = -1;

const char* const map_titles[2] = {"Memory Map  [EEPROM]", "Memory Map  [EEPROM for Control Head]"};

// Draws into a copy of the screen and shows it.
template <typename Draw>
void paint(int slot, Draw draw) {
  save_scr(slot);
  draw(slot);
  load_scr(slot);
}

// "%02x_ │" and the row's 16 bytes, each " %02x".
std::string dump_line(const MemMap& m, int row) {
  char text[8 + 16 * 3];
  int n = std::snprintf(text, sizeof text, "%02x_ \xB3", row);
  const uint8_t* p = mem_image.data() + m.base + 16 * row;
  for (int i = 0; i < 16; ++i) n += std::snprintf(text + n, sizeof text - n, " %02x", p[i]);
  return text;
}

void draw_line(int slot, const MemMap& m, int r, int row) {
  color_dsp(slot, line_col, line_bottom - (row - r), attr_window, dump_line(m, row));
}

void draw_lines(int slot, const MemMap& m, int r) {
  for (int k = 0; k < memmap_rows_shown && r + k < m.rows; ++k) draw_line(slot, m, r, r + k);
}

void draw_dump(int slot, int which, const MemMap& m, int r) {
  draw_window(slot, dump_left, dump_top, dump_width, dump_height, attr_window);
  std::string title = map_titles[which];
  color_dsp(slot, dump_left + (dump_width - static_cast<int>(title.size())) / 2, 2, attr_window, title);
  color_dsp(slot, line_col + 6, 4, attr_window, "_0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _a _b _c _d _e _f");
  draw_lines(slot, m, r);
  help_line_memmap(slot);
}

// The map selection box: "[EEPROM]  [EEPROM(Control head)]".
void draw_select(int slot, int choice) {
  draw_window(slot, 20, 5, 38, 7, attr_window);
  color_dsp(slot, 30, 7, attr_window, "Memory MAP Select");
  color_dsp(slot, 23, 9, attr_window, "[EEPROM]  [EEPROM(Control head)]");
  char_dsp(slot, 24, 9, attr_window, 'E');
  char_dsp(slot, 41, 9, attr_window, 'C');
  if (choice == 0) color(slot, 24, 9, attr_select, 6);
  else color(slot, 34, 9, attr_select, 20);
  help_line_select(slot);
}

// The map chosen (0 or 1), or -1 when the memory map is left (Esc, Alt).
int select_map(int choice) {
  for (;;) {
    paint(slot_select, [&](int s) { draw_select(s, choice); });
    get_key();
    if (key_code == KEY_ESC || key_code == KEY_ALT) return -1;
    if (key_code == KEY_LEFT || key_code == KEY_RIGHT) {
      choice = 1 - choice;
    } else if (key_code == KEY_ENTER) {
      return choice;
    } else if (key_char == 'E' || key_char == 'C') {
      return key_char == 'E' ? 0 : 1;
    } else if (key_code == KEY_F1 && help_hook) {
      help_hook(help_topic_select);
      if (key_code == KEY_ESC) return -1;
    }
  }
}

void draw_change(int slot, const MemMap& m, int addr) {
  draw_window(slot, change_left, change_top, change_width, change_height, attr_window);
  color_dsp(slot, 63, 6, attr_window, "Data Change");
  color_dsp(slot, 62, addr_row, attr_window, "Address: [   ]");
  color_dsp(slot, 62, 9, attr_window, "Data:");
  color_dsp(slot, 63, byte_row, attr_window, "[  ] --> [  ]");
  char text[8];
  std::snprintf(text, sizeof text, "%03x", addr);
  color_dsp(slot, addr_col, addr_row, attr_window, text);
  std::snprintf(text, sizeof text, "%02x", mem_image[m.base + addr]);
  color_dsp(slot, old_col, byte_row, attr_window, text);
  color_dsp(slot, new_col, byte_row, attr_window, text);
  help_line_input(slot);
}

// The Data Change dialog beside the dump. Returns when Esc (key_code
// KEY_ESC: leave the memory map) or Alt (back to the dump) is pressed.
void data_change(const MemMap& m, int r) {
  const int last = m.rows * 16 - 1;
  int addr = 0;
  for (;;) {
    paint(memmap_change_slot, [&](int s) { draw_change(s, m, addr); });
    int v = hex_input(addr_col, addr_row, 0);
    if (key_code == KEY_ESC || key_code == KEY_ALT) return;
    if (v >= 0 && v <= last) addr = v;
    paint(memmap_change_slot, [&](int s) { draw_change(s, m, addr); });
    v = hex_input(new_col, byte_row, 1);
    if (key_code == KEY_ESC || key_code == KEY_ALT) return;
    if (v >= 0) {
      mem_image[m.base + addr] = static_cast<uint8_t>(v);
      paint(memmap_dump_slot, [&](int s) { draw_lines(s, m, r); });
    }
  }
}

// The dump of one map from row r until it is left: Esc (KEY_ESC) leaves the
// memory map, Alt (KEY_ALT) goes back one step. r is kept for the next visit.
void dump_screen(KeptScreen& kept, int which, const MemMap& m, int& r) {
  const int highest = std::max(0, m.rows - memmap_rows_shown);
  r = std::clamp(r, 0, highest);
  auto full = [&] {
    kept.back();
    paint(memmap_dump_slot, [&](int s) { draw_dump(s, which, m, r); });
  };
  full();
  for (;;) {
    get_key();
    int next = r;
    switch (key_code) {
      case KEY_UP: next = std::min(r + 1, highest); break;
      case KEY_DOWN: next = std::max(r - 1, 0); break;
      case KEY_PGUP: next = std::min(r + memmap_rows_shown, highest); break;
      case KEY_PGDN: next = std::max(r - memmap_rows_shown, 0); break;
      case KEY_HOME: next = highest; break;
      case KEY_END: next = 0; break;
      case KEY_ESC:
      case KEY_ALT: return;
      case KEY_F9:
        data_change(m, r);
        if (key_code == KEY_ESC) return;
        full();
        continue;
      case KEY_F1:
        if (!help_hook) continue;
        help_hook(help_topic_dump);
        if (key_code == KEY_ESC) return;
        full();
        continue;
      default: continue;
    }
    if (next == r) continue;
    const int step = next - r;
    r = next;
    paint(memmap_dump_slot, [&](int s) {
      // A move by one row scrolls the lines and draws only the new one.
      if (step == 1) {
        scroll_dn(s, line_col, line_top, line_end, line_bottom);
        draw_line(s, m, r, r + memmap_rows_shown - 1);
      } else if (step == -1) {
        scroll_up(s, line_col, line_top, line_end, line_bottom);
        draw_line(s, m, r, r);
      } else {
        draw_lines(s, m, r);
      }
    });
  }
}

int hex_digit(uint16_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

MemMapSet memmap_maps(int model_type) {
  switch (model_type) {
    case MODEL_BASIC_99: return {{{0, 128}, {}}, 1};
    case MODEL_BASIC_32_AN:
    case MODEL_FULL_32: return {{{0, 32}, {512, 32}}, 2};
    case MODEL_BASIC_99_AN: return {{{0, 128}, {2048, 32}}, 2};
    case MODEL_FULL_160: return {{{0, 128}, {2048, 128}}, 2};
    default: return {{{0, 32}, {}}, 1};
  }
}

void memmap_reset() {
  chosen_map = 0;
  lowest_row[0] = lowest_row[1] = 0;
  visit_type = -1;
}

int hex_input(int col, int row, int mode) {
  const int width = mode == 0 ? 3 : 2;
  std::string text(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i) text[static_cast<size_t>(i)] = static_cast<char>(video_mem[160 * row + 2 * (col + i)]);
  int value = -1, digits = 0;
  cursor_block();
  for (;;) {
    paint(memmap_change_slot, [&](int s) { color_dsp(s, col, row, attr_input, text); });
    cursor_pos(col + std::min(digits, width - 1), row);
    if (digits == width) break;
    get_key();
    if (key_code == KEY_ESC || key_code == KEY_ENTER || key_code == KEY_ALT) break;
    const int d = hex_digit(key_char);
    if (d < 0) continue;
    if (digits == 0) {
      text.assign(static_cast<size_t>(width), ' ');
      value = 0;
    }
    text[static_cast<size_t>(digits++)] = static_cast<char>(key_char);
    value = value * 16 + d;
  }
  cursor_hide();
  return value;
}

void memory_map() {
  if (edit.model_type != visit_type) {
    chosen_map = 0;
    lowest_row[0] = lowest_row[1] = 0;
    visit_type = edit.model_type;
  }
  const MemMapSet maps = memmap_maps(edit.model_type);
  if (maps.count == 1) chosen_map = 0;
  KeptScreen kept(slot_start);
  for (;;) {
    if (maps.count == 2) {
      kept.back();
      int m = select_map(chosen_map);
      if (m < 0) return;
      chosen_map = m;
    }
    dump_screen(kept, chosen_map, maps.map[chosen_map], lowest_row[chosen_map]);
    if (key_code == KEY_ESC || maps.count == 1) return;
  }
}

}  // namespace marlo
