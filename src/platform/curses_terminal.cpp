// The terminal back end: the video buffer presented through ncursesw, keys
// read as raw bytes from the terminal and decoded by KeyDecoder. The only
// file of the program that includes curses.h.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/hangup.h"
#include "platform/keydecoder.h"
#include "platform/terminal.h"

// Last: it defines macros (KEY_*, beep, clear, move, timeout, ...).
#include <curses.h>

namespace marlo {

namespace {

// --- giving the terminal back from a signal handler -------------------------
// Only async-signal-safe calls: the bytes that undo our modes are prepared
// when the terminal is taken, and written with write().
volatile sig_atomic_t g_active = 0;
char g_restore[512];
size_t g_restore_len = 0;
termios g_saved_termios;
bool g_have_termios = false;
int g_winch_pipe[2] = {-1, -1};

void restore_now() {
  if (!g_active) return;
  g_active = 0;
  ssize_t ignored = ::write(STDOUT_FILENO, g_restore, g_restore_len);
  (void)ignored;
  if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
}

void on_fatal_signal(int sig) {
  int saved_errno = errno;
  restore_now();
  // Die of the same signal, as if the program had not caught it.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

void on_winch(int) {
  int saved_errno = errno;
  char b = 1;
  if (g_winch_pipe[1] >= 0) {
    ssize_t ignored = ::write(g_winch_pipe[1], &b, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

// SIGHUP and SIGTERM are no emergency: the program saves its edit data
// first (hangup.h), then gives the terminal back itself.
constexpr int fatal_signals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void install_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : fatal_signals) ::sigaction(sig, &sa, nullptr);
  hangup_install();
  struct sigaction wa {};
  wa.sa_handler = on_winch;
  sigemptyset(&wa.sa_mask);
  wa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &wa, nullptr);
}

void remove_handlers() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : fatal_signals) ::sigaction(sig, &dfl, nullptr);
  hangup_remove();
  ::sigaction(SIGWINCH, &dfl, nullptr);
}

void write_all(const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

std::string cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The kitty keyboard protocol: disambiguated keys (1), press, repeat and
// release (2), every key as an escape code so that the modifier keys are
// reported (8), with the text each key types (16). Then the question whether
// the terminal took it, and reports of focus changes.
const std::string keys_on = "\x1b[>27u\x1b[?u\x1b[?1004h";
const std::string keys_off = "\x1b[?1004l\x1b[<u";

// PC colour number (black, blue, green, cyan, red, magenta, brown, light grey)
// to the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// How light each PC colour looks, for the monochrome picture.
constexpr int pc_lightness[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

enum class ColorMode : uint8_t { mono, eight, sixteen };

// Bells closer together than this merge into one sound.
constexpr auto bell_gap = std::chrono::milliseconds(150);

class CursesTerminal : public Terminal {
 public:
  ~CursesTerminal() override { close(); }

  bool open(std::string& error);

  void present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) override;
  bool next_event(KeyEvent& ev, int timeout_ms) override { return wait_event(ev, timeout_ms, -1, 0); }
  bool next_event_or_ready(KeyEvent& ev, int fd, short events) override { return wait_event(ev, -1, fd, events); }
  CursorShape initial_cursor() override { return CursorShape{6, 7}; }
  void bell() override;
  bool has_color() override { return mode_ != ColorMode::mono; }
  void suspend() override;
  void resume() override;
  void clear_normal() override;

 private:
  void close();
  // next_event, also ended (false) when fd, if not negative, is ready for
  // events.
  bool wait_event(KeyEvent& ev, int timeout_ms, int fd, short events);
  void take_modes();
  void check_size();
  void take_decoded();
  void draw_all();
  void draw_cell(int col, int row, uint8_t ch, uint8_t attr);
  void show_cursor();
  void init_colors();
  void present_normal();
  std::string sgr(uint8_t attr);

  SCREEN* screen_ = nullptr;
  ColorMode mode_ = ColorMode::mono;
  bool open_ = false;
  bool suspended_ = false;
  bool too_small_ = false;
  uint8_t video_[video_bytes] = {};   // the picture last presented
  uint8_t drawn_[video_bytes] = {};   // what is in curses' screen now
  bool drawn_valid_ = false;
  int cur_col_ = 0, cur_row_ = 0;
  CursorShape shape_{0x0F, 0x00};
  int shown_cursor_ = -1;  // curs_set value in force
  std::string block_on_, block_off_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> ready_;  // decoded, not yet handed out
  std::chrono::steady_clock::time_point esc_deadline_{};
  std::chrono::steady_clock::time_point last_bell_{};
};

bool CursesTerminal::open(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "marlo: needs a terminal on its standard input and output";
    return false;
  }
  // Characters only: numbers keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  g_have_termios = ::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  if (::pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("marlo: ") + std::strerror(errno);
    return false;
  }
  // Ours before curses starts, so that curses leaves them alone.
  install_handlers();
  const char* term = std::getenv("TERM");
  screen_ = newterm(term && *term ? term : "xterm", stdout, stdin);
  if (screen_ == nullptr) {
    remove_handlers();
    for (int& fd : g_winch_pipe) {
      ::close(fd);
      fd = -1;
    }
    error = std::string("marlo: unknown terminal type '") + (term ? term : "") +
            "' (set TERM to the terminal's type, for example TERM=xterm-256color)";
    return false;
  }
  set_term(screen_);
  open_ = true;
  init_colors();
  // A steady block, and back to the shape the user chose for the terminal
  // (which its "Se" would not give: that is a fixed shape too).
  if (std::string ss = cap("Ss"); !ss.empty()) {
    block_on_ = tiparm(ss.c_str(), 2);
    block_off_ = tiparm(ss.c_str(), 0);
  }

