// The terminal back end: ncursesw takes and gives back the terminal and
// reads its description; the video buffer reaches the terminal through
// ScreenWriter, from the terminal's own strings; keys are read as raw bytes
// and decoded by KeyDecoder. The only file of the program that includes
// curses.h.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cwchar>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/process/hangup.h"
#include "platform/keys/keydecoder.h"
#include "platform/screen/term_output.h"
#include "platform/terminal.h"

// Last: it defines macros (KEY_*, beep, clear, move, timeout, ...).
#include <curses.h>
// From term.h, whose macros for every capability name would clash with ours.
extern "C" int tputs(const char*, int, int (*)(int));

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
// The modes and bytes that take the terminal again after a stop.
termios g_raw_termios;
bool g_have_raw = false;
char g_take[256];
size_t g_take_len = 0;
// Written from signal handlers: a change of size, or the terminal taken
// again after a stop; either way the whole picture goes again.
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

void on_tstp(int);

void catch_tstp() {
  struct sigaction sa {};
  sa.sa_handler = on_tstp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

// Stopped from outside (kill -TSTP, a job control shell): the terminal is
// given back as at the end, the program stops, and once continued takes
// the terminal again and sends the whole picture.
void on_tstp(int) {
  int saved_errno = errno;
  const bool had = g_active;
  if (had) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore, g_restore_len);
    (void)ignored;
    if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  catch_tstp();
  if (had && g_active) {
    if (g_have_raw) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw_termios);
    ssize_t ignored = ::write(STDOUT_FILENO, g_take, g_take_len);
    char b = 2;
    if (g_winch_pipe[1] >= 0) ignored = ::write(g_winch_pipe[1], &b, 1);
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
  catch_tstp();
}

void remove_handlers() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : fatal_signals) ::sigaction(sig, &dfl, nullptr);
  hangup_remove();
  ::sigaction(SIGWINCH, &dfl, nullptr);
  ::sigaction(SIGTSTP, &dfl, nullptr);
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

// The bytes tputs would send for s: delay padding ("$<5>") taken out, or
// turned into the pad characters the terminal needs at its speed.
std::string* g_padded = nullptr;
int put_padded(int c) {
  g_padded->push_back(static_cast<char>(c));
  return c;
}

std::string padded(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  g_padded = &out;
  tputs(s, 1, put_padded);
  g_padded = nullptr;
  return out;
}

// The terminal's string as it is, padding and all; empty when it lacks it.
std::string raw_cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string cap(const char* name) { return padded(raw_cap(name).c_str()); }

