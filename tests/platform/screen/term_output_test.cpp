// ScreenWriter's bytes read back through libvterm: whatever the terminal's
// strings allow, a run of changing pictures ends as each picture.
#include "platform/screen/term_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace marlo {
namespace {

std::string csi(const char* format, int a = 0, int b = 0) {
  char s[32];
  std::snprintf(s, sizeof s, format, a, b);
  return s;
}

// An ANSI terminal's strings: everything, or as little as a description may
// have (cup, colours, attributes only through sgr), or a right margin that
// wraps at once.
enum class Kind { full, cup_only, wraps_at_once };

TermStrings strings(Kind kind) {
  TermStrings t;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) t.cup.push_back(csi("\x1b[%d;%dH", r + 1, c + 1));
  t.sgr0 = "\x1b[m";
  for (int i = 0; i < 16; ++i) {
    t.setaf[static_cast<size_t>(i)] = csi("\x1b[%dm", i < 8 ? 30 + i : 90 + i - 8);
    t.setab[static_cast<size_t>(i)] = csi("\x1b[%dm", i < 8 ? 40 + i : 100 + i - 8);
  }
  for (int f = 0; f < 16; ++f) {
    std::string s = "\x1b[0";
    if (f & Pen::bold) s += ";1";
    if (f & Pen::underline) s += ";4";
    if (f & Pen::blink) s += ";5";
    if (f & Pen::reverse) s += ";7";
    t.sgr[static_cast<size_t>(f)] = s + "m";
  }
  t.civis = "\x1b[?25l", t.cnorm = "\x1b[?25h", t.clear = "\x1b[H\x1b[2J";
  t.auto_margin = true, t.eat_newline_glitch = kind != Kind::wraps_at_once;
  t.smam = "\x1b[?7h", t.rmam = "\x1b[?7l";
  if (kind == Kind::cup_only) return t;
  for (int c = 0; c < screen_cols; ++c) {
    t.hpa[static_cast<size_t>(c)] = csi("\x1b[%dG", c + 1);
    if (c > 0) t.cuf[static_cast<size_t>(c)] = csi("\x1b[%dC", c), t.cub[static_cast<size_t>(c)] = csi("\x1b[%dD", c);
  }
  for (int r = 0; r < screen_rows; ++r) {
    t.vpa[static_cast<size_t>(r)] = csi("\x1b[%dd", r + 1);
    if (r > 0) t.cuu[static_cast<size_t>(r)] = csi("\x1b[%dA", r), t.cud[static_cast<size_t>(r)] = csi("\x1b[%dB", r);
  }
  t.cuf1 = "\x1b[C", t.cub1 = "\b", t.cuu1 = "\x1b[A", t.cr = "\r";
  for (int n = 1; n <= screen_cols; ++n) t.ech[static_cast<size_t>(n)] = csi("\x1b[%dX", n);
  t.back_color_erase = true;
  t.bold = "\x1b[1m", t.blink = "\x1b[5m", t.smul = "\x1b[4m", t.rmul = "\x1b[24m", t.rev = "\x1b[7m";
  return t;
}

