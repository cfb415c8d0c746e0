// The key-help lines of the bottom row (help_line.h).
#include "ui/help_line.h"

#include <string>

#include "platform/platform.h"
#include "screen/screen.h"

namespace marlo {

// Composes the key help of the bottom row and draws it. Each of the small functions below picks or
// builds a text and hands it to help_line, which brings it to the full screen width. No slot is
// opened or shown here, so the caller must open the slot first and load it afterwards.
void help_line(int slot, std::string_view text) {
  // The line is composed whole, then drawn in one call.
  std::string line(text.substr(0, screen_cols));
  line.resize(screen_cols, ' ');
  color_dsp(slot, 0, screen_rows - 1, attr_border, line);
}

void help_line_select(int slot) { help_line(slot, help_text_select); }

void help_line_path(int slot, bool f9) {
  std::string s = "  Enter:Input";
  if (f9) s += "  F9:Directory";
  s += "  Alt:Abort  ESC:Main Screen";
  help_line(slot, s);
}

void help_line_input(int slot) { help_line(slot, help_text_input); }

void help_line_scan(int slot, int kind) {
  // A kind outside these four, even a negative one, falls to the text that offers Space.
  const bool no_space = kind == 0 || kind == 2 || kind == 6 || kind == 7;
  help_line(slot, no_space ? help_text_sel : help_text_space_sel);
}

void help_line_keys(int slot) { help_line(slot, help_text_keys); }
void help_line_if(int slot) { help_line(slot, help_text_if); }
void help_line_feature(int slot, bool with_space) { help_line(slot, with_space ? help_text_space_sel : help_text_sel); }
void help_line_tone(int slot) { help_line(slot, help_text_tone); }
void help_line_color(int slot) { help_line(slot, help_text_color); }

void help_line_help(int slot, int state) {
  // The range test guards the index, since the table has four entries: state 4 or -1 reads entry
  // 0.
  help_line(slot, help_text_help[state >= 0 && state <= 3 ? state : 0]);
}

void help_line_memmap(int slot) { help_line(slot, help_text_memmap); }

}  // namespace marlo