// A parametrised capability with its parameters filled in; empty when the
// terminal lacks it.
std::string cap(const char* name, int p1, int p2 = 0) {
  std::string s = raw_cap(name);
  if (s.empty()) return s;
  return padded(tiparm(s.c_str(), p1, p2));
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

// The terminal's colour string for a colour number: setaf (setab), or the
// older setf (setb), which numbers red and blue the other way round.
std::string colour_cap(const char* ansi, const char* plain, int colour) {
  if (std::string s = cap(ansi, colour); !s.empty()) return s;
  int swapped = (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
  return cap(plain, swapped);
}

// Everything ScreenWriter sends, from the terminal's description.
TermStrings term_strings() {
  TermStrings t;
  t.cup.resize(static_cast<size_t>(screen_rows * screen_cols));
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) t.cup[static_cast<size_t>(r * screen_cols + c)] = cap("cup", r, c);
  for (int c = 0; c < screen_cols; ++c) {
    t.hpa[static_cast<size_t>(c)] = cap("hpa", c);
    if (c > 0) t.cuf[static_cast<size_t>(c)] = cap("cuf", c), t.cub[static_cast<size_t>(c)] = cap("cub", c);
  }
  for (int r = 0; r < screen_rows; ++r) {
    t.vpa[static_cast<size_t>(r)] = cap("vpa", r);
    if (r > 0) t.cuu[static_cast<size_t>(r)] = cap("cuu", r), t.cud[static_cast<size_t>(r)] = cap("cud", r);
  }
  t.cuf1 = cap("cuf1"), t.cub1 = cap("cub1"), t.cuu1 = cap("cuu1"), t.cr = cap("cr");
  t.sgr0 = cap("sgr0"), t.bold = cap("bold"), t.blink = cap("blink"), t.smul = cap("smul"), t.rmul = cap("rmul");
  t.rev = cap("rev");
  if (std::string sgr = raw_cap("sgr"); !sgr.empty())
    for (int f = 0; f < 16; ++f) {
      // standout, underline, reverse, blink, dim, bold, invisible, protect, alternate set
      t.sgr[static_cast<size_t>(f)] = padded(tiparm(sgr.c_str(), 0, (f & Pen::underline) ? 1 : 0, (f & Pen::reverse) ? 1 : 0,
                                                    (f & Pen::blink) ? 1 : 0, 0, (f & Pen::bold) ? 1 : 0, 0, 0, 0));
    }
  for (int i = 0; i < 16; ++i) t.setaf[static_cast<size_t>(i)] = colour_cap("setaf", "setf", i);
  for (int i = 0; i < 16; ++i) t.setab[static_cast<size_t>(i)] = colour_cap("setab", "setb", i);
  t.civis = cap("civis"), t.cnorm = cap("cnorm"), t.cvvis = cap("cvvis");
  // A steady block, and back to the shape the user chose for the terminal
  // (which its "Se" would not give: that is a fixed shape too).
  t.block_on = cap("Ss", 2), t.block_off = cap("Ss", 0);
  for (int n = 1; n <= screen_cols; ++n) t.ech[static_cast<size_t>(n)] = cap("ech", n);
  t.clear = cap("clear"), t.smam = cap("smam"), t.rmam = cap("rmam");
  if (!raw_cap("csr").empty()) {
    t.csr.resize(static_cast<size_t>(screen_rows * screen_rows));
    for (int top = 0; top < screen_rows; ++top)
      for (int bottom = top + 1; bottom < screen_rows; ++bottom)
        t.csr[static_cast<size_t>(top * screen_rows + bottom)] = cap("csr", top, bottom);
    t.ind = cap("ind"), t.ri = cap("ri");
  }
  t.back_color_erase = tigetflag(const_cast<char*>("bce")) > 0;
  t.auto_margin = tigetflag(const_cast<char*>("am")) > 0;
  t.eat_newline_glitch = tigetflag(const_cast<char*>("xenl")) > 0;
  return t;
}

// Bells closer together than this merge into one sound.
constexpr auto bell_gap = std::chrono::milliseconds(150);

// The program presents its picture many times for one key (the cursor
// hidden, the cells drawn, windows closed and opened again): what reaches
// the terminal is the picture at the moment the program waits for the next
// key, or, when the program goes on with something else (a transfer, a
// printout) instead, once the picture has stayed as it is this long, and
// at the latest present_latest after it first changed: a program busy
// drawing for a while sends its pictures a few times a second, not each
// state in between.
constexpr auto present_delay = std::chrono::milliseconds(10);
constexpr auto present_latest = std::chrono::milliseconds(100);

class CursesTerminal : public Terminal {
 public:
  explicit CursesTerminal(int esc_delay_ms) : esc_delay_ms_(esc_delay_ms) {}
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
  void draw();
  void flush();
  void flush_locked();
  void flush_later();
  void wake_sender();
  void show_too_small();
  void init_colors();
  void init_cells();
  void init_glyphs(TermStrings& t);
  void present_normal();
  void give_back();

  SCREEN* screen_ = nullptr;
  ColorMode mode_ = ColorMode::mono;
  bool open_ = false;
  bool suspended_ = false;
  std::atomic<bool> too_small_{false};  // set by the sender too
  uint8_t video_[video_bytes] = {};  // the picture last presented
  int cur_col_ = 0, cur_row_ = 0;
  CursorShape shape_{0x0F, 0x00};
  ScreenWriter writer_;
  Pen pens_[256];                          // by PC attribute
  // How each code page 437 byte is sent: a character (UTF-8), or where the
  // terminal is not UTF-8 a byte, of the line drawing set or the locale's.
  bool eight_bit_ = false;
  char32_t glyphs_[256] = {};
  bool line_drawing_[256] = {};
  uint8_t plain_[256] = {};  // without the line drawing set
  std::string enacs_;        // makes the line drawing set ready
  Cell cells_[screen_rows * screen_cols];  // the picture as the terminal shows it
  // The picture presented and not yet sent, and the thread that sends it
  // when the program does not wait for a key soon; mu_ guards both and all
  // output of the picture.
  // The sender also takes changes of size (and the terminal taken again
  // after a stop) while the program is busy elsewhere.
  std::mutex mu_;
  int wake_pipe_[2] = {-1, -1};  // tells the sender of a new picture or the end
  std::thread sender_;
  bool dirty_ = false, stop_ = false;
  std::chrono::steady_clock::time_point due_{}, first_change_{};
  KeyDecoder decoder_;
  std::deque<KeyEvent> ready_;  // decoded, not yet handed out
  std::chrono::steady_clock::time_point esc_deadline_{};
  int esc_delay_ms_;  // how long a lone Esc waits for a sequence's next byte
  std::chrono::steady_clock::time_point last_bell_{};
};

// The nearest ASCII character of each code page 437 byte, for a terminal
// that has neither UTF-8 nor the character in its own set.
constexpr char nearest_ascii_low[] = " oo****.ooomfdd*><|!PS_|^v><L-^v";
constexpr char nearest_ascii_high[] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++-+++++++++++++#####aBGpSsutFOOd8fen=+><()/~o..vn2# ";
static_assert(sizeof nearest_ascii_low == 33 && sizeof nearest_ascii_high == 129);

char nearest_ascii(uint8_t b) {
  if (b < 0x20) return nearest_ascii_low[b];
  if (b == 0x7F) return '^';
  if (b < 0x80) return static_cast<char>(b);
  return nearest_ascii_high[b - 0x80];
}

// The line drawing character (as the VT100 numbers them) that draws a code
// page 437 character, single and double lines alike; 0 for none.
char line_drawing_of(char32_t u) {
  struct Shape {
    const char32_t* chars;
    char acs;
  };
  static const Shape shapes[] = {
      {U"─═", 'q'},     {U"│║", 'x'},     {U"┌╔╒╓", 'l'}, {U"┐╗╕╖", 'k'}, {U"└╚╘╙", 'm'},
      {U"┘╝╛╜", 'j'},   {U"├╠╞╟", 't'},   {U"┤╣╡╢", 'u'}, {U"┬╦╤╥", 'w'}, {U"┴╩╧╨", 'v'},
      {U"┼╬╪╫", 'n'},   {U"░▒▓", 'a'},    {U"█", '0'},
  };
  for (const Shape& s : shapes)
    for (const char32_t* c = s.chars; *c; ++c)
      if (*c == u) return s.acs;
  return 0;
}

void CursesTerminal::init_glyphs(TermStrings& t) {
  for (int b = 0; b < 256; ++b) glyphs_[b] = cp437_unicode[b], line_drawing_[b] = false;
  glyphs_[0] = U' ';
  if (!eight_bit_) return;
  t.eight_bit = true;
  // The terminal's bytes for the line drawing characters (acsc holds
  // pairs: the VT100's character, the terminal's).
  std::string acsc = cap("acsc");
  std::string smacs = cap("smacs"), rmacs = cap("rmacs");
  char acs_byte[128] = {};
  if (!smacs.empty() && !rmacs.empty())
    for (size_t i = 0; i + 1 < acsc.size(); i += 2)
      if (static_cast<unsigned char>(acsc[i]) < 128) acs_byte[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  bool any = false;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437_unicode[b];
    plain_[b] = static_cast<uint8_t>(nearest_ascii(static_cast<uint8_t>(b)));
    if (b >= 0x20 && b < 0x7F) {
      glyphs_[b] = static_cast<char32_t>(b);
      continue;
    }
    if (char acs = line_drawing_of(u); acs && acs_byte[static_cast<unsigned char>(acs)]) {
      glyphs_[b] = static_cast<unsigned char>(acs_byte[static_cast<unsigned char>(acs)]);
      line_drawing_[b] = any = true;
      continue;
    }
    // The locale's own character, one byte that is no control.
    char mb[MB_LEN_MAX];
    std::mbstate_t st{};
    size_t n = b == 0 ? static_cast<size_t>(-1) : std::wcrtomb(mb, static_cast<wchar_t>(u), &st);
    const unsigned char first = static_cast<unsigned char>(mb[0]);
    if (n == 1 && first >= 0x20 && first != 0x7F && (first < 0x80 || first >= 0xA0)) {
      glyphs_[b] = first;
      plain_[b] = first;
    } else {
      glyphs_[b] = static_cast<unsigned char>(plain_[b]);
    }
  }
  if (any) {
    t.smacs = smacs, t.rmacs = rmacs;
    enacs_ = cap("enacs");
  }
}

bool CursesTerminal::open(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "marlo: needs a terminal on its standard input and output";
    return false;
  }
  // Characters only: numbers keep the C locale's decimal point.
  // A terminal of another character set (an xterm started with LANG=C, a
  // serial console, Latin-1) gets its own bytes, never UTF-8.
  std::setlocale(LC_CTYPE, "");
  eight_bit_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0;

  g_have_termios = ::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  if (::pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("marlo: ") + std::strerror(errno);
    return false;
  }
  // Ours before curses starts, so that curses leaves them alone.
  install_handlers();
  const char* term = std::getenv("TERM");
  screen_ = newterm(term && *term ? term : "xterm", stdout, stdin);
  if (screen_ == nullptr) {
    remove_handlers();
    for (int* p : {g_winch_pipe, wake_pipe_})
      for (int i = 0; i < 2; ++i) {
        ::close(p[i]);
        p[i] = -1;
      }
    error = std::string("marlo: unknown terminal type '") + (term ? term : "") +
            "' (set TERM to the terminal's type, for example TERM=xterm-256color)";
    return false;
  }
  set_term(screen_);
  open_ = true;
  init_colors();
  TermStrings strings = term_strings();
  init_glyphs(strings);
  writer_.set_strings(std::move(strings));
  init_cells();

  std::string restore = keys_off + writer_.strings().block_off + cap("sgr0") + cap("cnorm") + cap("rmcup");
  g_restore_len = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_len);
  std::string take = cap("smcup") + enacs_ + keys_on;
  g_take_len = std::min(take.size(), sizeof g_take);
  std::memcpy(g_take, take.data(), g_take_len);

  take_modes();
  static bool at_exit_set = false;
  if (!at_exit_set) {
    at_exit_set = true;
    std::atexit(restore_now);
  }
  check_size();
  // Signals stay with the program's own thread, as they were before the
  // sender: it starts with all of them blocked.
  sigset_t all, was;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &was);
  stop_ = false;
  sender_ = std::thread([this] { flush_later(); });
  ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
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
  g_have_raw = ::tcgetattr(STDIN_FILENO, &g_raw_termios) == 0;
  write_all(enacs_ + keys_on);
  // What curses drew is not ours to rely on; nor is the cursor.
  writer_.forget_screen();
  writer_.forget_cursor();
  g_active = 1;
}