struct Case {
  const char* name;
  Kind kind;
  int cols;  // of the terminal
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScreenWriterPictures : public ::testing::TestWithParam<Case> {};

int colour(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

TEST_P(ScreenWriterPictures, EveryUpdateEndsAsThePicture) {
  const Case& k = GetParam();
  VTerm* vt = vterm_new(screen_rows, k.cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  ScreenWriter w;
  w.set_strings(strings(k.kind));
  w.set_size(screen_rows, k.cols);
  w.forget_screen();

  // Few pens and glyphs, so that runs and gaps of equal cells come up.
  const Pen pens[] = {{7, 0, 0}, {15, 1, 0}, {0, 7, 0}, {14, 4, Pen::blink},     {-1, -1, Pen::bold},
                      {-1, -1, 0}, {-1, -1, Pen::underline | Pen::reverse}, {3, 6, Pen::underline}};
  const char32_t glyphs[] = {U' ', U'A', U' ', U'\u2550', U'\u00e9', U' '};
  std::vector<Cell> cells(screen_rows * screen_cols);
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (Cell& c : cells) c = Cell{glyphs[next(6)], pens[next(8)]};
  for (int step = 0; step < 300; ++step) {
    // A few cells, a stretch of a row, a row in a new pen, or a stretch
    // made blank.
    int row = static_cast<int>(next(screen_rows));
    switch (next(4)) {
      case 3: {
        const Pen p = pens[next(8)];
        for (int c = static_cast<int>(next(screen_cols)), n = static_cast<int>(next(30)); c < screen_cols && n > 0; ++c, --n)
          cells[static_cast<size_t>(row * screen_cols + c)] = Cell{U' ', p};
        break;
      }
      case 0:
        for (int i = 0; i < 4; ++i) cells[next(screen_rows * screen_cols)] = Cell{glyphs[next(6)], pens[next(8)]};
        break;
      case 1:
        for (int c = static_cast<int>(next(screen_cols)); c < screen_cols && next(12); ++c)
          cells[static_cast<size_t>(row * screen_cols + c)].glyph = glyphs[next(6)];
        break;
      default:
        for (int c = 0; c < screen_cols; ++c)
          if (next(3)) cells[static_cast<size_t>(row * screen_cols + c)].pen = pens[next(8)];
        break;
    }
    int col = static_cast<int>(next(screen_cols));
    row = static_cast<int>(next(screen_rows));
    int form = static_cast<int>(next(3));
    std::string out;
    w.update(cells.data(), col, row, form, out);
    vterm_input_write(vt, out.data(), out.size());

    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) {
        const Cell& want = cells[static_cast<size_t>(r * screen_cols + c)];
        VTermScreenCell x{};
        vterm_screen_get_cell(screen, VTermPos{r, c}, &x);
        std::string at = std::string(k.name) + " step " + std::to_string(step) + " row " + std::to_string(r) +
                         " col " + std::to_string(c);
        ASSERT_EQ(x.chars[0] == 0 ? U' ' : x.chars[0], static_cast<uint32_t>(want.glyph)) << at;
        ASSERT_EQ(colour(x.bg, false), want.pen.bg) << at;
        ASSERT_EQ(static_cast<bool>(x.attrs.underline), (want.pen.flags & Pen::underline) != 0) << at;
        ASSERT_EQ(static_cast<bool>(x.attrs.reverse), (want.pen.flags & Pen::reverse) != 0) << at;
        // Of a blank, its foreground, bold and blink do not show (and an
        // erased cell may not have them).
        if (want.glyph == U' ') continue;
        ASSERT_EQ(colour(x.fg, true), want.pen.fg) << at;
        ASSERT_EQ(static_cast<bool>(x.attrs.bold), (want.pen.flags & Pen::bold) != 0) << at;
        ASSERT_EQ(static_cast<bool>(x.attrs.blink), (want.pen.flags & Pen::blink) != 0) << at;
      }
    if (form != cursor_hidden) {
      VTermPos p{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
      ASSERT_EQ(p.row, row) << k.name << " step " << step;
      ASSERT_EQ(p.col, col) << k.name << " step " << step;
    }
  }
  vterm_free(vt);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenWriterPictures,
                         ::testing::Values(Case{"every_string", Kind::full, 80}, Case{"wider_terminal", Kind::full, 100},
                                           Case{"cup_and_sgr_only", Kind::cup_only, 80},
                                           Case{"margin_wraps_at_once", Kind::wraps_at_once, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

// The attributes that go are taken off alone where the terminal can (only
// underline, by its rmul); colours alone change alone.
TEST(PenChange, SendsTheDifferenceWhereTheTerminalAllowsIt) {
  const TermStrings t = strings(Kind::full);
  struct Step {
    Pen was, now;
    const char* bytes;
  } steps[] = {
      {{7, 0, 0}, {15, 0, 0}, "\x1b[97m"},
      {{7, 0, 0}, {7, 4, 0}, "\x1b[44m"},
      {{7, 0, 0}, {14, 1, Pen::blink}, "\x1b[5;96;41m"},
      {{7, 0, Pen::underline}, {7, 0, 0}, "\x1b[24m"},
      {{7, 0, Pen::blink}, {7, 0, 0}, "\x1b[0;37;40m"},
      {{7, 0, 0}, {-1, -1, 0}, "\x1b[m"},
  };
  for (const Step& s : steps) {
    std::string out;
    pen_change(t, &s.was, s.now, out);
    EXPECT_EQ(out, s.bytes);
  }
  // Nothing known: a reset first.
  std::string out;
  pen_change(t, nullptr, Pen{7, 0, 0}, out);
  EXPECT_EQ(out, "\x1b[0;37;40m");
  // An attribute without a string of its own comes through sgr.
  const TermStrings bare = strings(Kind::cup_only);
  out.clear();
  Pen was{7, 0, 0};
  pen_change(bare, &was, Pen{7, 0, Pen::blink}, out);
  EXPECT_EQ(out, "\x1b[0;5;37;40m");
}


// From hidden (or not known) the cursor is made visible before its very
// visible form is asked for: where that form is a mode of its own, as on
// screen, it does not undo the hidden one.
TEST(ScreenWriterCursor, ShownBeforeItsFormIsSet) {
  TermStrings t = strings(Kind::full);
  t.civis = "\x1b[?25l", t.cnorm = "\x1b[34h\x1b[?25h", t.cvvis = "\x1b[34l";
  const struct {
    int from, to;
    const char* bytes;
  } steps[] = {
      {cursor_unknown, cursor_block, "\x1b[34h\x1b[?25h\x1b[34l"},
      {cursor_hidden, cursor_block, "\x1b[34h\x1b[?25h\x1b[34l"},
      {cursor_normal, cursor_block, "\x1b[34l"},
      {cursor_block, cursor_normal, "\x1b[34h\x1b[?25h"},
      {cursor_block, cursor_hidden, "\x1b[?25l"},
      {cursor_hidden, cursor_normal, "\x1b[34h\x1b[?25h"},
      {cursor_block, cursor_block, ""},
  };
  for (const auto& s : steps) {
    ScreenWriter w;
    w.set_strings(t);
    std::string out;
    if (s.from != cursor_unknown) w.set_form(s.from, out);
    out.clear();
    w.set_form(s.to, out);
    EXPECT_EQ(out, s.bytes) << s.from << " to " << s.to;
  }
}


// Pictures whose rows are the shown ones moved up or down within a region
// (a list scrolled by a line or a page, the rows around it kept): the
// terminal scrolls the region where it can, and every picture ends as it
// should with fewer bytes than drawing the rows again.
TEST(ScreenWriterScroll, MovedRowsAreScrolledAndThePictureHolds) {
  struct Case {
    const char* name;
    int top, bottom, shift;  // the rows moved, and by how many (up when positive)
    // The outer columns are the frames of the windows behind (a junction on
    // every fourth row), which stay where they are while the text moves.
    bool framed = false;
  } cases[] = {
      {"a list down by one", 5, 22, 1}, {"a list up by one", 5, 22, -1}, {"a page down", 3, 21, 6},
      {"the whole screen up", 0, 24, -2}, {"the whole screen down", 0, 24, 3},
      {"a window's text down by one over frames", 2, 22, 1, true},
      {"a window's text up by one over frames", 2, 22, -1, true},
  };
  for (const Case& k : cases) {
    VTerm* vt = vterm_new(screen_rows, screen_cols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    TermStrings t = strings(Kind::full);
    t.csr.resize(screen_rows * screen_rows);
    for (int a = 0; a < screen_rows; ++a)
      for (int b = a + 1; b < screen_rows; ++b) t.csr[static_cast<size_t>(a * screen_rows + b)] = csi("\x1b[%d;%dr", a + 1, b + 1);
    t.ind = "\n", t.ri = "\x1bM";
    ScreenWriter w;
    w.set_strings(t);
    w.set_size(screen_rows, screen_cols, "\x1b[r");
    w.forget_screen();
    // Rows of text in colours of their own, a frame around them.
    auto line = [&](int n, int r) {
      std::vector<Cell> row(screen_cols);
      const char32_t edge = k.framed && r % 4 == 0 ? U'\u2560' : U'\u2551';
      for (int c = 0; c < screen_cols; ++c) {
        const char* text = "  channel   460.00000  465.00000  67.0  ";
        char32_t g = c == 0 || c == screen_cols - 1 ? edge : static_cast<char32_t>(text[(c + n) % 40]);
        if (c >= 3 && c < 6) g = static_cast<char32_t>('0' + (n / (c == 3 ? 100 : c == 4 ? 10 : 1)) % 10);
        row[static_cast<size_t>(c)] = Cell{g, Pen{static_cast<int8_t>(n % 7 + 1), 1, static_cast<uint8_t>(n % 3 == 0 ? Pen::bold : 0)}};
      }
      return row;
    };
    std::vector<int> shown(screen_rows);  // the line number of each row
    for (int r = 0; r < screen_rows; ++r) shown[static_cast<size_t>(r)] = r + 100;
    std::vector<Cell> cells(screen_rows * screen_cols);
    auto build = [&] {
      for (int r = 0; r < screen_rows; ++r) {
        std::vector<Cell> l = line(shown[static_cast<size_t>(r)], r);
        std::copy(l.begin(), l.end(), cells.begin() + r * screen_cols);
      }
    };
    build();
    std::string out;
    w.update(cells.data(), 0, 0, cursor_hidden, out);
    vterm_input_write(vt, out.data(), out.size());
    for (int step = 0; step < 3; ++step) {
      for (int r = k.top; r <= k.bottom; ++r) shown[static_cast<size_t>(r)] += k.shift;
      build();
      out.clear();
      w.update(cells.data(), 0, 0, cursor_hidden, out);
      vterm_input_write(vt, out.data(), out.size());
      for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) {
          const Cell& want = cells[static_cast<size_t>(r * screen_cols + c)];
          VTermScreenCell x{};
          vterm_screen_get_cell(screen, VTermPos{r, c}, &x);
          ASSERT_EQ(x.chars[0] == 0 ? U' ' : x.chars[0], static_cast<uint32_t>(want.glyph)) << k.name << " row " << r << " col " << c;
          ASSERT_EQ(colour(x.fg, true), want.pen.fg) << k.name << " row " << r << " col " << c;
          ASSERT_EQ(static_cast<bool>(x.attrs.bold), (want.pen.flags & Pen::bold) != 0) << k.name << " row " << r;
        }
      // A scroll and the rows that came in, far less than every moved row.
      const int moved = k.bottom - k.top + 1;
      const int came_in = std::abs(k.shift);
      // Each frame junction in the region is two cells put back.
      const int junctions = k.framed ? moved / 4 + 1 : 0;
      EXPECT_LT(out.size(), static_cast<size_t>(came_in * 140 + 60 + junctions * 30)) << k.name << ": " << moved << " rows moved";
      EXPECT_NE(out.find(k.shift > 0 ? "\n" : "\x1bM"), std::string::npos) << k.name;
      EXPECT_NE(out.find("\x1b[r"), std::string::npos) << k.name << ": the region is set back";
    }
    vterm_free(vt);
  }
}

}  // namespace
}  // namespace marlo