  std::string restore = keys_off + block_off_ + cap("sgr0") + cap("cnorm") + cap("rmcup");
  g_restore_len = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_len);

  take_modes();
  static bool at_exit_set = false;
  if (!at_exit_set) {
    at_exit_set = true;
    std::atexit(restore_now);
  }
  check_size();
  return true;
}

void CursesTerminal::take_modes() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  refresh();
  write_all(keys_on);
  shown_cursor_ = -1;
  g_active = 1;
}

void CursesTerminal::init_colors() {
  mode_ = ColorMode::mono;
  const char* no_color = std::getenv("NO_COLOR");
  if ((no_color && *no_color) || !::has_colors()) return;
  if (start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    mode_ = ColorMode::sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(bg * 16 + fg + 1), static_cast<short>(pc_to_curses[fg & 7] + (fg & 8)),
                  pc_to_curses[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Eight colours: bright foregrounds are bold. Pair 0 cannot be changed,
    // so it is light grey on black and that combination's number goes to
    // black on black.
    mode_ = ColorMode::eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg) {
        int n = bg * 8 + fg;
        if (n == 7) continue;
        init_pair(static_cast<short>(n == 0 ? 7 : n), pc_to_curses[fg], pc_to_curses[bg]);
      }
  }
}

void CursesTerminal::draw_cell(int col, int row, uint8_t ch, uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  char32_t glyph = cp437_unicode[ch];
  switch (mode_) {
    case ColorMode::sixteen:
      pair = static_cast<short>(bg * 16 + fg + 1);
      break;
    case ColorMode::eight: {
      int n = bg * 8 + (fg & 7);
      pair = static_cast<short>(n == 7 ? 0 : n == 0 ? 7 : n);
      if (fg & 8) a |= A_BOLD;
      break;
    }
    case ColorMode::mono:
      // The monochrome adapter: underline for its underline colour, reverse
      // where the background is lighter than the foreground.
      if (fg & 8) a |= A_BOLD;
      if ((fg & 7) == 1 && bg == 0) a |= A_UNDERLINE;
      else if (pc_lightness[bg] > pc_lightness[fg]) a |= A_REVERSE;
      if ((fg & 7) == 0 && bg == 0) glyph = U' ';  // the invisible attributes
      break;
  }
  wchar_t wc[2] = {static_cast<wchar_t>(glyph), 0};
  cchar_t cc;
  setcchar(&cc, wc, a, pair, nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void CursesTerminal::draw_all() {
  if (too_small_) return;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      int i = 160 * r + 2 * c;
      if (drawn_valid_ && drawn_[i] == video_[i] && drawn_[i + 1] == video_[i + 1]) continue;
      draw_cell(c, r, video_[i], video_[i + 1]);
      drawn_[i] = video_[i];
      drawn_[i + 1] = video_[i + 1];
    }
  drawn_valid_ = true;
}

void CursesTerminal::show_cursor() {
  bool hidden = (shape_.start & 0x20) || shape_.start > shape_.end || too_small_;
  bool block = !hidden && shape_.end - shape_.start >= 3;
  int want = hidden ? 0 : block ? 2 : 1;
  if (!hidden) wmove(stdscr, cur_row_, cur_col_);
  if (want != shown_cursor_) {
    curs_set(want);
  }
  wnoutrefresh(stdscr);
  doupdate();
  if (want != shown_cursor_) {
    // A real block where the terminal can set the cursor's shape.
    if (want == 2 && !block_on_.empty()) write_all(block_on_);
    else if (shown_cursor_ == 2 && !block_off_.empty()) write_all(block_off_);
    shown_cursor_ = want;
  }
}

void CursesTerminal::present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) {
  std::memcpy(video_, video, video_bytes);
  cur_col_ = cursor_col < 0 ? 0 : cursor_col >= screen_cols ? screen_cols - 1 : cursor_col;
  cur_row_ = cursor_row < 0 ? 0 : cursor_row >= screen_rows ? screen_rows - 1 : cursor_row;
  shape_ = shape;
  if (suspended_) {
    present_normal();
    return;
  }
  if (too_small_) return;
  draw_all();
  show_cursor();
}