void CursesTerminal::init_colors() {
  mode_ = ColorMode::mono;
  const char* no_color = std::getenv("NO_COLOR");
  if ((no_color && *no_color) || !::has_colors()) return;
  if (start_color() != OK) return;
  // Curses blanks the terminal itself when it takes it; in the terminal's
  // own colours that is one clear, where it would otherwise write every
  // cell as white on black on a terminal that cannot erase in colour.
  use_default_colors();
  if (COLORS >= 16 && COLOR_PAIRS >= 129) mode_ = ColorMode::sixteen;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64) mode_ = ColorMode::eight;  // bright foregrounds are bold
}

// How each PC attribute looks in the colour mode.
void CursesTerminal::init_cells() {
  for (int attr = 0; attr < 256; ++attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    Pen& p = pens_[attr];
    p = Pen{};
    if (attr & 0x80) p.flags |= Pen::blink;
    switch (mode_) {
      case ColorMode::sixteen:
        p.fg = static_cast<int8_t>(pc_to_curses[fg & 7] + (fg & 8));
        p.bg = static_cast<int8_t>(pc_to_curses[bg]);
        break;
      case ColorMode::eight:
        p.fg = static_cast<int8_t>(pc_to_curses[fg & 7]);
        p.bg = static_cast<int8_t>(pc_to_curses[bg]);
        if (fg & 8) p.flags |= Pen::bold;
        break;
      case ColorMode::mono:
        // The monochrome adapter: underline for its underline colour, reverse
        // where the background is lighter than the foreground.
        if (fg & 8) p.flags |= Pen::bold;
        if ((fg & 7) == 1 && bg == 0) p.flags |= Pen::underline;
        else if (pc_lightness[bg] > pc_lightness[fg]) p.flags |= Pen::reverse;
        break;
    }
  }
}

