// The channel table screen: frame, header, headings, rows, key-help lines.
#include "channels/channel_screen.h"

#include <cstdio>
#include <string>

#include "channels/channel_edit.h"
#include "screen/screen.h"
#include "ui/help_line.h"

namespace marlo {

// Draws the channel table into a screen slot and works out where each cell of a row lies.
// draw_channel_screen runs the steps in order: group sizes, frame, rows, help line. The frame step
// settles chan.wn_column, and column_count, cell_place and the row drawing read it afterwards, so
// they follow the layout of the last frame drawn. What is shown comes from the shared edit data. A
// row is drawn from edit.current_channel and edit.cursor_row, which the page drawing moves row by
// row and then puts back.
ChannelScreen chan;

namespace {

constexpr int first_row = 8;  // screen row of page row 0

// Code page 437 double-line pieces.
constexpr char dbl_h = '\xCD', dbl_v = '\xBA';

// Pads or cuts to exactly width characters, so a short new value wipes out a longer old one:
// "88.5" at width 5 becomes "88.5 ".
std::string fit(std::string s, int width) {
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

// Two is the least width, not a limit: 7 gives " 7", but 100 gives three characters.
std::string num2(int n) {
  char t[16];
  std::snprintf(t, sizeof t, "%2d", n);
  return t;
}

bool full() { return full_model(); }

// The first channel of the page or group.
int page_first() { return full() ? edit.current_group * group_size : edit.page_top; }

// Falls back to 32 when the model has no positive channel count, which also keeps the modulo in
// draw_channel_page from dividing by zero.
int count() { return channel_count(edit.model_type) > 0 ? channel_count(edit.model_type) : 32; }

// The label or name of a channel, as the Name column shows it.
std::string name_text(const Channel& c) {
  // A name length of exactly 2 selects the label field; store_name makes the same choice when it
  // stores.
  if (name_length(edit.model_type) == 2) return field_text(c.channel_label);
  return field_text(c.channel_name);
}

}  // namespace

// ---- layout ---------------------------------------------------------------

int column_count() { return chan.wn_column ? 10 : 9; }

CellPlace cell_place(int c) {
  // w is 0 or 1 and serves as a number in the columns below. The W/N column at 28 is paid for by
  // narrower gaps: decode and encode move right by 3, scan by 2, opt by 1, and the scrambler
  // columns stay at 54 and 60. draw_channel_row repeats these sums, so a change here needs the
  // same change there.
  const int w = chan.wn_column;
  static constexpr Cell std_cells[] = {Cell::name, Cell::rx,  Cell::tx,  Cell::decode,    Cell::encode,
                                       Cell::scan, Cell::opt, Cell::scrambler, Cell::code};
  static constexpr Cell wn_cells[] = {Cell::name,   Cell::rx,   Cell::tx,  Cell::wn,        Cell::decode,
                                      Cell::encode, Cell::scan, Cell::opt, Cell::scrambler, Cell::code};
  const int n = column_count();
  // A column outside the layout becomes 1, the receive cell in both tables.
  if (c < 0 || c >= n) c = 1;
  const Cell cell = w ? wn_cells[c] : std_cells[c];
  switch (cell) {
    case Cell::name: return {cell, name_x(), name_length(edit.model_type)};
    case Cell::rx: return {cell, 8, 9};
    case Cell::tx: return {cell, 19 - w, 9};
    case Cell::wn: return {cell, 28, 3};
    case Cell::decode: return {cell, 30 + 3 * w, 5};
    case Cell::encode: return {cell, 37 + 3 * w, 5};
    case Cell::scan: return {cell, 44 + 2 * w, 3};
    case Cell::opt: return {cell, 49 + w, 3};
    case Cell::scrambler: return {cell, 54, 3};
    case Cell::code: return {cell, 60, 2};
  }
  // The switch covers each named Cell; this return only serves a value outside the enum.
  return {Cell::rx, 8, 9};
}

// Cell::code is not among them: store_code steps it with keys but also takes a typed number, so it
// gets the help text of the typed cells.
bool selection_cell(Cell c) { return c == Cell::wn || c == Cell::scan || c == Cell::opt || c == Cell::scrambler; }

bool scrambler_shown() {
  // The second radio's scrambler counts only when band_config is 1; otherwise its entry is
  // ignored.
  return edit.scrambler_fitted[0] == 1 || (edit.band_config == 1 && edit.scrambler_fitted[1] == 1);
}
// Note the sense of the flag: the code column appears when it is 0.
bool code_shown() { return scrambler_shown() && edit.scramble_code_selectable == 0; }
// Without the scrambler columns the name moves left into their place. At 65 a name of 12
// characters ends in column 76, still inside the border at 79.
int name_x() { return scrambler_shown() ? 65 : 54; }

bool channel_set_shown() {
  // Modes 1 and 3 are also the ones for which draw_channel_row marks a priority channel.
  auto fixed = [](uint8_t m) { return m == 1 || m == 3; };
  return home_key_set() || fixed(edit.priority_mode[0]) || fixed(edit.priority_mode[1]);
}

// The Full models split into groups of 16 (2 x 16 = 32, 10 x 16 = 160). Other models form a single
// group holding all their channels. group_part reads group_count, so this must run before a help
// line is made for a newly loaded model.
void set_model_geometry() {
  switch (edit.model_type) {
    case MODEL_FULL_32: chan.group_count = 2, chan.channels_per_group = 16; break;
    case MODEL_FULL_160: chan.group_count = 10, chan.channels_per_group = 16; break;
    default: chan.group_count = 1, chan.channels_per_group = static_cast<uint8_t>(count()); break;
  }
}

namespace {

struct WnRange {
  uint8_t band, range;
  double low, high;  // MHz, both included
};
// Matched by band and range together, because a range number repeats between bands: 5 is 450 to
// 470 MHz in UHF but 136 to 174 MHz in high VHF.
constexpr WnRange wn_ranges[] = {
    {BAND_UHF, 5, 450, 470},    {BAND_UHF, 6, 470, 490},    {BAND_UHF, 7, 490, 512},
    {BAND_UHF, 8, 403, 430},    {BAND_UHF, 9, 400, 520},    {BAND_VHF_HI, 3, 150, 174},
    {BAND_VHF_HI, 4, 136, 156}, {BAND_VHF_HI, 5, 136, 174},
};

}  // namespace

// True as soon as a radio's band and range match a table row whose limits include the receive
// frequency; 470 MHz itself still belongs to UHF range 5. A bad index or an unprogrammed channel
// gives false before any frequency is read.
bool wn_applies(int ch) {
  if (ch < 0 || ch >= channel_max || !edit.channel[ch].programmed()) return false;
  // The frequency as the table shows it, read back, in Hz.
  const double hz = decimal_value(freq_text(ch, FreqSide::receive)) * 1e6;
  for (int r = 0; r < radio_max; ++r)
    for (const WnRange& w : wn_ranges)
      if (edit.radio_band[r] == w.band && edit.band_range[r] == w.range && hz >= w.low * 1e6 && hz <= w.high * 1e6)
        return true;
  return false;
}

int scramble_code(int ch) { return scramble_code(ch, chan.wn_column == 1); }

// The code is stored from 0 and shown from 1. Where W/N applies, bit 3 is the narrow flag and only
// three bits are left for the code. A stored 0x0B is therefore code 4 on a narrow channel in the
// W/N layout, and code 12 otherwise.
int scramble_code(int ch, bool wn_layout) {
  const uint8_t ws = edit.channel[ch].wide_scramble;
  if (wn_layout && wn_applies(ch)) return (ws & 0x07) + 1;
  return (ws & 0x0F) + 1;
}

// ---- drawing --------------------------------------------------------------

void draw_channel_frame(int slot) {
  chan.wn_column = wide_narrow_shown() ? 1 : 0;

  // Rows 1 to 23 cleared, with the borders.
  std::string top(80, dbl_h);
  top[0] = '\xC9', top[56] = '\xCB', top[79] = '\xBB';
  color_dsp(slot, 0, 1, attr_back, top);
  std::string mid = std::string(1, dbl_v) + std::string(78, ' ') + dbl_v;
  // Blank bordered rows go down first; the separator on row 4 and the divider at column 56 are
  // then written over them, so this order matters.
  for (int r = 2; r <= 23; ++r) color_dsp(slot, 0, r, attr_back, mid);
  std::string sep(80, dbl_h);
  sep[0] = '\xCC', sep[56] = '\xCA', sep[79] = '\xB9';
  color_dsp(slot, 0, 4, attr_back, sep);
  string_dsp(slot, 56, 2, std::string(1, dbl_v));
  string_dsp(slot, 56, 3, std::string(1, dbl_v));

  // Header.
  string_dsp(slot, 2, 2, model_name_text(edit.model_type));
  string_dsp(slot, 2, 3, head_text(edit.head_config));
  string_dsp(slot, 16, 3, band_config_text(edit.band_config));
  if (edit.band_config == 1) {
    string_dsp(slot, 27, 2, "Radio1 ");
    string_dsp(slot, 27, 3, "Radio2 ");
    string_dsp(slot, 34, 2, band_text(edit.radio_band[0], edit.band_range[0]));
    string_dsp(slot, 34, 3, band_text(edit.radio_band[1], edit.band_range[1]));
  } else {
    string_dsp(slot, 27, 2, " Radio ");
    string_dsp(slot, 34, 2, band_text(edit.radio_band[0], edit.band_range[0]));
  }
  // Texts of the right part stop before the border.
  string_dsp(slot, 58, 2, "Model : ");
  // 66 + 13 = 79, the border column, so 13 characters is the most that fits.
  string_dsp(slot, 66, 2, field_text(edit.model_code).substr(0, 13));
  string_dsp(slot, 58, 3, "File  : ");
  string_dsp(slot, 66, 3, field_text(edit.file_name).substr(0, 13));

  if (full()) {
    // These labels cover columns 6 and 25 with blanks, so draw_group_line must come after them to
    // put the number and the Del/Add text there.
    string_dsp(slot, 2, 5, " GR:  ");
    string_dsp(slot, 10, 5, "Group Del/Add:[   ]");
    draw_group_line(slot);
  }

  // Column headings.
  string_dsp(slot, 1, 6, "P");
  if (chan.wn_column) {
    string_dsp(slot, 4, 6, "CH       Frequency             SX/NSX     SCN OPT");
    string_dsp(slot, 4, 7, "No  Receive   Transmit  W/N Decode Encode D/A SIG");
  } else {
    string_dsp(slot, 4, 6, "CH       Frequency          SX/NSX      SCN  OPT");
    string_dsp(slot, 4, 7, "No  Receive    Transmit  Decode Encode  D/A  SIG");
  }
  if (scrambler_shown()) {
    string_dsp(slot, 53, 6, " Scrambler");
    string_dsp(slot, 53, 7, code_shown() ? " V/SC Code" : " V/SC     ");
  }
  if (name_length(edit.model_type) > 0) {
    string_dsp(slot, name_x() - 2, 6, "  CH  ");
    string_dsp(slot, name_x() - 2, 7, "  Name");
  }
}

void draw_group_line(int slot) {
  // A group number beyond the table is shown as group 1.
  const int g = edit.current_group < group_max ? edit.current_group : 0;
  color_dsp(slot, 6, 5, attr_back, num2(g + 1));
  string_dsp(slot, 25, 5, edit.group_del[g] ? "Del" : "Add");
}

void draw_channel_row(int slot) {
  const int ch = edit.current_channel % channel_max;
  const Channel& c = edit.channel[ch];
  // Rows 0 to 15 of the page land on screen rows 8 to 23.
  const int row = edit.cursor_row % group_size + first_row;
  const int w = chan.wn_column;
  const bool on = c.programmed();

  // Both mark columns are cleared first, since each priority has its own: a channel that is both
  // shows "12".
  string_dsp(slot, 1, row, "  ");
  for (int p = 0; p < 2; ++p)
    if ((edit.priority_mode[p] == 1 || edit.priority_mode[p] == 3) && edit.priority_channel[p] == ch)
      string_dsp(slot, 1 + p, row, p == 0 ? "1" : "2");
  // Full models number within the group, so channel index 17 reads 2 there and 18 on the others.
  string_dsp(slot, 4, row, num2(full() ? ch % group_size + 1 : ch + 1));
  string_dsp(slot, 6, row, edit.home_channel == ch && home_key_set() ? "*" : " ");

  const std::string blank9(9, ' ');
  string_dsp(slot, 8, row, on ? fit(freq_text(ch, FreqSide::receive), 9) : blank9);
  string_dsp(slot, 19 - w, row, on ? fit(freq_text(ch, FreqSide::transmit), 9) : blank9);
  // Four cases in order: blank when unprogrammed, "---" where W/N does not apply, then bit 3 of
  // wide_scramble chooses narrow or wide.
  if (w) string_dsp(slot, 28, row, !on ? "   " : !wn_applies(ch) ? "---" : (c.wide_scramble & 0x08) ? "Nar" : "Wid");
  string_dsp(slot, 30 + 3 * w, row, fit(tone_text(c, ToneSide::decode), 5));
  string_dsp(slot, 37 + 3 * w, row, fit(tone_text(c, ToneSide::encode), 5));
  string_dsp(slot, 44 + 2 * w, row, !on ? "   " : c.scan_del ? "Del" : "Add");
  string_dsp(slot, 49 + w, row, !on ? "   " : c.opt_sig ? "Yes" : "No ");
  if (scrambler_shown()) string_dsp(slot, 54, row, !on ? "   " : c.scrambler_on ? "Yes" : "No ");
  if (code_shown()) string_dsp(slot, 60, row, on ? num2(scramble_code(ch)) : "  ");
  if (const int len = name_length(edit.model_type)) {
    // The full width is blanked before the text is written, as the stored text may be shorter than
    // what was there. The name is drawn for unprogrammed channels too.
    color_dsp(slot, name_x(), row, attr_back, std::string(static_cast<size_t>(len), ' '));
    color_dsp(slot, name_x(), row, attr_back, name_text(c).substr(0, static_cast<size_t>(len)));
  }
  if (full()) draw_group_line(slot);
}

void draw_channel_page(int slot) {
  // draw_channel_row takes its channel and row from the edit data, so the cursor's own values are
  // kept here and restored after the loop.
  const uint8_t keep_channel = edit.current_channel, keep_row = edit.cursor_row;
  const int first = page_first();
  for (int r = 0; r < group_size; ++r) {
    edit.cursor_row = static_cast<uint8_t>(r);
    // Rows past the last channel wrap round: with 32 channels and a page starting at index 24, row
    // 7 shows index 31 and row 8 index 0.
    edit.current_channel = static_cast<uint8_t>(full() ? (first + r) % channel_max : (first + r) % count());
    draw_channel_row(slot);
  }
  edit.current_channel = keep_channel;
  edit.cursor_row = keep_row;
}

// ---- key-help lines -----------------------------------------------------

namespace {

// Only keys that lead somewhere are named. With 10 groups, index 0 offers F7, indexes 1 to 8 offer
// both and index 9 offers F8. Other models get an empty text.
std::string group_part() {
  if (!full()) return {};
  if (edit.current_group == 0) return "  F7:Next";
  if (edit.current_group + 1 < chan.group_count) return "  F7:Next  F8:Prev";
  return "  F8:Prev";
}

}  // namespace

std::string channel_help_text(int col) {
  // When this is set the line gains F10:Ch Set, and loses F4:Freq Cpy on the frequency cells and
  // F3:Ch Cpy on the selection cells.
  const bool hs = channel_set_shown();
  const Cell cell = cell_place(col).cell;
  std::string s;
  if (cell == Cell::decode || cell == Cell::encode) {
    s += "  F2:SX/NSX List  F3:Ch Cpy";
  } else if (selection_cell(cell)) {
    s += "  Space,F2:Sel";
    if (!hs) s += "  F3:Ch Cpy";
  } else {
    // This groups as (hs || full()) ? ... : ..., so either one is enough for the copy key to
    // replace the movement hint.
    s += hs || full() ? "  F3:Ch Cpy" : "  Arrows:Move  Enter:Input";
  }
  if (!hs && (cell == Cell::rx || cell == Cell::tx)) s += "  F4:Freq Cpy";
  s += group_part();
  if (hs) s += "  F10:Ch Set";
  s += "  Alt:Goto Menu";
  return s;
}

std::string group_help_text() { return "  Arrows:Move  Space,F2:Sel" + group_part() + "  Alt:Goto Menu"; }

void channel_help_line(int col, int slot) { help_line(slot, channel_help_text(col)); }
void group_help_line(int slot) { help_line(slot, group_help_text()); }

// ---- the whole screen for the menu bar ----------------------------------

void draw_channel_screen(int slot) {
  set_model_geometry();
  draw_channel_frame(slot);
  draw_channel_page(slot);
  help_line_select(slot);
}

}  // namespace marlo
