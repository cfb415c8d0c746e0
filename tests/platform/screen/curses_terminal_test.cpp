// The real terminal back end on a pseudo-terminal, read back through libvterm.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/pty_child.h"

namespace marlo {
namespace {

using test::PtyChild;

void put(uint8_t* v, int col, int row, uint8_t ch, uint8_t attr) {
  v[160 * row + 2 * col] = ch;
  v[160 * row + 2 * col + 1] = attr;
}

void put_text(uint8_t* v, int col, int row, const char* s, uint8_t attr) {
  for (; *s; ++s, ++col) put(v, col, row, static_cast<uint8_t>(*s), attr);
}

// The test picture: every foreground on every background, a framed box,
// a blinking cell, all 256 characters and the bottom right cell.
void test_picture(uint8_t* v) {
  std::memset(v, 0, video_bytes);
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) put(v, c, r, 0, 0x07);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg)
      put(v, fg * 2, bg, static_cast<uint8_t>('A' + fg), static_cast<uint8_t>(bg << 4 | fg));
  put(v, 40, 9, 0xC9, 0x1F);
  for (int c = 41; c < 60; ++c) put(v, c, 9, 0xCD, 0x1F), put(v, c, 13, 0xCD, 0x1F);
  put(v, 60, 9, 0xBB, 0x1F);
  for (int r = 10; r < 13; ++r) {
    put(v, 40, r, 0xBA, 0x1F);
    for (int c = 41; c < 60; ++c) put(v, c, r, ' ', 0x1F);
    put(v, 60, r, 0xBA, 0x1F);
  }
  put(v, 40, 13, 0xC8, 0x1F);
  put(v, 60, 13, 0xBC, 0x1F);
  put_text(v, 45, 11, "MARLO", 0x4E);
  put(v, 0, 14, '*', 0x9E);
  for (int b = 0; b < 256; ++b) put(v, b % 64, 16 + b / 64, static_cast<uint8_t>(b), 0x07);
  put(v, 79, 24, 'Z', 0x2A);
}

// The terminal's colour number for a PC colour (0..15).
int curses_color(int pc) {
  static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return base[pc & 7] + (pc & 8);
}