// The monochrome adapter shows nothing of the invisible attributes.
bool invisible(ColorMode mode, uint8_t attr) { return mode == ColorMode::mono && (attr & 0x07) == 0 && (attr & 0x70) == 0; }

void CursesTerminal::draw() {
  // Not once the terminal was given back from a signal handler.
  if (too_small_ || !g_active) return;
  for (int i = 0; i < screen_rows * screen_cols; ++i) {
    uint8_t ch = video_[2 * i], attr = video_[2 * i + 1];
    if (invisible(mode_, attr)) {
      cells_[i] = Cell{U' ', pens_[attr]};
      continue;
    }
    cells_[i] = Cell{glyphs_[ch], pens_[attr]};
    if (line_drawing_[ch]) cells_[i].pen.flags |= Pen::alt_charset;
  }
  bool hidden = (shape_.start & 0x20) || shape_.start > shape_.end;
  int form = hidden ? cursor_hidden : shape_.end - shape_.start >= 3 ? cursor_block : cursor_normal;
  std::string out;
  writer_.update(cells_, cur_col_, cur_row_, form, out);
  write_all(out);
}

void CursesTerminal::flush_locked() {
  if (!dirty_) return;
  dirty_ = false;
  draw();
}

void CursesTerminal::flush() {
  std::lock_guard<std::mutex> lock(mu_);
  flush_locked();
}

