#pragma once
// A back end without a terminal, for tests. The program under test runs on
// its own thread (Headless::run) and reads keys that the test sends; the test
// waits until the program is waiting for a key again (settle) and then reads
// the picture the program last presented, the cursor and the beeps.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"

namespace marlo {

// A clock that moves only when told to.
class FakeClock : public Clock {
 public:
  uint64_t now_ms() override;
  void advance_ms(uint64_t ms);
  void set_ms(uint64_t ms);

 private:
  std::mutex m_;
  uint64_t ms_ = 0;
};

// Thrown inside the program's thread when the test ends it.
struct HeadlessStop {};

class Headless : public Terminal {
 public:
  Headless();
  ~Headless() override;

  // Installs this back end and its fake clock in sys(), and clears the video
  // memory. The previous services come back on destruction.
  // --- program side (Terminal) ---
  void present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) override;
  bool next_event(KeyEvent& ev, int timeout_ms) override;
  bool next_event_or_ready(KeyEvent& ev, int fd, short events) override;
  CursorShape initial_cursor() override { return CursorShape{6, 7}; }
  void bell() override;
  bool has_color() override { return color_; }
  void suspend() override;
  void resume() override;
  void clear_normal() override;

  // --- test side ---
  // Runs fn on the program thread and returns once it waits for a key or ends.
  void run(std::function<void()> fn);
  // Waits until the program waits for a key with none queued, or has ended.
  // A program that waits for a key and for a job of its own at once (see
  // next_event_or_ready) is not settled: settle waits on until the job is done.
  void settle();
  // Waits until the program waits for a key, with or without a job of its
  // own, with none queued, or has ended: the way to see the screen of a job
  // that does not end. Keys given with send() are taken first.
  void settle_busy();
  // True once the function given to run has returned (or thrown).
  bool finished();
  // Ends the program thread (HeadlessStop is thrown from next_event) and joins.
  void stop();

  // Keys. Each call queues events and then settles.
  void key(uint8_t scan, uint8_t ch = 0);             // one keystroke
  void type(std::string_view text);                    // printable ASCII, \r Enter, \x1b Esc
  void esc() { key(0x01, 0x1B); }
  void enter() { key(0x1C, 0x0D); }
  void fkey(int n);                                    // F1..F10
  void shift_fkey(int n);                              // Shift+F1..F10
  void ctrl_fkey(int n);                               // Ctrl+F1..F10
  void alt_letter(char c);                             // Alt held, letter typed, Alt released
  void alt_tap();                                      // Alt pressed and released alone
  void shift_tap();
  void ctrl_down();                                    // Ctrl pressed and held
  void ctrl_up();                                      // Ctrl released
  void up(), down(), left(), right(), home(), end(), pgup(), pgdn(), ins(), del();
  void send(const KeyEvent& ev);                       // queue without settling
  void hang_up();                                      // the terminal is lost; settles

  // The picture last presented.
  uint8_t ch_at(int col, int row);
  uint8_t attr_at(int col, int row);
  // Characters of a row from col, count cells (to the end of the row by default),
  // code page 437 bytes as they are.
  std::string text(int row, int col = 0, int count = -1);
  int cursor_col();
  int cursor_row();
  CursorShape cursor_shape();
  bool cursor_visible();
  int beeps();
  void clear_beeps();
  int presents();
  bool suspended();
  void set_color(bool on) { color_ = on; }

  FakeClock clock;

 private:
  void queue(std::initializer_list<KeyEvent> evs);
  void wake();  // tells a next_event_or_ready that keys came or the run stops

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<KeyEvent> events_;
  uint8_t shown_[video_bytes] = {};
  int cur_col_ = 0, cur_row_ = 0;
  CursorShape shape_{6, 7};
  int beeps_ = 0;
  int presents_ = 0;
  bool waiting_ = false;   // program blocked in next_event with nothing queued
  bool busy_ = false;      // program blocked in next_event_or_ready, nothing queued
  int wake_fd_ = -1;       // an eventfd that next_event_or_ready polls for new keys
  bool finished_ = true;
  bool stopping_ = false;
  bool suspended_ = false;
  bool color_ = true;
  std::thread thread_;
  Services saved_;
};

}  // namespace marlo
