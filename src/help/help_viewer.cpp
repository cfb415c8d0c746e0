// The help viewer: a topic of the help file, paged and printed (help_viewer.h).
#include "help/help_viewer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "console/console.h"
#include "console/crit.h"
#include "files/setup.h"
#include "platform/host/drives.h"
#include "print/print_out.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Numbers of the saved pictures: kept_slot holds what was on screen when the viewer opened,
// view_slot the viewer's own page, and the other two are handed to print_run for its dialogs. They
// are distinct so that a print dialog cannot overwrite the picture needed when the viewer closes.
constexpr int kept_slot = 50;
constexpr int view_slot = 52;
constexpr int prompt_slot = 54;
constexpr int not_ready_slot = 56;
constexpr int first_row = 2;   // the text window is rows 2..22
constexpr int view_rows = 21;

// Zero matches neither buffer number, so both requests go to the real allocator.
int alloc_fail = 0;

// The buffers the viewer works in; they may not be had.
std::unique_ptr<char[]> get_buffer(size_t n, int which) {
  if (alloc_fail == which) return nullptr;
  // The nothrow form gives a null pointer instead of an exception, which lets load_topic answer
  // with a message box. The characters are not initialised.
  return std::unique_ptr<char[]>(new (std::nothrow) char[n]);
}

// Lines of one page, cut at its LFs.
std::vector<std::string_view> page_lines(const HelpTopic& t, size_t p) {
  // The views point into t.body, so they hold only while the topic lives unchanged. An LF that
  // ends the page adds no empty line after it, but an LF on its own does count: "a\n\nb" gives
  // "a", "" and "b".
  std::vector<std::string_view> lines;
  if (p >= t.pages.size()) return lines;
  const size_t end = p + 1 < t.pages.size() ? t.pages[p + 1] : t.body.size();
  std::string_view page = std::string_view(t.body).substr(t.pages[p], end - t.pages[p]);
  while (!page.empty()) {
    const size_t lf = page.find('\n');
    lines.push_back(page.substr(0, lf));
    if (lf == std::string_view::npos) break;
    page.remove_prefix(lf + 1);
  }
  return lines;
}

// The view: page p, line offset k (0..20).
struct View {
  const HelpTopic* t;
  int p = 0;
  int k = 0;

  // At least 1 for a loaded topic, since help_pages gives even an empty body one page.
  int count() const { return static_cast<int>(t->pages.size()); }
  // Text goes on after page p (page p + 1 starts before the end of the body).
  bool further() const {
    const size_t end = p + 1 < count() ? t->pages[static_cast<size_t>(p) + 1] : t->body.size();
    return p + 1 < count() || (p + 1 == help_page_max && end < t->body.size());
  }
  bool next_made() const { return p + 1 < count(); }
  bool previous() const { return p > 0 || k > 0; }
  // Number of the key-help line: 0 when the topic fits in one view, 1 when text only follows, 2
  // when it goes both ways, 3 when text only precedes.
  int help_state() const {
    if (further()) return previous() ? 2 : 1;
    return previous() ? 3 : 0;
  }
};

void draw_separator(int slot, int row, int page) {
  char mid[24];
  std::snprintf(mid, sizeof mid, "< Page : %2ld >", static_cast<long>(page + 1));
  // The three pieces join without a gap: 30 dashes from column 3, 13 characters from 33, 31 dashes
  // from 46 to 76.
  color_dsp(slot, 3, row, attr_back2, std::string(30, '-'));
  color_dsp(slot, 33, row, attr_back2, mid);
  color_dsp(slot, 46, row, attr_back2, std::string(31, '-'));
}

void draw_line(int slot, int row, std::string_view line) {
  color_dsp(slot, 4, row, attr_back2, line.substr(0, help_line_shown));
}