// The sender: waits for a picture, then until it is due, and sends it unless
// the program has meanwhile; and sends the whole picture again when the
// terminal's size changed or it was taken again after a stop.
void CursesTerminal::flush_later() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stop_) {
    int wait = -1;
    if (dirty_) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - std::chrono::steady_clock::now()).count();
      wait = static_cast<int>(std::max<int64_t>(0, left));
    }
    lock.unlock();
    pollfd fds[2] = {{wake_pipe_[0], POLLIN, 0}, {g_winch_pipe[0], POLLIN, 0}};
    int n = ::poll(fds, 2, wait);
    lock.lock();
    if (n < 0 && errno != EINTR) break;
    char drain[64];
    if (fds[0].revents & POLLIN)
      while (::read(wake_pipe_[0], drain, sizeof drain) > 0) {
      }
    if (fds[1].revents & POLLIN) {
      while (::read(g_winch_pipe[0], drain, sizeof drain) > 0) {
      }
      if (!suspended_ && g_active) {
        writer_.forget_cursor();
        check_size();
      }
    }
    if (dirty_ && std::chrono::steady_clock::now() >= due_) flush_locked();
  }
}

void CursesTerminal::wake_sender() {
  char b = 1;
  ssize_t ignored = ::write(wake_pipe_[1], &b, 1);
  (void)ignored;
}

void CursesTerminal::present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) {
  std::lock_guard<std::mutex> lock(mu_);
  cursor_col = cursor_col < 0 ? 0 : cursor_col >= screen_cols ? screen_cols - 1 : cursor_col;
  cursor_row = cursor_row < 0 ? 0 : cursor_row >= screen_rows ? screen_rows - 1 : cursor_row;
  // The program shows its picture far more often than it changes it.
  const bool same = !suspended_ && std::memcmp(video_, video, video_bytes) == 0 && cursor_col == cur_col_ &&
                    cursor_row == cur_row_ && shape.start == shape_.start && shape.end == shape_.end;
  if (same) return;
  std::memcpy(video_, video, video_bytes);
  cur_col_ = cursor_col;
  cur_row_ = cursor_row;
  shape_ = shape;
  if (suspended_) {
    present_normal();
    return;
  }
  if (too_small_) return;
  const auto now = std::chrono::steady_clock::now();
  if (dirty_) {
    // Later, while the picture keeps changing (the sender looks again when
    // it wakes at the old time).
    due_ = std::min(first_change_ + present_latest, now + present_delay);
    return;
  }
  dirty_ = true;
  first_change_ = now;
  due_ = now + present_delay;
  wake_sender();
}

// While the shell has the terminal, a picture goes onto its normal screen as
// DOS put it into video memory: row by row, blank ends of rows erased, and
// the cursor where the picture has it, so that what the shell writes comes
// below a banner drawn there.
void CursesTerminal::present_normal() {
  auto blank = [&](int i) { return (video_[i] == 0 || video_[i] == ' ') && (video_[i + 1] & 0x70) == 0; };
  std::string cup = raw_cap("cup");
  if (cup.empty()) return;
  std::string el = cap("el");
  std::string out;
  for (int r = 0; r < screen_rows; ++r) {
    int last = -1;
    for (int c = 0; c < screen_cols; ++c)
      if (!blank(160 * r + 2 * c)) last = c;
    out += padded(tiparm(cup.c_str(), r, 0));
    int attr = -1;
    for (int c = 0; c <= last; ++c) {
      int i = 160 * r + 2 * c;
      if (video_[i + 1] != attr) {
        attr = video_[i + 1];
        pen_change(writer_.strings(), nullptr, pens_[attr], out);
      }
      uint8_t ch = video_[i];
      if (invisible(mode_, static_cast<uint8_t>(attr))) ch = ' ';
      if (eight_bit_) out.push_back(static_cast<char>(plain_[ch]));
      else append_utf8(out, cp437_unicode[ch]);
    }
    out += cap("sgr0");
    if (last < screen_cols - 1) out += el;
  }
  out += padded(tiparm(cup.c_str(), cur_row_, cur_col_));
  bool hidden = (shape_.start & 0x20) || shape_.start > shape_.end;
  out += hidden ? cap("civis") : cap("cnorm");
  write_all(out);
}

