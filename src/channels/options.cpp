// SCN D/A, OPT SIG, W/N, Scrambler, V/SC code, the channel's name and a
// group's Del/Add.
#include "channels/options.h"

#include <cstring>
#include <string>

#include "channels/channel_screen.h"
#include "console/console.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Carries out the keys pressed on the option cells, the code and name cells and the group's
// Del/Add field. The select functions check that the choice applies and pass one 0/1 field to
// two_way, which toggles it or runs the popup described by a TwoWay; store_code and store_name
// work from input_buf. key_code is both input and output: it says what to do, and afterwards holds
// the key that closed the popup, or KEY_ALT after a refusal.
constexpr int keep_slot = 5;   // the picture under the popup
constexpr int popup_slot = 10; // the popup itself
constexpr int help_topic_channels = 2;

// One two-way choice: its popup texts, the value each row stands for and
// the letters that answer at once.
struct TwoWay {
  // The title and both rows are full window lines of 21 characters that bring their own side
  // borders.
  const char* title;
  const char* row5;
  const char* row6;
  uint8_t value5;    // the value of row 5; row 6 is the other one
  char letter5, letter6;
  // Screen columns, not offsets in the text: the popup starts at 56 and the D of "Del" is
  // character 9 of its row, hence 65.
  int hot5, hot6;    // columns of the hot letters
  int hl_col, hl_width;
  bool key_help;
};

constexpr TwoWay del_add(const char* title, bool key_help) {
  return {title, "\xBA        Del        \xBA", "\xBA        Add        \xBA", 1, 'D', 'A', 65, 65, 65, 3, key_help};
}
constexpr TwoWay yes_no(const char* title) {
  return {title, "\xBA        Yes        \xBA", "\xBA        No         \xBA", 1, 'Y', 'N', 65, 65, 65, 3, true};
}
constexpr TwoWay scan_choice = del_add("\xBA    Scan Del/Add   \xBA", true);
constexpr TwoWay group_choice = del_add("\xBA   Group Del/Add   \xBA", false);
constexpr TwoWay opt_choice = yes_no("\xBA Option Signalling \xBA");
constexpr TwoWay scrambler_choice = yes_no("\xBA  Voice Scrambler  \xBA");
// Wide is value 0 because the field is the narrow bit. The two words start in different columns,
// so the highlight starts at 63 and is 6 wide to cover either.
constexpr TwoWay wide_choice = {"\xBA    Wide/Narrow    \xBA", "\xBA       Wide        \xBA", "\xBA      Narrow       \xBA",
                                0, 'W', 'N', 64, 63, 63, 6, true};

void draw_popup(const TwoWay& t, bool on_row5) {
  save_scr(popup_slot);
  draw_window(popup_slot, 56, 2, 21, 6, attr_window);
  color_dsp(popup_slot, 56, 3, attr_window, t.title);
  color_line(popup_slot, 56, 4, attr_window, "\xC7\xC4\xB6", 21);
  color_dsp(popup_slot, 56, 5, attr_window, t.row5);
  color_dsp(popup_slot, 56, 6, attr_window, t.row6);
  char_dsp(popup_slot, t.hot5, 5, attr_window, static_cast<uint8_t>(t.letter5));
  char_dsp(popup_slot, t.hot6, 6, attr_window, static_cast<uint8_t>(t.letter6));
  color(popup_slot, t.hl_col, on_row5 ? 5 : 6, attr_select, t.hl_width);
  if (t.key_help) help_line_select(popup_slot);
  load_scr(popup_slot);
}

// The shared two-way selection over a 0/1 field. Space, F2 and Shift+F2
// invert it; Enter runs the popup: Up and Down switch, a letter or Enter
// stores, Alt and Esc leave it as it was.
int two_way(const TwoWay& t, uint8_t& field) {
  // With two values, next and previous are the same step, so both keys invert.
  if (key_code == KEY_SPACE || key_code == KEY_S_F2) {
    field = field ? 0 : 1;
    return 1;
  }
  // Any other key leaves the field alone and still counts as done.
  if (key_code != KEY_ENTER) return 1;
  save_scr(keep_slot);
  bool on_row5 = field == t.value5;
  for (;;) {
    draw_popup(t, on_row5);
    get_key();
    if (key_code == KEY_ALT || key_code == KEY_ESC) break;
    if (key_code == KEY_UP || key_code == KEY_DOWN) {
      on_row5 = !on_row5;
      continue;
    }
    if (key_code == KEY_F1) {
      if (help_hook) help_hook(help_topic_channels);
      continue;
    }
    // A letter picks its row and is then turned into Enter, so it stores through the branch below
    // and the caller sees Enter.
    if (key_char == static_cast<uint16_t>(t.letter5) || key_char == static_cast<uint16_t>(t.letter6)) {
      on_row5 = key_char == static_cast<uint16_t>(t.letter5);
      key_code = KEY_ENTER;
    }
    if (key_code == KEY_ENTER) {
      // Row 6 holds the opposite value: for Wide/Narrow value5 is 0, so row 6 stores 1.
      field = on_row5 ? t.value5 : static_cast<uint8_t>(1 - t.value5);
      break;
    }
  }
  // The closing key is held across the screen restore, so that the caller gets it unchanged.
  const int16_t k = key_code;
  load_scr(keep_slot);
  key_code = k;
  return 1;
}