void draw_view(const View& v) {
  save_scr(view_slot);
  draw_frame(view_slot, 2, 1, 76, 23, attr_back2);
  color_dsp(view_slot, 4, 1, attr_back2, "< " + v.t->title + " >");
  const auto lines = page_lines(*v.t, static_cast<size_t>(v.p));
  int row = first_row;
  for (int i = v.k; i < help_page_lines; ++i, ++row)
    if (i < static_cast<int>(lines.size())) draw_line(view_slot, row, lines[static_cast<size_t>(i)]);
  draw_separator(view_slot, row++, v.p);
  if (v.next_made()) {
    const auto next = page_lines(*v.t, static_cast<size_t>(v.p) + 1);
    for (size_t i = 0; row < first_row + view_rows && i < next.size(); ++i, ++row) draw_line(view_slot, row, next[i]);
  }
  color_line(view_slot, 0, 24, attr_border, "   ", 80);
  help_line_help(view_slot, v.help_state());
  load_scr(view_slot);
}

// F5: the whole topic on the printer. Returns false when a dialog was left
// with Esc (the viewer closes as for Esc).
bool print_topic(const HelpTopic& t) {
  KeptScreen kept(view_slot);
  print_run(prompt_slot, not_ready_slot, PRINT_HELP, [&t] { print_buf = help_print_bytes(t); });
  return key_code != KEY_ESC;
}

// Loads the topic; false after its error box was shown (key_code as the
// box's key wait left it; *release: slot 50 is to be released unseen).
bool load_topic(int topic, HelpTopic& t, bool* release) {
  msg_loading_help();
  // CR LF pairs become single LFs, so the file buffer takes twice the
  // characters of the text.
  auto file_buf = get_buffer(2 * help_file_max, 1);
  if (!file_buf) {
    beep(2);
    msg_no_memory(0);
    wait_key();
    return false;
  }
  // The room the topic is kept in while the viewer is open.
  auto topic_buf = get_buffer(help_file_max + 1000, 2);
  if (!topic_buf) {
    beep(2);
    msg_no_memory(1);
    wait_key();
    return false;
  }
  uint8_t* raw = reinterpret_cast<uint8_t*>(file_buf.get());
  const int got = drive_read(help_file_name(help_path), raw, 2 * help_file_max);
  // Tested before the byte count, so that a critical error gets its own message and not the one
  // for a missing file. The flag is cleared once shown, or later disk checks would take it for
  // theirs.
  if (dos_error != 0) {
    msg_disk_error(dos_error);
    wait_key();
    dos_error = 0;
    *release = key_code == KEY_ESC;
    return false;
  }
  if (got < 0) {
    msg_help_not_found();
    wait_key();
    *release = key_code == KEY_ESC;
    return false;
  }
  const std::string text = help_text_mode(raw, static_cast<size_t>(got));
  // The title and body are copied into t, so the file buffer may go when this function returns. A
  // missing topic leaves *release false: the kept picture comes back whichever key closed the box.
  if (!help_cut_topic(text, topic, t)) {
    msg_help_not_found();
    wait_key();
    return false;
  }
  return true;
}

}  // namespace

std::string help_file_name(std::string_view path) {
  std::string name(path.substr(0, path.find('\0')));
  // "A:\" gives "A:\MARLO.HLP", "A:\MARLO" gives "A:\MARLO\MARLO.HLP".
  if (name.size() > 3) name += '\\';
  return name + "MARLO.HLP";
}

std::string help_text_mode(const uint8_t* bytes, size_t n) {
  std::string text;
  text.reserve(std::min<size_t>(n, help_file_max));
  // The limit counts characters kept, not bytes read, so dropped CRs do not use it up.
  for (size_t i = 0; i < n && text.size() < static_cast<size_t>(help_file_max); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\x1A') break;
    // Only a CR directly before an LF is dropped; a lone CR, or one as the last byte, stays in the
    // text.
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') continue;
    text.push_back(c);
  }
  return text;
}

