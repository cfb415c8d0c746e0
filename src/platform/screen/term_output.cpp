// The terminal back end's bytes from one picture to the next (term_output.h).
#include "platform/screen/term_output.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "platform/cp437.h"

namespace marlo {

namespace {

constexpr size_t too_dear = std::numeric_limits<size_t>::max() / 4;

// The parameters of a string that is one SGR sequence and nothing else
// ("\E[1m", "\E[38;5;9m"); false for anything else.
bool sgr_params(std::string_view s, std::string_view& params) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  params = s.substr(2, s.size() - 3);
  for (char c : params)
    if ((c < '0' || c > '9') && c != ';') return false;
  if (params.empty()) params = "0";
  return true;
}

// The strings one after the other, runs of plain SGR sequences joined into
// one sequence with all their parameters.
void append_joined(const std::string* const* parts, size_t n, std::string& out) {
  for (size_t i = 0; i < n;) {
    std::string_view p;
    size_t j = i;
    while (j < n && sgr_params(*parts[j], p)) ++j;
    if (j - i < 2) {
      out += *parts[i];
      i = j > i ? j : i + 1;
      continue;
    }
    out += "\x1b[";
    for (size_t k = i; k < j; ++k) {
      sgr_params(*parts[k], p);
      if (k > i) out += ';';
      out += p;
    }
    out += 'm';
    i = j;
  }
}

size_t utf8_size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

size_t glyph_size(const TermStrings& t, char32_t c) { return t.eight_bit ? 1 : utf8_size(c); }

void append_glyph(const TermStrings& t, std::string& out, char32_t c) {
  if (t.eight_bit) out.push_back(static_cast<char>(c & 0xFF));
  else append_utf8(out, c);
}

// s repeated n times, or nothing when s is missing.
std::string repeat(const std::string& s, int n) {
  std::string r;
  if (s.empty()) return r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The string for a count or place, empty past the end of the table (a
// terminal wider than the picture puts the cursor beyond its last column).
template <size_t N>
const std::string& entry(const std::array<std::string, N>& a, int i) {
  static const std::string none;
  return i >= 0 && static_cast<size_t>(i) < N ? a[static_cast<size_t>(i)] : none;
}

void keep_shorter(std::string& best, bool& have, std::string candidate) {
  if (!have || candidate.size() < best.size()) best = std::move(candidate), have = true;
}

}  // namespace

void ScreenWriter::forget_screen() {
  front_valid_ = false;
  pos_known_ = false;
  pen_known_ = false;
}

// Bytes to write the cells from..to-1 of row again as they are, which moves
// the cursor along them; too_dear when they are not all in the pen in force
// or cost more than limit.
size_t ScreenWriter::rewrite_cost(int row, int from, int to, size_t limit) const {
  if (!front_valid_ || !pen_known_) return too_dear;
  size_t n = 0;
  for (int c = from; c < to; ++c) {
    const Cell& x = front_[static_cast<size_t>(row * screen_cols + c)];
    if (!(x.pen == pen_)) return too_dear;
    n += glyph_size(t_, x.glyph);
    if (n >= limit) return too_dear;
  }
  return n;
}

void ScreenWriter::move_to(int row, int col, std::string& out) {
  if (pos_known_ && row == row_ && col == col_) return;
  const std::string& cup = t_.cup[static_cast<size_t>(row * screen_cols + col)];
  if (!pos_known_) {
    out += cup;
    row_ = row, col_ = col, pos_known_ = true;
    return;
  }
  // Up or down first, staying in the column.
  std::string vertical;
  bool have_v = row == row_;
  if (!have_v) {
    if (!entry(t_.vpa, row).empty()) keep_shorter(vertical, have_v, entry(t_.vpa, row));
    int n = row - row_;
    if (n < 0) {
      if (!entry(t_.cuu, -n).empty()) keep_shorter(vertical, have_v, entry(t_.cuu, -n));
      if (-n <= 4 && !t_.cuu1.empty()) keep_shorter(vertical, have_v, repeat(t_.cuu1, -n));
    } else if (!entry(t_.cud, n).empty()) {
      keep_shorter(vertical, have_v, entry(t_.cud, n));
    }
  }
  // Then along the row: a column address, a relative move, the cells in
  // between written again, or back to the margin and on from there.
  std::string horizontal;
  bool have_h = col == col_;
  size_t rewrite_from = 0, rewrite = too_dear;  // the cells written again
  if (have_v && !have_h) {
    if (!entry(t_.hpa, col).empty()) keep_shorter(horizontal, have_h, entry(t_.hpa, col));
    int n = col - col_;
    if (n < 0) {
      if (!entry(t_.cub, -n).empty()) keep_shorter(horizontal, have_h, entry(t_.cub, -n));
      if (-n <= 4 && !t_.cub1.empty()) keep_shorter(horizontal, have_h, repeat(t_.cub1, -n));
    } else {
      if (!entry(t_.cuf, n).empty()) keep_shorter(horizontal, have_h, entry(t_.cuf, n));
      if (n <= 3 && !t_.cuf1.empty()) keep_shorter(horizontal, have_h, repeat(t_.cuf1, n));
    }
    if (!t_.cr.empty()) {
      if (col == 0) keep_shorter(horizontal, have_h, t_.cr);
      else if (!entry(t_.cuf, col).empty()) keep_shorter(horizontal, have_h, t_.cr + entry(t_.cuf, col));
    }
    size_t limit = have_h ? horizontal.size() : too_dear;
    if (n > 0) {
      rewrite = rewrite_cost(row, col_, col, limit);
      rewrite_from = static_cast<size_t>(col_);
    }
    if (rewrite == too_dear && !t_.cr.empty() && col > 0) {
      size_t from_margin = rewrite_cost(row, 0, col, limit > t_.cr.size() ? limit - t_.cr.size() : 0);
      if (from_margin != too_dear) rewrite = from_margin + t_.cr.size(), rewrite_from = 0;
    }
  }
  size_t relative = !have_v ? too_dear : vertical.size() + (rewrite != too_dear ? rewrite : have_h ? horizontal.size() : too_dear);
  if (relative >= cup.size()) {
    out += cup;
  } else {
    out += vertical;
    if (rewrite != too_dear) {
      if (rewrite_from == 0 && col_ != 0) out += t_.cr;
      for (int c = static_cast<int>(rewrite_from); c < col; ++c)
        append_glyph(t_, out, front_[static_cast<size_t>(row * screen_cols + c)].glyph);
    } else {
      out += horizontal;
    }
  }
  row_ = row, col_ = col;
}

void pen_change(const TermStrings& t, const Pen* was, const Pen& pen, std::string& out) {
  if (was && pen == *was) return;
  constexpr uint8_t attributes = Pen::bold | Pen::blink | Pen::underline | Pen::reverse;
  // Attributes go off only all together, underline excepted; colours go
  // back to the terminal's default the same way.
  // An attribute the terminal has no string of its own for comes from its
  // sgr, which sets all of them at once.
  auto lacking = [&](uint8_t flags) {
    return ((flags & Pen::bold) && t.bold.empty()) || ((flags & Pen::blink) && t.blink.empty()) ||
           ((flags & Pen::underline) && t.smul.empty()) || ((flags & Pen::reverse) && t.rev.empty());
  };
  bool reset = was == nullptr;
  const uint8_t removed = was ? static_cast<uint8_t>(was->flags & ~pen.flags & attributes) : 0;
  if (removed & ~Pen::underline) reset = true;
  if ((removed & Pen::underline) && t.rmul.empty()) reset = true;
  if (was && ((was->fg >= 0 && pen.fg < 0) || (was->bg >= 0 && pen.bg < 0))) reset = true;
  if (was && lacking(static_cast<uint8_t>(pen.flags & ~was->flags))) reset = true;
  const std::string& sgr = t.sgr[pen.flags & 15];
  const bool by_sgr = reset && lacking(pen.flags) && !sgr.empty();
  const Pen from = reset ? Pen{} : *was;
  const std::string* parts[8];
  size_t n = 0;
  if (by_sgr) parts[n++] = &sgr;
  else if (reset) parts[n++] = &t.sgr0;
  else if (removed & Pen::underline) parts[n++] = &t.rmul;
  const uint8_t added = by_sgr ? 0 : static_cast<uint8_t>(pen.flags & ~from.flags & attributes);
  if (added & Pen::bold) parts[n++] = &t.bold;
  if (added & Pen::blink) parts[n++] = &t.blink;
  if (added & Pen::underline) parts[n++] = &t.smul;
  if (added & Pen::reverse) parts[n++] = &t.rev;
  if (pen.fg >= 0 && pen.fg != from.fg) parts[n++] = &t.setaf[static_cast<size_t>(pen.fg & 15)];
  if (pen.bg >= 0 && pen.bg != from.bg) parts[n++] = &t.setab[static_cast<size_t>(pen.bg & 15)];
  // The line drawing set: whether a reset leaves it is known only where the
  // reset holds the string that leaves it.
  const bool want_alt = (pen.flags & Pen::alt_charset) != 0;
  bool alt_known = true, alt_on = false;
  if (!reset) alt_on = (was->flags & Pen::alt_charset) != 0;
  else alt_known = !t.rmacs.empty() && (by_sgr ? sgr : t.sgr0).find(t.rmacs) != std::string::npos;
  if (!t.smacs.empty() && !t.rmacs.empty() && (!alt_known || alt_on != want_alt))
    parts[n++] = want_alt ? &t.smacs : &t.rmacs;
  append_joined(parts, n, out);
}

void ScreenWriter::set_pen(const Pen& pen, std::string& out) {
  pen_change(t_, pen_known_ ? &pen_ : nullptr, pen, out);
  pen_ = pen;
  pen_known_ = true;
}

void ScreenWriter::put_cell(int row, int col, const Cell& cell, std::string& out) {
  const bool last_col = col == cols_ - 1;
  // Where writing the last cell of the last row would scroll the screen,
  // it is written with the margin off, or not at all.
  const bool scrolls = last_col && row == rows_ - 1 && t_.auto_margin && !t_.eat_newline_glitch;
  if (scrolls && (t_.rmam.empty() || t_.smam.empty())) return;
  move_to(row, col, out);
  set_pen(cell.pen, out);
  if (scrolls) out += t_.rmam;
  append_glyph(t_, out, cell.glyph);
  if (scrolls) out += t_.smam;
  front_[static_cast<size_t>(row * screen_cols + col)] = cell;
  ++col_;
  // At the right margin the cursor waits to wrap, or has wrapped: its
  // place is not relied on.
  if (last_col) pos_known_ = false;
}

// Blank cells from (row, col) on, erased instead of written where that is
// shorter: a space shows nothing of its foreground, bold or blink, so blanks
// that differ only in those are one run. Returns the cells done, 0 for none.
int ScreenWriter::erase_run(const Cell* cells, int row, int col, std::string& out) {
  const size_t at = static_cast<size_t>(row * screen_cols);
  const Cell& first = cells[at + static_cast<size_t>(col)];
  constexpr uint8_t visible_on_blank = Pen::underline | Pen::reverse;
  auto erasable = [&](const Cell& x) {
    return x.glyph == U' ' && !(x.pen.flags & visible_on_blank) && x.pen.bg == first.pen.bg;
  };
  if (!erasable(first) || (!t_.back_color_erase && first.pen.bg >= 0)) return 0;
  int end = col;
  while (end < screen_cols && end < cols_ && erasable(cells[at + static_cast<size_t>(end)]) &&
         !(front_valid_ && front_[at + static_cast<size_t>(end)] == cells[at + static_cast<size_t>(end)]))
    ++end;
  const int n = end - col;
  const std::string& ech = t_.ech[static_cast<size_t>(n)];
  if (ech.empty() || ech.size() >= static_cast<size_t>(n)) return 0;
  move_to(row, col, out);
  // The pen in force erases when it has the run's background and nothing
  // that would show on a blank.
  const bool pen_fits = pen_known_ && !(pen_.flags & visible_on_blank) &&
                        (t_.back_color_erase ? pen_.bg == first.pen.bg : pen_.bg < 0);
  if (!pen_fits) {
    // Only the background shows on an erased cell: the rest of the pen in
    // force may stay.
    Pen p = first.pen;
    if (pen_known_ && !(pen_.flags & visible_on_blank) && !(pen_.flags & Pen::alt_charset)) p.fg = pen_.fg, p.flags = pen_.flags;
    set_pen(p, out);
  }
  out += ech;
  for (int c = col; c < end; ++c) front_[at + static_cast<size_t>(c)] = cells[at + static_cast<size_t>(c)];
  return n;
}

void ScreenWriter::set_form(int form, std::string& out) {
  if (form == form_) return;
  // A real block where the terminal can set the cursor's shape, and back
  // to the shape the user chose when the block goes.
  // Where the very visible form is a mode of its own (\E[34l), it does not
  // undo the hidden one: from hidden, or not known, the cursor is made
  // visible first, then very visible (also where the very visible form
  // would show it too: not every terminal takes both modes of \E[?12;25h).
  const bool was_visible = form_ == cursor_normal || form_ == cursor_block;
  if (form == cursor_hidden) out += t_.civis;
  else if (form == cursor_normal || !was_visible || t_.cvvis.empty()) out += t_.cnorm;
  if (form == cursor_block && !t_.cvvis.empty() && t_.cvvis != t_.cnorm) out += t_.cvvis;
  if (form == cursor_block) out += t_.block_on;
  else if (form_ == cursor_block) out += t_.block_off;
  form_ = form;
}

bool ScreenWriter::same_row(const Cell* cells, int row, int front_row) const {
  return std::memcmp(&front_[static_cast<size_t>(front_row * screen_cols)], &cells[static_cast<size_t>(row * screen_cols)],
                     sizeof(Cell) * screen_cols) == 0;
}

// Whether the row of the picture is the row the terminal shows at front_row
// but for at most slack cells.
bool ScreenWriter::near_row(const Cell* cells, int row, int front_row, int slack) const {
  if (same_row(cells, row, front_row)) return true;
  const Cell* a = &front_[static_cast<size_t>(front_row * screen_cols)];
  const Cell* b = &cells[static_cast<size_t>(row * screen_cols)];
  int differ = 0;
  for (int c = 0; c < screen_cols && differ <= slack; ++c)
    if (!(a[c] == b[c])) ++differ;
  return differ <= slack;
}

// The longest run of rows that the new picture has where the terminal
// shows them shift rows lower (shift > 0: the rows move up) or higher,
// and that are not in place already: the region from top to bottom whose
// scrolling brings them there. Rows that differ from the moved ones in up
// to slack cells (a window's text scrolled between frames that stay) count
// too: they are mended after the scroll. False when no run of two rows or
// more.
bool ScreenWriter::find_scroll(const Cell* cells, int slack, int& top, int& bottom, int& shift) const {
  int best = 1;
  for (int k = -(screen_rows - 2); k <= screen_rows - 2; ++k) {
    if (k == 0) continue;
    int run = 0, moved = 0;
    for (int r = 0; r <= screen_rows; ++r) {
      const int from = r + k;
      const bool match = r < screen_rows && from >= 0 && from < screen_rows && near_row(cells, r, from, slack);
      if (match) {
        ++run;
        if (!same_row(cells, r, r)) ++moved;
        continue;
      }
      if (run > 0 && moved > best) {
        best = moved, shift = k;
        // The run is rows r - run .. r - 1 of the new picture.
        top = k > 0 ? r - run : r - run + k;
        bottom = k > 0 ? r - 1 + k : r - 1;
      }
      run = 0, moved = 0;
    }
  }
  return best > 1;
}

// Scrolls rows top..bottom by shift (up when positive), the rows that come
// in blank in the terminal's default colours; false when the terminal
// cannot.
bool ScreenWriter::scroll(int top, int bottom, int shift, std::string& out) {
  const size_t at = static_cast<size_t>(top * screen_rows + bottom);
  if (whole_region_.empty() || at >= t_.csr.size() || t_.csr[at].empty()) return false;
  if (shift > 0 ? t_.ind.empty() : t_.ri.empty()) return false;
  set_pen(Pen{}, out);
  out += t_.csr[at];
  pos_known_ = false;  // the cursor went home
  move_to(shift > 0 ? bottom : top, 0, out);
  const int n = shift > 0 ? shift : -shift;
  for (int i = 0; i < n; ++i) out += shift > 0 ? t_.ind : t_.ri;
  out += whole_region_;
  pos_known_ = false;
  const Cell blank{};
  if (shift > 0) {
    for (int r = top; r <= bottom; ++r)
      for (int c = 0; c < screen_cols; ++c)
        front_[static_cast<size_t>(r * screen_cols + c)] =
            r + n <= bottom ? front_[static_cast<size_t>((r + n) * screen_cols + c)] : blank;
  } else {
    for (int r = bottom; r >= top; --r)
      for (int c = 0; c < screen_cols; ++c)
        front_[static_cast<size_t>(r * screen_cols + c)] =
            r - n >= top ? front_[static_cast<size_t>((r - n) * screen_cols + c)] : blank;
  }
  return true;
}

void ScreenWriter::save(Known& k) const {
  k.front = front_, k.front_valid = front_valid_, k.pos_known = pos_known_, k.pen_known = pen_known_;
  k.row = row_, k.col = col_, k.form = form_, k.pen = pen_;
}

void ScreenWriter::restore(const Known& k) {
  front_ = k.front, front_valid_ = k.front_valid, pos_known_ = k.pos_known, pen_known_ = k.pen_known;
  row_ = k.row, col_ = k.col, form_ = k.form, pen_ = k.pen;
}

void ScreenWriter::update(const Cell* cells, int col, int row, int form, std::string& out) {
  // Hidden before the cells are drawn, shown once they are.
  if (form == cursor_hidden) set_form(form, out);
  if (!front_valid_) {
    pen_known_ = false;
    set_pen(Pen{}, out);
    out += t_.clear;
    row_ = 0, col_ = 0, pos_known_ = true;
  }
  // Where rows of the picture are rows the terminal shows, moved: scrolled
  // there and the rest drawn, when that is shorter than drawing them. The
  // rows moved exactly, and those moved but for a few cells, are two ways
  // tried.
  struct Way {
    int top, bottom, shift;
  } ways[2];
  int n_ways = 0;
  if (front_valid_)
    for (int slack : {0, 8}) {
      Way w{};
      if (!find_scroll(cells, slack, w.top, w.bottom, w.shift)) continue;
      if (n_ways > 0 && w.top == ways[0].top && w.bottom == ways[0].bottom && w.shift == ways[0].shift) continue;
      ways[n_ways++] = w;
    }
  if (n_ways > 0) {
    Known& before = tried_[0];
    save(before);
    std::string best;
    draw_cells(cells, best);
    Known& chosen = tried_[1];
    save(chosen);
    for (int i = 0; i < n_ways; ++i) {
      restore(before);
      std::string scrolled;
      if (!scroll(ways[i].top, ways[i].bottom, ways[i].shift, scrolled)) continue;
      draw_cells(cells, scrolled);
      if (scrolled.size() < best.size()) best = std::move(scrolled), save(chosen);
    }
    restore(chosen);
    out += best;
  } else {
    draw_cells(cells, out);
  }
  front_valid_ = true;
  if (form != cursor_hidden) {
    move_to(row, col, out);
    set_form(form, out);
  }
}

void ScreenWriter::draw_cells(const Cell* cells, std::string& out) {
  for (int r = 0; r < screen_rows; ++r) {
    const size_t at = static_cast<size_t>(r * screen_cols);
    if (front_valid_ && std::memcmp(&front_[at], &cells[at], sizeof(Cell) * screen_cols) == 0) continue;
    for (int c = 0; c < screen_cols; ++c) {
      if (front_valid_ && front_[at + static_cast<size_t>(c)] == cells[at + static_cast<size_t>(c)]) continue;
      if (int erased = erase_run(cells, r, c, out); erased > 0) {
        c += erased - 1;
        continue;
      }
      put_cell(r, c, cells[at + static_cast<size_t>(c)], out);
    }
  }
}

}  // namespace marlo
