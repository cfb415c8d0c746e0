// Measurements of the real terminal back end with the whole program on a
// pseudo-terminal (TERM=xterm-256color, 80 x 25) and a programmed Basic 32ch
// set (not a test):
// - the bytes Down sends where the highlight is on the last row shown (the
//   table scrolls by one channel);
// - the time from a lone Esc to the picture it brings (the File menu
//   closed), the Esc delay included;
// - for Down, Right, PgDn and a typed digit, the bytes sent against the
//   fewest bytes the changed cells need: each run of changed cells reached
//   by the shortest of a column or row and column address (nothing where it
//   follows on from the last), its characters in UTF-8, each change of
//   colour the SGR of what changed, the cursor put back where it is shown.
//   terminal_keys_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "terminal/program_pty.h"

namespace {

using namespace marlo;
using test::MarkedScreen;
using test::PtyChild;
using test::Shared;
using test::Snapshot;

size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The fewest bytes that bring an xterm-256color from picture a to b: each
// run of changed cells reached by the shortest of the addresses and moves
// the terminal has (or the cells between written again), a run of blanks
// erased where that is shorter, each change of colour only what changed.
size_t floor_bytes(const Snapshot& a, const Snapshot& b) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  auto hidden = [](const Snapshot& s) { return (s.shape.start & 0x20) || s.shape.start > s.shape.end; };
  size_t n = 0;
  int row = hidden(a) ? -1 : a.row, col = hidden(a) ? -1 : a.col;  // the cursor
  int fg = -1, bg = -1, bl = -1;                                  // the pen in force
  auto move = [&](int r, int c) {
    if (r == row && c == col) return;
    size_t best = 4 + digits(r + 1) + digits(c + 1);  // cup
    if (r == row) {
      best = std::min(best, 3 + digits(c + 1));                                // hpa
      if (c > col) best = std::min(best, static_cast<size_t>(c - col));        // the cells between again
      if (c < col) best = std::min(best, c == 0 ? size_t{1} : 1 + 3 + digits(c));  // cr, cr and cuf
    } else if (c == col && row >= 0) {
      best = std::min(best, 3 + digits(r > row ? r - row : row - r));  // cud / cuu
    }
    n += best;
    row = r, col = c;
  };
  auto changed = [&](int r, int c) {
    const int i = 160 * r + 2 * c;
    const uint8_t ca = a.video[i], aa = a.video[i + 1], cb = b.video[i], ab = b.video[i + 1];
    const bool blank_a = ca == 0 || ca == ' ', blank_b = cb == 0 || cb == ' ';
    if (ca == cb && aa == ab) return false;
    return !(blank_a && blank_b && (aa & 0x70) == (ab & 0x70));  // nothing shows of the difference
  };
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      if (!changed(r, c)) continue;
      const int i = 160 * r + 2 * c;
      const uint8_t cb = b.video[i], ab = b.video[i + 1];
      const bool blank_b = cb == 0 || cb == ' ';
      move(r, c);
      const int f = ansi[ab & 7] + (ab & 8), g = ansi[(ab >> 4) & 7], k = (ab & 0x80) ? 1 : 0;
      size_t params = 0, count = 0;
      if (k != bl && bl == 1) {
        params += 1 + 2 + 2, count += 3;  // blink goes only with a reset: 0, and both colours
      } else {
        if (!blank_b && f != fg) params += 2, ++count;
        if (g != bg) params += 2, ++count;
        if (k != bl && k == 1) params += 1, ++count;
      }
      if (count > 0) {
        n += 3 + params + (count - 1);
        if (!blank_b) fg = f;
        bg = g, bl = k;
      }
      if (blank_b) {
        // A run of changed blanks of this background: written or erased.
        int e = c;
        while (e < screen_cols && changed(r, e) && (b.video[160 * r + 2 * e] == 0 || b.video[160 * r + 2 * e] == ' ') &&
               (b.video[160 * r + 2 * e + 1] & 0x70) == (ab & 0x70))
          ++e;
        const size_t run = static_cast<size_t>(e - c);
        n += std::min(run, 3 + digits(static_cast<int>(run)));
        col = run > 3 + digits(static_cast<int>(run)) ? c : e;  // erasing leaves the cursor
        c = e - 1;
        continue;
      }
      std::string u;
      append_utf8(u, cb == 0 ? U' ' : cp437_unicode[cb]);
      n += u.size();
      ++col;
    }
  if (!hidden(b)) move(b.row, b.col);
  // The cursor's form: shown (visible, then very visible and a block from
  // hidden), hidden and its shape given back.
  auto block = [](const Snapshot& s) { return s.shape.end - s.shape.start >= 3; };
  if (hidden(a) != hidden(b) || block(a) != block(b)) {
    if (hidden(b)) n += 6 + (block(a) ? 5 : 0);
    else n += block(b) ? (hidden(a) ? 12 : 0) + 9 + 5 : 12 + (block(a) && !hidden(a) ? 5 : 0);
  }
  return n;
}