int indexed(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// The child: opens the back end, presents the picture and shows every key
// event it reads on row 23 until it reads 'q'. 's' crashes, 'a' aborts. When
// the terminal is lost it gives it back and exits with 42.
void picture_program(CursorShape shape = CursorShape{0x0F, 0x00}, int esc_delay = Config{}.esc_delay) {
  Config cfg;
  cfg.esc_delay = esc_delay;
  std::string error;
  auto term = open_terminal(cfg, error);
  if (!term) ::_exit(3);
  static uint8_t v[video_bytes];
  test_picture(v);
  put_text(v, 70, 0, term->has_color() ? "color" : "mono ", 0x07);
  term->present(v, 5, 20, shape);
  std::string shown;
  for (;;) {
    KeyEvent ev;
    if (!term->next_event(ev, -1)) continue;
    if (ev.kind == KeyEvent::Kind::hangup) {
      term.reset();
      ::_exit(42);
    }
    char buf[16];
    if (ev.kind == KeyEvent::Kind::stroke) {
      if (ev.ch == 'q') break;
      if (ev.ch == 's') std::raise(SIGSEGV);
      if (ev.ch == 'a') std::abort();
      std::snprintf(buf, sizeof buf, "S%02X:%02X ", ev.scan, ev.ch);
    } else {
      std::snprintf(buf, sizeof buf, "F%02X ", ev.flags);
    }
    shown += buf;
    if (shown.size() > 78) shown.erase(0, shown.size() - 78);
    for (int c = 0; c < 79; ++c) put(v, c, 23, c < static_cast<int>(shown.size()) ? shown[c] : ' ', 0x07);
    term->present(v, 5, 20, shape);
  }
  term.reset();
  ::_exit(0);
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(CursesTerminal, DrawsCharactersAndColoursAsTheVideoBufferHoldsThem) {
  PtyChild child(25, 80, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << "no picture";
  child.pump_quiet();
  EXPECT_EQ(child.row_text(0, 70, 5), "color");

  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      VTermScreenCell c = child.cell(bg, fg * 2);
      EXPECT_EQ(c.chars[0], static_cast<uint32_t>('A' + fg));
      EXPECT_EQ(indexed(c.fg), curses_color(fg)) << "fg " << fg << " bg " << bg;
      EXPECT_EQ(indexed(c.bg), curses_color(bg)) << "fg " << fg << " bg " << bg;
      EXPECT_FALSE(c.attrs.blink);
    }

  // The frame in code page 437 box characters, white on blue.
  EXPECT_EQ(child.cell(9, 40).chars[0], 0x2554u);   // ╔
  EXPECT_EQ(child.cell(9, 50).chars[0], 0x2550u);   // ═
  EXPECT_EQ(child.cell(9, 60).chars[0], 0x2557u);   // ╗
  EXPECT_EQ(child.cell(11, 40).chars[0], 0x2551u);  // ║
  EXPECT_EQ(child.cell(13, 40).chars[0], 0x255Au);  // ╚
  EXPECT_EQ(child.cell(13, 60).chars[0], 0x255Du);  // ╝
  EXPECT_EQ(indexed(child.cell(9, 40).fg), 15);
  EXPECT_EQ(indexed(child.cell(9, 40).bg), 4);
  EXPECT_EQ(child.row_text(11, 45, 5), "MARLO");
  EXPECT_EQ(indexed(child.cell(11, 45).fg), 11);  // yellow
  EXPECT_EQ(indexed(child.cell(11, 45).bg), 1);   // on red

  VTermScreenCell blink = child.cell(14, 0);
  EXPECT_TRUE(blink.attrs.blink);
  EXPECT_EQ(indexed(blink.fg), 11);
  EXPECT_EQ(indexed(blink.bg), 4);

  for (int b = 0; b < 256; ++b) {
    uint32_t want = b == 0 ? ' ' : cp437_unicode[b];
    uint32_t got = child.cell(16 + b / 64, b % 64).chars[0];
    if (got == 0) got = ' ';
    EXPECT_EQ(got, want) << "byte " << b;
  }
  EXPECT_EQ(indexed(child.cell(24, 79).fg), 10);
  EXPECT_EQ(indexed(child.cell(24, 79).bg), 2);

  child.send("q");
  int st = child.wait_exit();
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
}

TEST(CursesTerminal, ReadsKeysFromTheTerminalBytes) {
  PtyChild child(25, 80, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  auto row23 = [&] { return child.row_text(23, 0, 79); };

  child.send("\x1bOP");  // F1
  EXPECT_TRUE(child.pump_until([&] { return has(row23(), "S3B:00"); })) << row23();
  child.send("\x1b[1;2Q");  // Shift+F2
  EXPECT_TRUE(child.pump_until([&] { return has(row23(), "S3B:00 F02 S55:00 F00"); })) << row23();
  child.send("\x1b");  // Esc, alone
  EXPECT_TRUE(child.pump_until([&] { return has(row23(), "F00 S01:1B"); })) << row23();
  child.send("\x1b[24~");  // F12: Alt tapped
  EXPECT_TRUE(child.pump_until([&] { return has(row23(), "S01:1B F08 F00"); })) << row23();
  // The terminal answers that it reports modifier keys: F12 is a key again.
  child.send("\x1b[?27u\x1b[24~");
  EXPECT_TRUE(child.pump_until([&] { return has(row23(), "F08 F00 S86:00"); })) << row23();

  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

TEST(CursesTerminal, GivesTheTerminalBackOnExit) {
  PtyChild child(25, 80, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  termios running = child.modes();
  EXPECT_FALSE(running.c_lflag & ICANON);
  EXPECT_FALSE(running.c_lflag & ECHO);
  EXPECT_TRUE(has(child.output(), "\x1b[>27u"));  // kitty keyboard protocol asked for

  child.send("q");
  int st = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(st)) << st;
  termios after = child.modes();
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  const std::string& out = child.output();
  EXPECT_GT(out.rfind("\x1b[<u"), out.rfind("\x1b[>27u"));  // and switched off
  EXPECT_TRUE(has(out, "\x1b[?1049l"));                      // normal screen back
}

struct SignalCase {
  const char* name;
  int sig;
  const char* key;  // typed to make the child raise it itself; empty: sent by kill
};

class CursesTerminalSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CursesTerminalSignal, RestoresTheTerminalAndDiesOfTheSignal) {
  const SignalCase& sc = GetParam();
  PtyChild child(25, 80, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet(50);
  EXPECT_FALSE(child.modes().c_lflag & ICANON);
  child.clear_output();
  if (*sc.key) child.send(sc.key);
  else ::kill(child.pid(), sc.sig);
  int st = child.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(st)) << sc.name << " status " << st;
  EXPECT_EQ(WTERMSIG(st), sc.sig) << sc.name;
  EXPECT_TRUE(child.modes().c_lflag & ICANON) << sc.name;
  EXPECT_TRUE(child.modes().c_lflag & ECHO) << sc.name;
  EXPECT_TRUE(has(child.output(), "\x1b[<u")) << sc.name;
  EXPECT_TRUE(has(child.output(), "\x1b[?1049l")) << sc.name;
}

INSTANTIATE_TEST_SUITE_P(Signals, CursesTerminalSignal,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, ""}, SignalCase{"SIGSEGV", SIGSEGV, "s"},
                                           SignalCase{"SIGABRT", SIGABRT, "a"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hang-up or SIGTERM is handed to the program as the terminal lost, so that
// it can keep its data; the program then gives the terminal back itself. A
// hang-up that comes twice is one loss.
class CursesTerminalLost : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CursesTerminalLost, TheProgramHearsOfItAndEndsItself) {
  const SignalCase& sc = GetParam();
  PtyChild child(25, 80, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet(50);
  child.clear_output();
  ::kill(child.pid(), sc.sig);
  ::kill(child.pid(), sc.sig);
  int st = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(st)) << sc.name << " status " << st;
  EXPECT_EQ(WEXITSTATUS(st), 42) << sc.name;
  EXPECT_TRUE(child.modes().c_lflag & ICANON) << sc.name;
  EXPECT_TRUE(has(child.output(), "\x1b[?1049l")) << sc.name;
}

INSTANTIATE_TEST_SUITE_P(Signals, CursesTerminalLost,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM, ""}, SignalCase{"SIGHUP", SIGHUP, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursesTerminal, SmallWindowGetsAMessageAndThePictureComesBack) {
  PtyChild child(20, 60, [] { picture_program(); });
  ASSERT_TRUE(child.pump_until([&] {
    return has(child.row_text(0, 0, 40), "This window is 60 x 20.") &&
           child.row_text(1, 0, 32) == "Please make it at least 80 x 25.";
  })) << child.row_text(0, 0, 60) << "\n" << child.row_text(1, 0, 60);
  child.resize(25, 80);
  EXPECT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet();
  EXPECT_EQ(child.row_text(11, 45, 5), "MARLO");
  EXPECT_EQ(child.cell(9, 40).chars[0], 0x2554u);
  child.resize(24, 80);  // too small again
  EXPECT_TRUE(child.pump_until([&] { return has(child.row_text(0, 0, 40), "This window is 80 x 24."); }));
  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

TEST(CursesTerminal, NoColorGivesTheMonochromeAdapter) {
  PtyChild child(25, 80, [] {
    ::setenv("NO_COLOR", "1", 1);
    picture_program();
  });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet();
  EXPECT_EQ(child.row_text(0, 70, 5), "mono ");
  VTermScreenCell grey_on_black = child.cell(0, 14);  // 0x07
  EXPECT_FALSE(grey_on_black.attrs.reverse);
  VTermScreenCell black_on_grey = child.cell(7, 0);  // 0x70
  EXPECT_TRUE(black_on_grey.attrs.reverse);
  VTermScreenCell underline = child.cell(0, 2);  // 0x01
  EXPECT_TRUE(underline.attrs.underline);
  VTermScreenCell bright = child.cell(0, 30);  // 0x0F
  EXPECT_TRUE(bright.attrs.bold);
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&bright.fg));
  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

TEST(CursesTerminal, EightColourTerminalShowsBrightAsBold) {
  PtyChild child(25, 80, [] { picture_program(); }, "xterm");
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet();
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      VTermScreenCell c = child.cell(bg, fg * 2);
      EXPECT_EQ(indexed(c.fg), curses_color(fg & 7)) << "fg " << fg << " bg " << bg;
      EXPECT_EQ(indexed(c.bg), curses_color(bg)) << "fg " << fg << " bg " << bg;
      EXPECT_EQ(static_cast<bool>(c.attrs.bold), fg >= 8) << "fg " << fg << " bg " << bg;
    }
  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

TEST(CursesTerminal, CursorShapes) {
  for (auto [shape, visible, block] : {std::tuple{CursorShape{0x0F, 0x00}, false, false},
                                       std::tuple{CursorShape{0x00, 0x07}, true, true},
                                       std::tuple{CursorShape{0x06, 0x07}, true, false}}) {
    PtyChild child(25, 80, [shape = shape] { picture_program(shape); });
    ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
    child.pump_quiet();
    const std::string& out = child.output();
    size_t hide = out.rfind("\x1b[?25l"), show = out.rfind("25h");  // cnorm or cvvis
    bool shown = show != std::string::npos && (hide == std::string::npos || show > hide);
    EXPECT_EQ(shown, visible) << int(shape.start) << "," << int(shape.end);
    EXPECT_EQ(has(out, "\x1b[2 q"), block) << int(shape.start) << "," << int(shape.end);
    child.send("q");
    EXPECT_NE(child.wait_exit(), -1);
    if (block) {
      EXPECT_GT(child.output().rfind("\x1b[0 q"), child.output().rfind("\x1b[2 q"));
    }
  }
}

// In the child: the back end opened and the test picture presented in v.
std::unique_ptr<Terminal> open_with_test_picture(uint8_t* v, int col, int row, CursorShape shape) {
  Config cfg;
  std::string error;
  auto term = open_terminal(cfg, error);
  if (!term) ::_exit(3);
  test_picture(v);
  term->present(v, col, row, shape);
  return term;
}

// Every cell of the terminal as the colour picture v shows it (of a blank,
// only its background shows).
void expect_picture(PtyChild& child, const uint8_t* v, const std::string& when) {
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      uint8_t ch = v[160 * r + 2 * c], attr = v[160 * r + 2 * c + 1];
      VTermScreenCell x = child.cell(r, c);
      uint32_t got = x.chars[0] == 0 ? ' ' : x.chars[0];
      ASSERT_EQ(got, static_cast<uint32_t>(cp437_unicode[ch])) << when << " row " << r << " col " << c;
      ASSERT_EQ(indexed(x.bg), curses_color((attr >> 4) & 7)) << when << " row " << r << " col " << c;
      if (got == ' ') continue;
      ASSERT_EQ(indexed(x.fg), curses_color(attr & 15)) << when << " row " << r << " col " << c;
      ASSERT_EQ(static_cast<bool>(x.attrs.blink), (attr & 0x80) != 0) << when << " row " << r << " col " << c;
    }
}

// One change of the picture, made by a key.
struct Change {
  char key;
  int col, row;
  uint8_t ch, attr;
  const char* what;
};

// The picture's "MARLO" (yellow on red) changed one way at a time.
const Change changes[] = {
    {'1', 45, 11, 'M', 0x4F, "foreground only"},
    {'2', 46, 11, 'A', 0x2E, "background only"},
    {'3', 47, 11, 'X', 0x4E, "character only"},
    {'4', 48, 11, 'L', 0x1B, "both colours"},
    // Last: blink can go off again only with all attributes.
    {'5', 49, 11, 'O', 0xCE, "blink added"},
};

TEST(CursesTerminal, AnUpdateSendsWhatChangedAndLeavesTheCursorAndOtherAttributesAlone) {
  // (libvterm takes only the first mode of xterm's "very visible" cursor
  // sequence, so the test has the normal cursor.)
  const CursorShape shown{0x06, 0x07};
  PtyChild child(25, 80, [shown] {
    static uint8_t v[video_bytes];
    auto term = open_with_test_picture(v, 5, 20, shown);
    KeyEvent ev;
    for (;;) {
      if (!term->next_event(ev, -1) || ev.kind != KeyEvent::Kind::stroke) continue;
      if (ev.ch == 'q') break;
      for (const Change& c : changes)
        if (ev.ch == c.key) put(v, c.col, c.row, c.ch, c.attr);
      // The cursor hidden and shown again on the way, as the program does
      // while it draws: the terminal sees only the result.
      term->present(v, 5, 20, CursorShape{0x0F, 0x00});
      term->present(v, 5, 20, shown);
    }
    term.reset();
    ::_exit(0);
  });
  static uint8_t want[video_bytes];
  test_picture(want);
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << "no picture";
  child.pump_quiet();
  expect_picture(child, want, "first picture");

  for (const Change& c : changes) {
    child.clear_output();
    child.send(std::string(1, c.key));
    ASSERT_TRUE(child.pump_until([&] {
      VTermScreenCell x = child.cell(c.row, c.col);
      return x.chars[0] == c.ch && indexed(x.fg) == curses_color(c.attr & 15) &&
             indexed(x.bg) == curses_color((c.attr >> 4) & 7);
    })) << c.what;
    child.pump_quiet(100);
    const std::string& out = child.output();
    EXPECT_FALSE(has(out, "\x1b[?25")) << c.what << ": cursor shown or hidden";
    EXPECT_FALSE(has(out, "\x1b[?12")) << c.what << ": cursor blink set";
    EXPECT_FALSE(has(out, " q")) << c.what << ": cursor shape set";
    EXPECT_FALSE(has(out, "\x1b[m") || has(out, "\x1b[0m") || has(out, "\x1b[0;") || has(out, "\x1b(B"))
        << c.what << ": attributes reset";
    put(want, c.col, c.row, c.ch, c.attr);
    expect_picture(child, want, c.what);
    EXPECT_EQ(child.cursor().row, 20) << c.what;
    EXPECT_EQ(child.cursor().col, 5) << c.what;
    EXPECT_TRUE(child.cursor_visible()) << c.what;
  }
  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

// A program that presents its picture and then waits for something else (a
// radio, a printer) rather than a key still gets it shown.
TEST(CursesTerminal, APictureReachesTheTerminalWhileTheProgramIsBusyElsewhere) {
  PtyChild child(25, 80, [] {
    static uint8_t v[video_bytes];
    auto term = open_with_test_picture(v, 0, 0, CursorShape{0x0F, 0x00});
    ::poll(nullptr, 0, 60000);  // ended by the test
    ::_exit(0);
  });
  EXPECT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << "no picture";
  EXPECT_EQ(child.row_text(11, 45, 5), "MARLO");
}

TEST(CursesTerminal, RepeatedBellsAreSpacedToBeHeard) {
  PtyChild child(25, 80, [] {
    Config cfg;
    std::string error;
    auto term = open_terminal(cfg, error);
    if (!term) ::_exit(3);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) term->bell();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    static uint8_t v[video_bytes];
    test_picture(v);
    std::string text = "bells " + std::to_string(ms) + " ms";
    put_text(v, 0, 22, text.c_str(), 0x07);
    term->present(v, 0, 0, CursorShape{0x0F, 0});
    KeyEvent ev;
    while (!term->next_event(ev, -1) || ev.ch != 'q') {
    }
    term.reset();
    ::_exit(0);
  });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  std::string line = child.row_text(22, 0, 20);
  ASSERT_EQ(line.rfind("bells ", 0), 0u) << line;
  EXPECT_GE(std::stoi(line.substr(6)), 300) << line;  // two gaps of at least 150 ms
  EXPECT_EQ(std::count(child.output().begin(), child.output().end(), '\a'), 3);
  child.send("q");
  EXPECT_NE(child.wait_exit(), -1);
}

TEST(CursesTerminal, ShellGetsTheNormalScreenWithItsBannerAndThePictureComesBack) {
  PtyChild child(25, 80, [] {
    Config cfg;
    std::string error;
    auto term = open_terminal(cfg, error);
    if (!term) ::_exit(3);
    static uint8_t v[video_bytes];
    test_picture(v);
    term->present(v, 0, 0, CursorShape{0x0F, 0});
    KeyEvent ev;
    while (!term->next_event(ev, -1) || ev.ch != 'x') {
    }
    term->suspend();
    term->clear_normal();
    // A banner on the cleared screen, the cursor below it for the shell.
    static uint8_t banner[video_bytes];
    std::memset(banner, 0, sizeof banner);
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) put(banner, c, r, ' ', 0x07);
    put(banner, 20, 2, 0xC9, 0x1F);
    put_text(banner, 21, 4, "Type EXIT", 0x1F);
    term->present(v, 0, 0, CursorShape{0x0F, 0});  // the old picture, presented again
    term->present(banner, 0, 7, CursorShape{6, 7});
    const char msg[] = "normal mode\r\n";
    ssize_t w = ::write(1, msg, sizeof msg - 1);
    (void)w;
    char line[16];
    ssize_t r = ::read(0, line, sizeof line);  // a line, in the normal mode
    (void)r;
    term->resume();
    term->present(v, 0, 0, CursorShape{0x0F, 0});  // the program's picture again
    while (!term->next_event(ev, -1) || ev.ch != 'q') {
    }
    term.reset();
    ::_exit(0);
  });
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.send("x");
  ASSERT_TRUE(child.pump_until([&] { return has(child.row_text(7, 0, 20), "normal mode"); })) << child.row_text(7, 0, 20);
  EXPECT_TRUE(child.modes().c_lflag & ICANON);
  EXPECT_TRUE(child.modes().c_lflag & ECHO);
  EXPECT_EQ(child.cell(24, 79).chars[0], 0u);  // cleared: the old picture is gone
  EXPECT_EQ(child.row_text(11, 45, 5), "     ");
  EXPECT_EQ(child.cell(0, 0).chars[0], 0u);
  EXPECT_EQ(child.cell(2, 20).chars[0], 0x2554u);  // and the banner on it
  EXPECT_EQ(child.row_text(4, 21, 9), "Type EXIT");
  EXPECT_EQ(indexed(child.cell(4, 21).bg), 4);
  child.send("exit\n");
  EXPECT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; }));
  child.pump_quiet();
  EXPECT_EQ(child.row_text(11, 45, 5), "MARLO");
  EXPECT_FALSE(child.modes().c_lflag & ICANON);
  child.send("q");
  int st = child.wait_exit();
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
}