// The terminal's own sequence for a PC attribute, for output without curses.
std::string CursesTerminal::sgr(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string out = cap("sgr0");
  std::string setaf = cap("setaf"), setab = cap("setab");
  switch (mode_) {
    case ColorMode::sixteen:
      out += tiparm(setaf.c_str(), pc_to_curses[fg & 7] + (fg & 8));
      out += tiparm(setab.c_str(), pc_to_curses[bg]);
      break;
    case ColorMode::eight:
      if (fg & 8) out += cap("bold");
      out += tiparm(setaf.c_str(), pc_to_curses[fg & 7]);
      out += tiparm(setab.c_str(), pc_to_curses[bg]);
      break;
    case ColorMode::mono:
      if (fg & 8) out += cap("bold");
      if ((fg & 7) == 1 && bg == 0) out += cap("smul");
      else if (pc_lightness[bg] > pc_lightness[fg]) out += cap("rev");
      break;
  }
  if (attr & 0x80) out += cap("blink");
  return out;
}

// While the shell has the terminal, a picture goes onto its normal screen as
// DOS put it into video memory: row by row, blank ends of rows erased, and
// the cursor where the picture has it, so that what the shell writes comes
// below a banner drawn there.
void CursesTerminal::present_normal() {
  auto blank = [&](int i) { return (video_[i] == 0 || video_[i] == ' ') && (video_[i + 1] & 0x70) == 0; };
  std::string cup = cap("cup");
  if (cup.empty()) return;
  std::string el = cap("el");
  std::string out;
  for (int r = 0; r < screen_rows; ++r) {
    int last = -1;
    for (int c = 0; c < screen_cols; ++c)
      if (!blank(160 * r + 2 * c)) last = c;
    out += tiparm(cup.c_str(), r, 0);
    int attr = -1;
    for (int c = 0; c <= last; ++c) {
      int i = 160 * r + 2 * c;
      if (video_[i + 1] != attr) {
        attr = video_[i + 1];
        out += sgr(static_cast<uint8_t>(attr));
      }
      uint8_t ch = video_[i];
      if (mode_ == ColorMode::mono && (attr & 0x07) == 0 && (attr & 0x70) == 0) ch = ' ';
      append_utf8(out, cp437_unicode[ch]);
    }
    out += cap("sgr0");
    if (last < screen_cols - 1) out += el;
  }
  out += tiparm(cup.c_str(), cur_row_, cur_col_);
  bool hidden = (shape_.start & 0x20) || shape_.start > shape_.end;
  out += hidden ? cap("civis") : cap("cnorm");
  write_all(out);
}