Channel& current() { return edit.channel[edit.current_channel % channel_max]; }

// The mask keeps the radio index at 0 or 1.
bool has_scrambler(const Channel& c) { return edit.scrambler_fitted[c.radio_select & 1] == 1; }

int refuse(void (*line)()) {
  beep(2);
  line();
  key_code = KEY_ALT;
  return -1;
}
// Gives the error line the plain no-argument form that refuse takes.
void rx_first_line() { line_error_freq(0); }

bool blank(const char* s) {
  for (; *s; ++s)
    if (*s != ' ') return false;
  return true;
}

}  // namespace

int select_scan() {
  Channel& c = current();
  return c.programmed() ? two_way(scan_choice, c.scan_del) : 1;
}

int select_opt_sig() {
  Channel& c = current();
  return c.programmed() ? two_way(opt_choice, c.opt_sig) : 1;
}

int select_scrambler() {
  Channel& c = current();
  if (!c.programmed()) return 1;
  if (!has_scrambler(c)) return refuse(line_error_no_scrambler);
  return two_way(scrambler_choice, c.scrambler_on);
}

int select_wide() {
  Channel& c = current();
  if (!c.programmed() || !wn_applies(edit.current_channel)) return 1;
  // two_way needs a whole byte to work on, so the narrow bit is lifted out into a local first.
  uint8_t narrow = (c.wide_scramble >> 3) & 1;
  const int r = two_way(wide_choice, narrow);
  // Puts the bit back beside the three code bits: 0x03 made narrow becomes 0x0B. After Esc the
  // same bit is written again.
  c.wide_scramble = static_cast<uint8_t>((c.wide_scramble & 0x07) | (narrow << 3));
  return r;
}

int select_group_del() {
  const int g = edit.current_group % group_max;
  // A group with no first channel has nothing to switch and counts as done.
  if (edit.group_first[g] == ref_none) return 1;
  return two_way(group_choice, edit.group_del[g]);
}

int store_code() {
  Channel& c = current();
  if (blank(input_buf)) {
    if (c.wide_scramble == 0) return 1;
    if (!has_scrambler(c)) return refuse(line_error_no_scrambler);
    beep(1);
    c.wide_scramble = 0;
    return 1;
  }
  if (!c.programmed()) return refuse(rx_first_line);
  if (!has_scrambler(c)) return refuse(line_error_no_scrambler);

  // Where W/N applies, bit 3 is not part of the code, which leaves 8 codes instead of 16.
  const bool split = chan.wn_column == 1 && wn_applies(edit.current_channel);
  const int ws = c.wide_scramble & 0x0F;
  if (key_code == KEY_SPACE || key_code == KEY_S_F2) {
    const int step = key_code == KEY_SPACE ? 1 : -1;
    if (split) {
      // Adding 8 keeps the sum from going negative: stepping back from code 1 gives (0 - 1 + 8) %
      // 8 = 7, which is code 8. The narrow bit is carried over.
      c.wide_scramble = static_cast<uint8_t>((ws & 0x08) | (((ws & 0x07) + step + 8) % 8));
    } else {
      c.wide_scramble = static_cast<uint8_t>((ws + step + 16) % 16);
    }
    return 1;
  }
  const double v = decimal_value(input_buf);
  // Limited while still a double, since converting one too large for an int is undefined.
  int n = v >= 100 ? 100 : v < 0 ? 0 : static_cast<int>(v);
  if (n == 0) beep(2), n = 1;
  const int top = split ? 8 : 16;
  // Out-of-range codes are pulled to the nearest end with a beep: 12 becomes 8 where W/N applies
  // and is stored as 7, while 0 becomes 1.
  if (n > top) beep(2), n = top;
  c.wide_scramble = static_cast<uint8_t>(split ? (ws & 0x08) | (n - 1) : n - 1);
  return 1;
}

int store_name() {
  Channel& c = current();
  const bool label = name_length(edit.model_type) == 2;
  const std::string stored = label ? field_text(c.channel_label) : field_text(c.channel_name);
  std::string text(input_buf, static_cast<size_t>(input_length()));
  // Unchanged text on an unprogrammed channel is let through, so just passing over the cell raises
  // no error.
  if (!c.programmed() && text != stored) return refuse(rx_first_line);
  const size_t len = label ? 2 : 12;
  text.resize(len, ' ');
  if (label) {
    set_field(c.channel_label, text);
  } else {
    set_field(c.channel_name, text);
  }
  return 1;
}

}  // namespace marlo