// A terminal larger than the picture: the picture at the top left, the rest
// left blank, and changes that end a row at its last column and go on at
// the start of the next (the cursor then waits beyond the picture).
TEST(CursesTerminal, LargerTerminalShowsThePictureAndItsChanges) {
  PtyChild child(30, 120, [] {
    static uint8_t v[video_bytes];
    auto term = open_with_test_picture(v, 5, 20, CursorShape{0x06, 0x07});
    KeyEvent ev;
    for (;;) {
      if (!term->next_event(ev, -1) || ev.kind != KeyEvent::Kind::stroke) continue;
      if (ev.ch == 'q') break;
      put(v, 79, 22, ev.ch, 0x1E);
      put(v, 0, 23, ev.ch, 0x1E);
      put(v, 79, 23, ev.ch, 0x1E);
      put(v, 0, 24, ev.ch, 0x1E);
      term->present(v, 5, 20, CursorShape{0x06, 0x07});
    }
    term.reset();
    ::_exit(0);
  });
  static uint8_t want[video_bytes];
  test_picture(want);
  ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << "no picture";
  child.pump_quiet();
  expect_picture(child, want, "first picture");
  for (char key : {'w', 'x', 'y'}) {
    child.send(std::string(1, key));
    ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 0).chars[0] == static_cast<uint32_t>(key); })) << key;
    child.pump_quiet(100);
    for (auto [col, row] : {std::pair{79, 22}, {0, 23}, {79, 23}, {0, 24}}) put(want, col, row, static_cast<uint8_t>(key), 0x1E);
    expect_picture(child, want, std::string("after ") + key);
    EXPECT_EQ(child.cursor().row, 20);
    EXPECT_EQ(child.cursor().col, 5);
  }
  for (int r = 0; r < 30; ++r)
    EXPECT_EQ(child.row_text(r, r < 25 ? 80 : 0, r < 25 ? 40 : 120), std::string(r < 25 ? 40 : 120, ' ')) << "row " << r;
  child.send("q");
  int st = child.wait_exit();
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
}