struct Stats {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  void print(const char* what, const char* unit) const {
    if (values.empty()) {
      std::printf("%-44s no samples\n", what);
      return;
    }
    double sum = 0, lo = values[0], hi = values[0];
    for (double v : values) sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
    std::printf("%-44s n=%-3zu min %8.3f  mean %8.3f  max %8.3f %s\n", what, values.size(), lo, sum / values.size(), hi,
                unit);
  }
};

}  // namespace

int main() {
  char tmpl[] = "/tmp/marlo-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::filesystem::path dir = tmpl;
  test::write_programmed_basic_set(dir);
  Shared* sh = test::map_shared();
  PtyChild child(25, 80, [&] { test::run_program(*sh, dir); });
  MarkedScreen screen(25, 80, true);
  size_t bytes = 0;
  uint64_t mark = screen.next_mark(child, 0, bytes);
  if (mark == 0) {
    std::fprintf(stderr, "no picture\n");
    return 1;
  }
  auto snap = [&] { return sh->snaps[mark % test::snapshot_ring]; };
  auto row_has = [&](const char* text) {
    const Snapshot p = snap();
    for (int r = 0; r < screen_rows; ++r) {
      std::string row;
      for (int c = 0; c < screen_cols; ++c) row += static_cast<char>(p.video[160 * r + 2 * c]);
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  auto until = [&](const char* what) {
    const bool gone = what[0] == '!';
    do mark = screen.next_mark(child, mark, bytes);
    while (mark != 0 && row_has(what + (gone ? 1 : 0)) == gone);
    return mark != 0;
  };
  for (const auto& k : test::load_basic_set_keys) {
    child.send(k[0]);
    if (!until(k[1])) {
      std::fprintf(stderr, "no %s\n", k[1]);
      return 1;
    }
  }
  // One key: its bytes and its floor.
  Stats scroll_bytes, ratio_down, ratio_right, ratio_pgdn, ratio_typed, esc_ms;
  auto key = [&](const char* bytes_sent, Stats* ratio, bool* scrolled = nullptr) {
    const Snapshot before = snap();
    const size_t from = child.output().size();
    child.send(bytes_sent);
    mark = screen.next_mark(child, mark, bytes);
    const std::string sent = child.output().substr(from);
    const bool s = sent.find("\x1b[1;25r") != std::string::npos;
    if (scrolled) *scrolled = s;
    const size_t fl = floor_bytes(before, snap());
    if (ratio && !s && fl > 0) ratio->add(static_cast<double>(bytes) / static_cast<double>(fl));
    if (std::getenv("SHOW") && fl > 0 && bytes > fl * 105 / 100) {
      std::string e;
      for (char ch : sent) e += ch == '\x1b' ? std::string("\\E") : std::string(1, ch);
      std::printf("key %s: %zu bytes, floor %zu: %s\n", bytes_sent + (bytes_sent[0] == '\x1b'), bytes, fl, e.c_str());
    }
    return bytes;
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 35; ++i) {
      bool s = false;
      size_t b = key("\x1b[B", &ratio_down, &s);
      if (s) scroll_bytes.add(static_cast<double>(b));
    }
    for (int i = 0; i < 35; ++i) key("\x1b[A", nullptr);
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) key("\x1b[C", &ratio_right);
    for (int i = 0; i < 6; ++i) key("\x1b[D", nullptr);
  }
  for (int round = 0; round < 3; ++round) {
    key("\x1b[6~", &ratio_pgdn);
    key("\x1b[6~", &ratio_pgdn);
    key("\x1b[5~", nullptr);
    key("\x1b[5~", nullptr);
  }
  for (int round = 0; round < 5; ++round) {
    for (const char* d : {"4", "6", "1", "2", "5"}) key(d, &ratio_typed);
    child.send("\x1b");  // the edit dropped
    until("460.00000");
  }
  for (int round = 0; round < 20; ++round) {
    child.send("\x1b[24~");
    if (!until("Delete")) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    child.send("\x1b");
    if (!until("!Delete")) return 1;
    esc_ms.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("xterm-256color 80x25, programmed Basic 32ch set\n");
  scroll_bytes.print("bytes for Down on the last row (scrolls)", "bytes");
  esc_ms.print("lone Esc to the picture (menu closed)", "ms");
  ratio_down.print("Down (no scroll): bytes / floor", "");
  ratio_right.print("Right: bytes / floor", "");
  ratio_pgdn.print("PgDn: bytes / floor", "");
  ratio_typed.print("typed digit: bytes / floor", "");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
