// Measurements of the real terminal back end on a pseudo-terminal (not a
// test): the CPU it uses while it waits for a key, the bytes one move of a
// menu highlight sends, and the time to take the terminal and show a picture.
//   platform_bench [seconds to wait, default 10]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal.h"
#include "platform/cp437.h"
#include "platform/pty_child.h"

namespace {

using namespace marlo;

double cpu_ms() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

void put(uint8_t* v, int col, int row, uint8_t ch, uint8_t attr) {
  v[160 * row + 2 * col] = ch;
  v[160 * row + 2 * col + 1] = attr;
}

// The base screen with the File menu pulled down, item `sel` highlighted.
void menu_picture(uint8_t* v, int sel) {
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) put(v, c, r, ' ', 0x17);
  const char* bar = "  File  Model  Edit  Program  Setup";
  for (int c = 0; c < screen_cols; ++c) put(v, c, 0, c < 35 ? bar[c] : ' ', 0x70);
  const char* items[] = {"New", "Load", "Save", "save As", "Delete", "Print", "dOs", "Exit"};
  put(v, 1, 1, 0xC9, 0x1F);
  put(v, 20, 1, 0xBB, 0x1F);
  for (int c = 2; c < 20; ++c) put(v, c, 1, 0xCD, 0x1F), put(v, c, 10, 0xCD, 0x1F);
  put(v, 1, 10, 0xC8, 0x1F);
  put(v, 20, 10, 0xBC, 0x1F);
  for (int i = 0; i < 8; ++i) {
    int r = 2 + i;
    put(v, 1, r, 0xBA, 0x1F);
    put(v, 20, r, 0xBA, 0x1F);
    uint8_t a = i == sel ? 0x70 : 0x1F;
    for (int c = 2; c < 20; ++c) {
      size_t k = static_cast<size_t>(c - 3);
      put(v, c, r, c >= 3 && k < std::strlen(items[i]) ? items[i][k] : ' ', a);
    }
  }
}

// The child: reports through fd 3 what it measured.
void child_program(int report_fd, int wait_s) {
  auto t0 = std::chrono::steady_clock::now();
  Config cfg;
  std::string error;
  auto term = open_terminal(cfg, error);
  if (!term) ::_exit(3);
  static uint8_t v[video_bytes];
  menu_picture(v, 0);
  term->present(v, 0, 0, CursorShape{0x0F, 0});
  double start_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  KeyEvent ev;
  term->next_event(ev, -1);  // the parent says when it has read the picture
  double before = cpu_ms();
  auto w0 = std::chrono::steady_clock::now();
  bool got = term->next_event(ev, wait_s * 1000);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  double wait_cpu = cpu_ms() - before;

  term->next_event(ev, -1);  // the key that moves the highlight
  menu_picture(v, 1);
  term->present(v, 0, 0, CursorShape{0x0F, 0});
  term->next_event(ev, -1);
  term.reset();
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, "%.2f %.3f %.2f %d\n", start_ms, wait_cpu, waited, got ? 1 : 0);
  ssize_t w = ::write(report_fd, buf, static_cast<size_t>(n));
  (void)w;
  ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  int wait_s = argc > 1 ? std::atoi(argv[1]) : 10;
  int report[2];
  if (::pipe(report) != 0) return 1;
  test::PtyChild child(25, 80, [&] {
    ::close(report[0]);
    child_program(report[1], wait_s);
  });
  ::close(report[1]);
  if (!child.pump_until([&] { return child.cell(9, 3).chars[0] == 'E'; })) {
    std::fprintf(stderr, "no picture\n");
    return 1;
  }
  child.pump_quiet();
  size_t first_picture = child.output().size();
  child.send("g");
  std::printf("waiting %d s for a key...\n", wait_s);
  child.pump_until([] { return false; }, wait_s * 1000 + 500);
  child.clear_output();
  child.send("n");
  child.pump_until([&] {
    VTermScreenCell c = child.cell(3, 3);  // "Load", now highlighted
    return c.chars[0] == 'L' && VTERM_COLOR_IS_INDEXED(&c.bg) && c.bg.indexed.idx == 7;
  });
  child.pump_quiet(300);
  size_t highlight_bytes = child.output().size();
  child.send("q");
  child.wait_exit();

  char buf[256] = {};
  ssize_t n = ::read(report[0], buf, sizeof buf - 1);
  double start_ms = 0, wait_cpu = 0, waited = 0;
  int got = 0;
  if (n <= 0 || std::sscanf(buf, "%lf %lf %lf %d", &start_ms, &wait_cpu, &waited, &got) != 4) {
    std::fprintf(stderr, "no report from the child\n");
    return 1;
  }
  std::printf("terminal taken and first picture shown: %.2f ms (%zu bytes)\n", start_ms, first_picture);
  std::printf("CPU while waiting %.2f s for a key: %.3f ms (key came: %s)\n", waited, wait_cpu, got ? "yes" : "no");
  std::printf("bytes sent for one move of a menu highlight: %zu\n", highlight_bytes);
  return 0;
}