// Terminals whose strings carry delay padding get the padding taken out (or
// sent as pad characters), never its text.
TEST(CursesTerminal, PaddedStringsAreSentWithoutTheirPaddingText) {
  for (const char* type : {"vt100", "vt220", "linux"}) {
    PtyChild child(25, 80, [] { picture_program(CursorShape{0x06, 0x07}); }, type);
    ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << type << ": no picture";
    child.pump_quiet();
    EXPECT_FALSE(has(child.output(), "$<")) << type;
    EXPECT_EQ(child.row_text(11, 45, 5), "MARLO") << type;
    EXPECT_EQ(child.row_text(0, 2, 8), "B C D E ") << type;
    EXPECT_EQ(child.cell(9, 40).chars[0], 0x2554u) << type;
    child.send("q");
    int st = child.wait_exit();
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << type << " " << st;
  }
}



// A lone Esc is Esc once the configured wait has passed without another
// byte; Esc with a key in the same read is Alt with that key, however short
// the wait.
TEST(CursesTerminal, ALoneEscIsTakenAfterTheConfiguredWait) {
  for (int delay : {0, 25, 400}) {
    PtyChild child(25, 80, [delay] { picture_program(CursorShape{0x0F, 0x00}, delay); });
    ASSERT_TRUE(child.pump_until([&] { return child.cell(24, 79).chars[0] == 'Z'; })) << delay;
    auto row23 = [&] { return child.row_text(23, 0, 79); };
    auto escs = [&] {
      std::string r = row23();
      int n = 0;
      for (size_t at = r.find("S01:1B"); at != std::string::npos; at = r.find("S01:1B", at + 1)) ++n;
      return n;
    };
    child.send("\x1b");
    EXPECT_TRUE(child.pump_until([&] { return escs() == 1; }, 30000)) << delay << ": " << row23();
    child.send("\x1bx");
    child.send("k");
    EXPECT_TRUE(child.pump_until([&] { return has(row23(), "S25:6B"); }, 30000)) << delay << ": " << row23();
    EXPECT_EQ(escs(), 1) << delay << ": " << row23();
    EXPECT_TRUE(has(row23(), "S2D:")) << delay << ": " << row23();  // the x, with Alt
    child.send("q");
    EXPECT_NE(child.wait_exit(), -1);
  }
}

}  // namespace
}  // namespace marlo
