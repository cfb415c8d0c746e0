// Random keys through the whole program on the real terminal back end, for
// each terminal type in the table: after every key the emulator shows
// exactly the picture the program presented, cursor included, and one key
// sends at most one picture's worth of bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "terminal/program_pty.h"

namespace marlo {
namespace {

namespace fs = std::filesystem;
using test::MarkedScreen;
using test::PtyChild;
using test::Shared;
using test::Snapshot;

enum class Colours { sixteen, eight, mono };

struct TermType {
  const char* name;
  const char* term;
  Colours colours;
  bool hides_cursor;   // the description can hide the cursor
  const char* locale;  // LC_ALL of the program
  uint32_t seed;
  int rows = 25, cols = 80;  // of the terminal
};

void PrintTo(const TermType& t, std::ostream* os) { *os << t.name; }

const TermType types[] = {
    {"xterm_256color", "xterm-256color", Colours::sixteen, true, "C.UTF-8", 1},
    {"xterm", "xterm", Colours::eight, true, "C.UTF-8", 2},
    {"screen", "screen", Colours::eight, true, "C.UTF-8", 3},
    {"screen_256color", "screen-256color", Colours::sixteen, true, "C.UTF-8", 4},
    {"tmux_256color", "tmux-256color", Colours::sixteen, true, "C.UTF-8", 5},
    {"linux", "linux", Colours::eight, true, "C.UTF-8", 6},
    {"vt100", "vt100", Colours::mono, false, "C.UTF-8", 7},
    {"vt220", "vt220", Colours::mono, true, "C.UTF-8", 8},
    {"xterm_kitty", "xterm-kitty", Colours::sixteen, true, "C.UTF-8", 9},
    {"xterm_256color_C_locale", "xterm-256color", Colours::sixteen, true, "C", 10},
    {"vt100_C_locale", "vt100", Colours::mono, false, "C", 11},
    {"xterm_256color_120x30", "xterm-256color", Colours::sixteen, true, "C.UTF-8", 12, 30, 120},
};

// A few hundred keys a type; KEYS=20000 in the environment for a long run.
int keys_per_type = std::getenv("KEYS") ? std::atoi(std::getenv("KEYS")) : 300;

// The terminal's colour number of a PC colour (0..15).
int ansi(int pc) {
  static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return base[pc & 7] + (pc & 8);
}

int colour(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

// What a code page 437 character shows as on a terminal without UTF-8: the
// line and block characters from the terminal's line drawing set (a double
// line as the single one), ASCII as it is; 0 for a character that shows as
// some other plain character.
char32_t eight_bit_glyph(uint8_t ch) {
  if (ch == 0) return U' ';
  if (ch >= 0x20 && ch < 0x7F) return ch;
  struct Line {
    char32_t from[4];
    char32_t to;
  };
  static const Line lines[] = {
      {{U'─', U'═'}, U'─'}, {{U'│', U'║'}, U'│'},
      {{U'┌', U'╔', U'╒', U'╓'}, U'┌'}, {{U'┐', U'╗', U'╕', U'╖'}, U'┐'},
      {{U'└', U'╚', U'╘', U'╙'}, U'└'}, {{U'┘', U'╝', U'╛', U'╜'}, U'┘'},
      {{U'├', U'╠', U'╞', U'╟'}, U'├'}, {{U'┤', U'╣', U'╡', U'╢'}, U'┤'},
      {{U'┬', U'╦', U'╤', U'╥'}, U'┬'}, {{U'┴', U'╩', U'╧', U'╨'}, U'┴'},
      {{U'┼', U'╬', U'╪', U'╫'}, U'┼'}, {{U'▒', U'░', U'▓'}, U'▒'},
  };
  const char32_t u = cp437_unicode[ch];
  for (const Line& l : lines)
    for (char32_t f : l.from)
      if (f == u) return l.to;
  return 0;
}

// The first difference between the emulator and the picture, empty when
// there is none.
std::string compare(MarkedScreen& s, const Snapshot& p, const TermType& t) {
  const bool utf8 = std::string(t.locale) != "C";
  static const int lightness[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      const uint8_t ch = p.video[160 * r + 2 * c], attr = p.video[160 * r + 2 * c + 1];
      const int fg = attr & 15, bg = (attr >> 4) & 7;
      const bool invisible = t.colours == Colours::mono && (attr & 0x07) == 0 && (attr & 0x70) == 0;
      const VTermScreenCell x = s.cell(r, c);
      const char32_t got = x.chars[0] == 0 ? U' ' : x.chars[0];
      char32_t want = invisible ? U' ' : utf8 ? (ch == 0 ? U' ' : cp437_unicode[ch]) : eight_bit_glyph(ch);
      const std::string at = "row " + std::to_string(r) + " col " + std::to_string(c) + ": ";
      char buf[96];
      if (want == 0) {
        if (got < 0x21 || got > 0x7E) {
          std::snprintf(buf, sizeof buf, "U+%04X shows for byte %02X (wanted a plain character)", unsigned(got), ch);
          return at + buf;
        }
        want = got;
      }
      if (got != want) {
        std::snprintf(buf, sizeof buf, "U+%04X shows, the picture has U+%04X (byte %02X)", unsigned(got), unsigned(want), ch);
        return at + buf;
      }
      bool reverse = false, underline = false, bold = false, blink = (attr & 0x80) != 0;
      int want_fg = -1, want_bg = -1;
      switch (t.colours) {
        case Colours::sixteen: want_fg = ansi(fg), want_bg = ansi(bg); break;
        case Colours::eight: want_fg = ansi(fg & 7), want_bg = ansi(bg), bold = fg >= 8; break;
        case Colours::mono:
          bold = fg >= 8;
          if ((fg & 7) == 1 && bg == 0) underline = true;
          else if (lightness[bg] > lightness[fg]) reverse = true;
          break;
      }
      auto differs = [&](const char* what, int g, int w) {
        std::snprintf(buf, sizeof buf, "%s %d shows, the picture has %d (attribute %02X)", what, g, w, attr);
        return at + buf;
      };
      if (invisible) continue;
      if (colour(x.bg, false) != want_bg) return differs("background", colour(x.bg, false), want_bg);
      if (bool(x.attrs.reverse) != reverse) return differs("reverse", x.attrs.reverse, reverse);
      if (bool(x.attrs.underline) != underline) return differs("underline", x.attrs.underline, underline);
      if (got == U' ') continue;  // of a blank only what shows on it
      if (colour(x.fg, true) != want_fg) return differs("foreground", colour(x.fg, true), want_fg);
      if (bool(x.attrs.bold) != bold) return differs("bold", x.attrs.bold, bold);
      if (bool(x.attrs.blink) != blink) return differs("blink", x.attrs.blink, blink);
    }
  // Beyond the picture the terminal stays blank.
  for (int r = 0; r < t.rows; ++r)
    for (int c = r < screen_rows ? screen_cols : 0; c < t.cols; ++c) {
      const VTermScreenCell x = s.cell(r, c);
      if (x.chars[0] != 0 && x.chars[0] != ' ')
        return "row " + std::to_string(r) + " col " + std::to_string(c) + ": something beyond the picture";
    }
  const bool hidden = (p.shape.start & 0x20) || p.shape.start > p.shape.end;
  if (t.hides_cursor && s.cursor_visible() == hidden)
    return std::string("the cursor is ") + (hidden ? "shown" : "hidden");
  if (!hidden && (s.cursor().row != p.row || s.cursor().col != p.col))
    return "the cursor is at row " + std::to_string(s.cursor().row) + " col " + std::to_string(s.cursor().col) +
           ", the picture has it at row " + std::to_string(p.row) + " col " + std::to_string(p.col);
  return {};
}

// More than the bytes of one whole picture p, drawn plainly: each row
// addressed, each cell's character, each change of attribute a full set of
// colours and attributes.
size_t one_picture(const Snapshot& p) {
  size_t n = 64;  // clearing, the cursor
  for (int r = 0; r < screen_rows; ++r) {
    n += 10;
    for (int c = 0; c < screen_cols; ++c) {
      n += 3;
      if (c == 0 || p.video[160 * r + 2 * c + 1] != p.video[160 * r + 2 * c - 1]) n += 24;
    }
  }
  return n;
}

// A random key as a terminal sends it, and its name.
struct Key {
  std::string bytes;
  std::string name;
};

class Keys {
 public:
  explicit Keys(uint32_t seed) : rng_(seed) {}
  Key next() {
    if (!pending_.empty()) {
      std::string c(1, pending_.front());
      pending_.erase(0, 1);
      return {c, "'" + c + "' of a text"};
    }
    static const Key named[] = {
        {"\x1b[A", "Up"},     {"\x1b[B", "Down"},    {"\x1b[C", "Right"},  {"\x1b[D", "Left"},
        {"\x1b[H", "Home"},   {"\x1b[F", "End"},     {"\x1b[5~", "PgUp"},  {"\x1b[6~", "PgDn"},
        {"\x1b[2~", "Ins"},   {"\x1b[3~", "Del"},    {"\x1bOP", "F1"},     {"\x1bOQ", "F2"},
        {"\x1bOR", "F3"},     {"\x1bOS", "F4"},      {"\x1b[15~", "F5"},   {"\x1b[17~", "F6"},
        {"\x1b[18~", "F7"},   {"\x1b[19~", "F8"},    {"\x1b[20~", "F9"},   {"\x1b[21~", "F10"},
        {"\x7f", "Backspace"}, {"\t", "Tab"},        {"\x1b[1;2Q", "Shift+F2"},
    };
    static const char* const texts[] = {"146.520", "450.0125", "460", "D023N", "67.0", "MARLO", "TEST1", "12"};
    const int pick = static_cast<int>(rng_() % 100);
    if (pick < 6) return {"\x1b", "Esc"};
    if (pick < 18) return {"\r", "Enter"};
    if (pick < 24) return {"\x1b[24~", "F12 (Alt)"};
    if (pick < 56) {
      const Key& k = named[rng_() % std::size(named)];
      return k;
    }
    if (pick < 60) {
      const char c = "ynhlabcdq1x"[rng_() % 11];
      return {std::string("\x1b") + c, std::string("Alt+") + c};
    }
    if (pick < 66) {
      const std::string t = texts[rng_() % std::size(texts)];
      pending_ = t.substr(1);
      return {t.substr(0, 1), "first key of \"" + t + "\""};
    }
    static const char keyboard[] = "abcdefghijklmnopqrstuvwxyz0123456789.-ABCDEFXYZ ";
    std::string c(1, keyboard[rng_() % (sizeof keyboard - 1)]);
    return {c, "'" + c + "'"};
  }

 private:
  std::mt19937 rng_;
  std::string pending_;
};

struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/marlo-terminal-XXXXXX";
    if (::mkdtemp(tmpl)) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

class TerminalTypes : public ::testing::TestWithParam<TermType> {};

TEST_P(TerminalTypes, EveryKeyLeavesThePictureTheProgramMeans) {
  const TermType& t = GetParam();
  TempDir dir;
  Shared* sh = test::map_shared();
  PtyChild child(t.rows, t.cols, [&] {
    ::setenv("LC_ALL", t.locale, 1);
    test::run_program(*sh, dir.path);
  }, t.term);
  MarkedScreen screen(t.rows, t.cols, std::string(t.locale) != "C");
  size_t bytes = 0;
  uint64_t mark = screen.next_mark(child, 0, bytes);
  ASSERT_NE(mark, 0u) << "no picture";
  ASSERT_EQ(compare(screen, sh->snaps[mark % test::snapshot_ring], t), "") << "the title screen";
  const size_t first_picture = bytes;  // the title screen, all of it
  // Taking the terminal paints nothing of its own before the picture.
  EXPECT_LE(first_picture, one_picture(sh->snaps[mark % test::snapshot_ring])) << "the title screen";
  Keys keys(t.seed);
  size_t most = 0;
  std::string most_key;
  std::string too_many;
  for (int i = 0; i < keys_per_type; ++i) {
    const Key k = keys.next();
    child.send(k.bytes);
    mark = screen.next_mark(child, mark, bytes);
    ASSERT_NE(mark, 0u) << "key " << i << " (" << k.name << "): the program does not wait for a key again";
    const std::string diff = compare(screen, sh->snaps[mark % test::snapshot_ring], t);
    ASSERT_EQ(diff, "") << "key " << i << " (" << k.name << ")";
    if (bytes > most) most = bytes, most_key = "key " + std::to_string(i) + " (" + k.name + ")";
    // One key, one picture (the shell's banner and the picture after it
    // are two).
    const size_t bound = 2 * one_picture(sh->snaps[mark % test::snapshot_ring]);
    if (bytes > bound && too_many.empty())
      too_many = "key " + std::to_string(i) + " (" + k.name + "): " + std::to_string(bytes) + " bytes, two whole pictures are " +
                 std::to_string(bound);
  }
  std::printf("%s: the whole title screen %zu bytes, at most %zu bytes for one key (%s)\n", t.name, first_picture, most,
              most_key.c_str());
  EXPECT_EQ(too_many, "");
  ::munmap(sh, sizeof(Shared));
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypes, ::testing::ValuesIn(types),
                         [](const auto& info) { return std::string(info.param.name); });


// Down along a programmed Basic set's channel table: where the highlight is
// on the last row shown, Down moves the list by one channel as a scroll of
// its rows and a redraw of the rows that differ, not the whole table again.
TEST(TerminalScroll, DownOnTheLastRowScrollsTheChannelTable) {
  const TermType t = types[0];
  TempDir dir;
  test::write_programmed_basic_set(dir.path);
  Shared* sh = test::map_shared();
  PtyChild child(25, 80, [&] { test::run_program(*sh, dir.path); }, t.term);
  MarkedScreen screen(25, 80, true);
  size_t bytes = 0;
  uint64_t mark = screen.next_mark(child, 0, bytes);
  ASSERT_NE(mark, 0u) << "no picture";
  auto row_has = [&](const char* text) {
    const Snapshot& p = sh->snaps[mark % test::snapshot_ring];
    for (int r = 0; r < screen_rows; ++r) {
      std::string row;
      for (int c = 0; c < screen_cols; ++c) row += static_cast<char>(p.video[160 * r + 2 * c]);
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  auto picture = [&] {
    const Snapshot& p = sh->snaps[mark % test::snapshot_ring];
    std::string all;
    for (int r = 0; r < screen_rows; ++r) {
      for (int c = 0; c < screen_cols; ++c) {
        const uint8_t ch = p.video[160 * r + 2 * c];
        all += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ' ';
      }
      all += "\n";
    }
    return all;
  };
  auto shows = [&](const char* what) { return what[0] == '!' ? !row_has(what + 1) : row_has(what); };
  for (const auto& k : test::load_basic_set_keys) {
    child.send(k[0]);
    // Until the picture has what the key brings (a mark may come while the
    // program waits with a time limit).
    uint64_t last = mark;
    do last = mark, mark = screen.next_mark(child, mark, bytes);
    while (mark != 0 && !shows(k[1]));
    if (mark == 0) mark = last;
    ASSERT_TRUE(shows(k[1])) << k[1] << "\n" << picture();
  }
  ASSERT_TRUE(row_has("460.00000")) << "the set is not loaded\n" << picture();
  int scrolls = 0;
  for (int i = 0; i < 40; ++i) {
    const size_t from = child.output().size();
    child.send("\x1b[B");
    mark = screen.next_mark(child, mark, bytes);
    ASSERT_NE(mark, 0u) << "Down " << i;
    ASSERT_EQ(compare(screen, sh->snaps[mark % test::snapshot_ring], t), "") << "Down " << i;
    const std::string sent = child.output().substr(from);
    if (sent.find("\x1b[1;25r") == std::string::npos) continue;
    ++scrolls;
    EXPECT_LE(bytes, 400u) << "Down " << i << " scrolled";
  }
  EXPECT_TRUE(row_has("460.77500")) << "channel 32 is not shown";
  EXPECT_GT(scrolls, 5) << "the table was never scrolled";
  ::munmap(sh, sizeof(Shared));
}

}  // namespace
}  // namespace marlo