void CursesTerminal::check_size() {
  winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
  too_small_ = LINES < screen_rows || COLS < screen_cols;
  writer_.set_size(LINES, COLS, cap("csr", 0, LINES - 1));
  writer_.forget_screen();
  dirty_ = false;  // the whole picture goes now
  if (too_small_) {
    show_too_small();
    return;
  }
  draw();
}

void CursesTerminal::show_too_small() {
  const TermStrings& t = writer_.strings();
  std::string out;
  writer_.set_form(cursor_hidden, out);
  const Pen plain{};
  pen_change(t, nullptr, plain, out);
  out += t.clear;
  pen_change(t, &plain, pens_[0x07], out);  // light grey on black, as the picture's text
  std::string l1 = "This window is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
  std::string l2 = "Please make it at least 80 x 25.";
  out += t.cup[0] + l1.substr(0, static_cast<size_t>(COLS));
  if (LINES > 1) out += t.cup[screen_cols] + l2.substr(0, static_cast<size_t>(COLS));
  write_all(out);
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
        std::lock_guard<std::mutex> lock(mu_);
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
  flush();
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
    // Changes of size are the sender's.
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {hangup_fd(), POLLIN, 0}, {fd, events, 0}};
    int n = ::poll(fds, 3, wait);
    if (hangup_requested()) return lost();
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
      if (r > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(r)));
        // Where the terminal reports Esc as a sequence of its own (the kitty
        // protocol) a lone Esc never waits: what may wait is a cut sequence.
        esc_deadline_ = clock::now() + std::chrono::milliseconds(esc_delay_ms_);
        take_decoded();
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: end as on a hang-up.
        hangup_raise();
        return lost();
      }
    }
    if (ready_.empty() && fds[2].revents != 0) return false;
    if (ready_.empty() && !forever && clock::now() >= deadline) return false;
  }
}

void CursesTerminal::bell() {
  auto now = std::chrono::steady_clock::now();
  if (now - last_bell_ < bell_gap) std::this_thread::sleep_for(bell_gap - (now - last_bell_));
  std::lock_guard<std::mutex> lock(mu_);
  flush_locked();  // the picture the bell belongs to
  if (!suspended_) ::beep();
  last_bell_ = std::chrono::steady_clock::now();
}

// Before curses gives the terminal back: what the picture left in force
// (colours, the cursor's form) goes, as do the keyboard modes.
void CursesTerminal::give_back() {
  const TermStrings& t = writer_.strings();
  std::string out = keys_off;
  pen_change(t, nullptr, Pen{}, out);
  out += t.cnorm;
  if (writer_.cursor_form() == cursor_block || writer_.cursor_form() == cursor_unknown) out += t.block_off;
  write_all(out);
  writer_.forget_cursor();
}

void CursesTerminal::suspend() {
  std::lock_guard<std::mutex> lock(mu_);
  if (suspended_ || !open_) return;
  flush_locked();
  give_back();
  g_active = 0;
  endwin();
  suspended_ = true;
}

void CursesTerminal::resume() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!suspended_) return;
  suspended_ = false;
  take_modes();
  check_size();
}

void CursesTerminal::clear_normal() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!suspended_) return;
  write_all(cap("clear"));
}

void CursesTerminal::close() {
  if (!open_) return;
  if (sender_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    wake_sender();
    sender_.join();
  }
  if (!suspended_) {
    flush();
    give_back();
    endwin();
  }
  g_active = 0;
  delscreen(screen_);
  screen_ = nullptr;
  open_ = false;
  remove_handlers();
  if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
  for (int* p : {g_winch_pipe, wake_pipe_})
    for (int i = 0; i < 2; ++i) {
      if (p[i] >= 0) ::close(p[i]);
      p[i] = -1;
    }
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(const Config& cfg, std::string& error) {
  auto t = std::make_unique<CursesTerminal>(cfg.esc_delay);
  if (!t->open(error)) return nullptr;
  return t;
}

}  // namespace marlo