std::vector<size_t> help_pages(std::string_view body) {
  std::vector<size_t> pages;
  size_t start = 0;
  while (start < body.size() && pages.size() < static_cast<size_t>(help_page_max)) {
    pages.push_back(start);
    size_t i = start;
    int lines = 0;
    // Whichever limit comes first ends the page, so a long line may be split between pages: 4000
    // characters without an LF start pages at 0, 1760 and 3520. Each page takes at least one
    // character, which ensures that the outer loop ends.
    while (i < body.size() && i - start < static_cast<size_t>(help_page_chars) && lines < help_page_lines)
      if (body[i++] == '\n') ++lines;
    start = i;
  }
  if (pages.empty()) pages.push_back(0);
  return pages;
}

bool help_cut_topic(std::string_view text, int topic, HelpTopic& t) {
  if (topic < 0) return false;
  size_t pos = 0;
  // Text before the first TAB belongs to no topic. In "x\tA\nb\tC" topic 1 starts at position 6,
  // with title "C" and an empty body. On failure t is left untouched.
  for (int tabs = 0; tabs <= topic; ++tabs) {
    pos = text.find('\t', pos);
    if (pos == std::string_view::npos) return false;
    ++pos;
  }
  std::string_view rest = text.substr(pos);
  rest = rest.substr(0, rest.find('\t'));
  const size_t lf = rest.find('\n');
  // Without an LF, lf is npos and the minimum is still the title limit. Characters of the first
  // line beyond that limit are dropped, not moved to the body.
  t.title = std::string(rest.substr(0, std::min<size_t>(lf, help_title_max)));
  t.body = lf == std::string_view::npos ? std::string() : std::string(rest.substr(lf + 1));
  t.pages = help_pages(t.body);
  return true;
}

std::string help_print_bytes(const HelpTopic& t) {
  std::string out = t.title + "\n\r\n\r";
  // An estimate of one added CR per 20 characters, plus the form feed; the string grows by itself
  // if there are more LFs.
  out.reserve(out.size() + t.body.size() * 21 / 20 + 1);
  for (char c : t.body) {
    out.push_back(c);
    if (c == '\n') out.push_back('\r');
  }
  out.push_back('\f');
  return out;
}

void help_alloc_fail(int which) { alloc_fail = which; }

void help_viewer(int topic) {
  KeptScreen kept(kept_slot);
  dos_error = 0;
  HelpTopic t;
  bool release = false;
  if (!load_topic(topic, t, &release)) {
    if (!release) load_scr(kept_slot);
    return;
  }
  View v{&t};
  for (;;) {
    // The view is redrawn whole on every turn, so the keys below need only change p and k.
    draw_view(v);
    get_key();
    switch (key_code) {
      case KEY_DOWN:
        if (!v.further()) break;
        if (v.p == help_page_max - 1) {
          beep(1);
        } else if (++v.k > help_page_lines) {
          ++v.p;
          v.k = 0;
        }
        break;
      case KEY_UP:
        if (v.k > 0) {
          --v.k;
        } else if (v.p > 0) {
          --v.p;
          v.k = help_page_lines;
        }
        break;
      case KEY_PGDN:
      case KEY_F7:
        if (!v.further()) {
          beep(1);
        } else if (v.p < help_page_max - 1 && v.next_made()) {
          ++v.p;
          v.k = 0;
        }
        break;
      case KEY_PGUP:
      case KEY_F8:
        // Within a scrolled page this first returns to its top; only from there does it go to the
        // page before.
        if (v.k > 0) {
          v.k = 0;
        } else if (v.p > 0) {
          --v.p;
        }
        break;
      case KEY_HOME:
        v.p = v.k = 0;
        break;
      case KEY_END:
        v.p = v.count() - 1;
        v.k = 0;
        break;
      case KEY_F5:
        if (!print_topic(t)) {
          key_code = KEY_ESC;
          return;  // slot 50 released unseen
        }
        break;
      case KEY_ESC:
        return;
      case KEY_ALT:
        load_scr(kept_slot);
        return;
      default:
        break;
    }
  }
}

}  // namespace marlo