void CursesTerminal::check_size() {
  winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
  bool small = LINES < screen_rows || COLS < screen_cols;
  werase(stdscr);
  drawn_valid_ = false;
  too_small_ = small;
  if (small) {
    wattrset(stdscr, A_NORMAL);
    std::string l1 = "This window is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    std::string l2 = "Please make it at least 80 x 25.";
    mvwaddnstr(stdscr, 0, 0, l1.c_str(), COLS);
    if (LINES > 1) mvwaddnstr(stdscr, 1, 0, l2.c_str(), COLS);
    curs_set(0);
    shown_cursor_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  clearok(curscr, TRUE);
  draw_all();
  show_cursor();
}

// Takes the events the decoder has made from the bytes read so far, marked
// with whether the picture could be seen when they came. A keystroke that
// comes unseen sounds the bell (without waiting: typing on must not lag).
void CursesTerminal::take_decoded() {
  KeyEvent ev;
  while (decoder_.next(ev)) {
    ev.unseen = too_small_;
    if (ev.unseen && ev.kind == KeyEvent::Kind::stroke) {
      auto now = std::chrono::steady_clock::now();
      if (now - last_bell_ >= bell_gap) {
        ::beep();
        last_bell_ = now;
      }
    }
    ready_.push_back(ev);
  }
}

bool CursesTerminal::wait_event(KeyEvent& ev, int timeout_ms, int fd, short events) {
  using clock = std::chrono::steady_clock;
  auto lost = [&] {
    ev = KeyEvent{KeyEvent::Kind::hangup, 0, 0, 0};
    return true;
  };
  if (hangup_requested()) return lost();
  const bool forever = timeout_ms < 0;
  const auto deadline = clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    if (!ready_.empty()) {
      ev = ready_.front();
      ready_.pop_front();
      return true;
    }
    auto now = clock::now();
    if (decoder_.pending() && now >= esc_deadline_) {
      decoder_.expire();
      take_decoded();
      continue;
    }
    int wait = -1;
    if (!forever) wait = static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
    if (decoder_.pending()) {
      int esc = static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(esc_deadline_ - now).count()) + 1);
      wait = wait < 0 ? esc : std::min(wait, esc);
    }
    // A negative fd is left out by poll.
    pollfd fds[4] = {{STDIN_FILENO, POLLIN, 0}, {g_winch_pipe[0], POLLIN, 0}, {hangup_fd(), POLLIN, 0}, {fd, events, 0}};
    int n = ::poll(fds, 4, wait);
    if (hangup_requested()) return lost();
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Bytes that are already there were typed before any change of size
    // that comes with them: they are taken with the picture as it was.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
      if (r > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(r)));
        esc_deadline_ = clock::now() + std::chrono::milliseconds(KeyDecoder::esc_wait_ms);
        take_decoded();
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: end as on a hang-up.
        hangup_raise();
        return lost();
      }
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(g_winch_pipe[0], drain, sizeof drain) > 0) {
      }
      if (!suspended_) check_size();
    }
    if (ready_.empty() && fds[3].revents != 0) return false;
    if (ready_.empty() && !forever && clock::now() >= deadline) return false;
  }
}

void CursesTerminal::bell() {
  auto now = std::chrono::steady_clock::now();
  if (now - last_bell_ < bell_gap) std::this_thread::sleep_for(bell_gap - (now - last_bell_));
  if (!suspended_) ::beep();
  last_bell_ = std::chrono::steady_clock::now();
}

void CursesTerminal::suspend() {
  if (suspended_ || !open_) return;
  write_all(keys_off);
  if (shown_cursor_ == 2 && !block_off_.empty()) write_all(block_off_);
  g_active = 0;
  endwin();
  suspended_ = true;
}

void CursesTerminal::resume() {
  if (!suspended_) return;
  suspended_ = false;
  take_modes();
  check_size();
}

void CursesTerminal::clear_normal() {
  if (!suspended_) return;
  write_all(cap("clear"));
}

void CursesTerminal::close() {
  if (!open_) return;
  if (!suspended_) {
    write_all(keys_off);
    if (!block_off_.empty()) write_all(block_off_);
    endwin();
  }
  g_active = 0;
  delscreen(screen_);
  screen_ = nullptr;
  open_ = false;
  remove_handlers();
  if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
  for (int& fd : g_winch_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(const Config&, std::string& error) {
  auto t = std::make_unique<CursesTerminal>();
  if (!t->open(error)) return nullptr;
  return t;
}

}  // namespace marlo
