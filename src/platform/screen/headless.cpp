// The screen back end without a terminal, for tests (headless.h).
#include "platform/screen/headless.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/keys/keymap.h"

namespace marlo {

uint64_t FakeClock::now_ms() {
  std::lock_guard<std::mutex> l(m_);
  return ms_;
}
// Called from the program's thread by next_event and open to the test's thread as well, hence the
// lock around a plain addition.
void FakeClock::advance_ms(uint64_t ms) {
  std::lock_guard<std::mutex> l(m_);
  ms_ += ms;
}
void FakeClock::set_ms(uint64_t ms) {
  std::lock_guard<std::mutex> l(m_);
  ms_ = ms;
}

Headless::Headless() {
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Copied before the next lines overwrite it, so that the destructor can put back the whole of
  // sys().
  saved_ = sys();
  sys().term = this;
  sys().clock = &clock;
  std::memset(video_mem, 0, sizeof video_mem);
}

Headless::~Headless() {
  // The thread must be joined first: until then it may still use sys() or poll wake_fd_.
  stop();
  sys() = saved_;
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void Headless::wake() {
  const uint64_t one = 1;
  // The result is dropped: if the non-blocking counter is full, the descriptor is readable already
  // and poll returns anyway.
  if (wake_fd_ >= 0) (void)!::write(wake_fd_, &one, sizeof one);
}

void Headless::present(const uint8_t* video, int cursor_col, int cursor_row, CursorShape shape) {
  std::lock_guard<std::mutex> l(m_);
  std::memcpy(shown_, video, video_bytes);
  cur_col_ = cursor_col;
  cur_row_ = cursor_row;
  shape_ = shape;
  ++presents_;
}

// A queued key is delivered at once and leaves the clock alone. With an empty queue, a timeout of
// 0 or more moves the fake clock by that much and returns false; a negative one blocks until a key
// or a stop.
bool Headless::next_event(KeyEvent& ev, int timeout_ms) {
  std::unique_lock<std::mutex> l(m_);
  if (events_.empty() && timeout_ms >= 0 && !stopping_) {
    // Time passes only on the fake clock: the wait ends at once.
    l.unlock();
    clock.advance_ms(static_cast<uint64_t>(timeout_ms));
    return false;
  }
  while (events_.empty() && !stopping_) {
    // Tells settle() that the program has used up its keys. It is set again on each turn because
    // send() and queue() clear it.
    waiting_ = true;
    cv_.notify_all();
    cv_.wait(l);
  }
  waiting_ = false;
  if (stopping_) throw HeadlessStop{};
  ev = events_.front();
  events_.pop_front();
  return true;
}

// Returns true with a key, false when fd has something to report; a key already queued goes before
// fd, and a stop before both.
bool Headless::next_event_or_ready(KeyEvent& ev, int fd, short events) {
  for (;;) {
    {
      std::lock_guard<std::mutex> l(m_);
      if (stopping_) throw HeadlessStop{};
      if (!events_.empty()) {
        busy_ = false;
        ev = events_.front();
        events_.pop_front();
        return true;
      }
      // A separate flag from waiting_: settle_busy() accepts this state, settle() does not.
      busy_ = true;
      cv_.notify_all();
    }
    // A key queued after the look above writes the eventfd, so the poll
    // sees it.
    pollfd fds[2] = {{fd, events, 0}, {wake_fd_, POLLIN, 0}};
    // A failed poll counts as fd being ready, so the caller gets control back; an interrupted one
    // just goes round again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) fds[0].revents = POLLERR;
    // Reading resets the counter to zero, without which each later poll would return at once. The
    // wake may be left from a key next_event took, so an empty queue here is normal.
    if (fds[1].revents & POLLIN) {
      uint64_t count = 0;
      (void)!::read(wake_fd_, &count, sizeof count);
    }
    if (fds[0].revents != 0) {
      std::lock_guard<std::mutex> l(m_);
      busy_ = false;
      return false;
    }
  }
}

void Headless::bell() {
  std::lock_guard<std::mutex> l(m_);
  ++beeps_;
}

void Headless::suspend() {
  std::lock_guard<std::mutex> l(m_);
  suspended_ = true;
}
void Headless::resume() {
  std::lock_guard<std::mutex> l(m_);
  suspended_ = false;
}
void Headless::clear_normal() {}

void Headless::run(std::function<void()> fn) {
  stop();
  {
    std::lock_guard<std::mutex> l(m_);
    // Cleared before the thread starts, or settle() below could return on the finished_ of the
    // previous run.
    finished_ = false;
    stopping_ = false;
    waiting_ = false;
    busy_ = false;
  }
  thread_ = std::thread([this, fn = std::move(fn)] {
    try {
      // HeadlessStop unwinds fn out of its wait for input; an exception of another type would
      // leave the thread and terminate the process.
      fn();
    } catch (const HeadlessStop&) {
    }
    std::lock_guard<std::mutex> l(m_);
    finished_ = true;
    cv_.notify_all();
  });
  settle();
}

void Headless::settle() {
  std::unique_lock<std::mutex> l(m_);
  // Both conditions are needed: waiting_ alone could hold while a key is still to be taken.
  cv_.wait(l, [this] { return finished_ || (waiting_ && events_.empty()); });
}

void Headless::settle_busy() {
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [this] { return finished_ || ((waiting_ || busy_) && events_.empty()); });
}

bool Headless::finished() {
  std::lock_guard<std::mutex> l(m_);
  return finished_;
}

void Headless::stop() {
  {
    std::lock_guard<std::mutex> l(m_);
    stopping_ = true;
    cv_.notify_all();
  }
  // The thread may sleep in either wait: the notify above ends next_event, this write ends the
  // poll.
  wake();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> l(m_);
  // Only after the join, since the thread must see stopping_ to leave. Unread keys are dropped so
  // that the next run starts with an empty queue.
  stopping_ = false;
  events_.clear();
}

// Unlike queue(), returns without waiting for the program to take the key.
void Headless::send(const KeyEvent& ev) {
  std::lock_guard<std::mutex> l(m_);
  events_.push_back(ev);
  waiting_ = false;
  busy_ = false;
  cv_.notify_all();
  wake();
}

void Headless::hang_up() { queue({KeyEvent{KeyEvent::Kind::hangup, 0, 0, 0}}); }

void Headless::queue(std::initializer_list<KeyEvent> evs) {
  {
    std::lock_guard<std::mutex> l(m_);
    // The whole group goes in under one lock, so the program cannot see a shift change without the
    // stroke after it.
    for (const auto& e : evs) events_.push_back(e);
    waiting_ = false;
    busy_ = false;
    cv_.notify_all();
  }
  wake();
  settle();
}

namespace {
KeyEvent stroke(uint8_t scan, uint8_t ch) { return KeyEvent{KeyEvent::Kind::stroke, scan, ch, 0}; }
KeyEvent flags(uint8_t f) { return KeyEvent{KeyEvent::Kind::shift, 0, 0, f}; }
}  // namespace

void Headless::key(uint8_t scan, uint8_t ch) { queue({stroke(scan, ch)}); }

void Headless::type(std::string_view text) {
  for (char c : text) {
    auto ch = static_cast<uint8_t>(c);
    // One character at a time: queue() settles, so the program has handled each before the next
    // arrives.
    queue({stroke(scan_of_char(ch), ch)});
  }
}

// n counts from 1: fkey(3) sends scan::f1 + 2, with character 0.
void Headless::fkey(int n) { key(static_cast<uint8_t>(scan::f1 + n - 1), 0); }
void Headless::shift_fkey(int n) {
  queue({flags(shift_left), stroke(static_cast<uint8_t>(scan::shift_f1 + n - 1), 0), flags(0)});
}
void Headless::ctrl_fkey(int n) {
  queue({flags(shift_ctrl), stroke(static_cast<uint8_t>(scan::ctrl_f1 + n - 1), 0), flags(0)});
}
void Headless::alt_letter(char c) {
  queue({flags(shift_alt), stroke(scan_of_letter(static_cast<uint8_t>(c)), 0), flags(0)});
}
void Headless::alt_tap() { queue({flags(shift_alt), flags(0)}); }
void Headless::shift_tap() { queue({flags(shift_left), flags(0)}); }
// The flag stays set for later keys until an event with other flags, such as that of ctrl_up().
void Headless::ctrl_down() { queue({flags(shift_ctrl)}); }
void Headless::ctrl_up() { queue({flags(0)}); }
void Headless::up() { key(scan::up); }
void Headless::down() { key(scan::down); }
void Headless::left() { key(scan::left); }
void Headless::right() { key(scan::right); }
void Headless::home() { key(scan::home); }
void Headless::end() { key(scan::end); }
void Headless::pgup() { key(scan::pgup); }
void Headless::pgdn() { key(scan::pgdn); }
void Headless::ins() { key(scan::ins); }
void Headless::del() { key(scan::del); }

uint8_t Headless::ch_at(int col, int row) {
  std::lock_guard<std::mutex> l(m_);
  // A row is 160 bytes, two per cell, character first: column 5 of row 2 has its character at 330
  // and its attribute at 331.
  return shown_[160 * row + 2 * col];
}
uint8_t Headless::attr_at(int col, int row) {
  std::lock_guard<std::mutex> l(m_);
  return shown_[160 * row + 2 * col + 1];
}
std::string Headless::text(int row, int col, int count) {
  std::lock_guard<std::mutex> l(m_);
  // A negative count means up to the end of the row; a longer one is cut there by the loop.
  if (count < 0) count = screen_cols - col;
  std::string s;
  for (int c = col; c < col + count && c < screen_cols; ++c) {
    uint8_t b = shown_[160 * row + 2 * c];
    s.push_back(static_cast<char>(b == 0 ? ' ' : b));
  }
  return s;
}
int Headless::cursor_col() {
  std::lock_guard<std::mutex> l(m_);
  return cur_col_;
}
int Headless::cursor_row() {
  std::lock_guard<std::mutex> l(m_);
  return cur_row_;
}
CursorShape Headless::cursor_shape() {
  std::lock_guard<std::mutex> l(m_);
  return shape_;
}
bool Headless::cursor_visible() {
  std::lock_guard<std::mutex> l(m_);
  // Hidden when bit 5 of start is set, as in 0x26, or for the exact pair 0x0F, 0x00.
  return !(shape_.start & 0x20) && !(shape_.start == 0x0F && shape_.end == 0x00);
}
int Headless::beeps() {
  std::lock_guard<std::mutex> l(m_);
  return beeps_;
}
void Headless::clear_beeps() {
  std::lock_guard<std::mutex> l(m_);
  beeps_ = 0;
}
int Headless::presents() {
  std::lock_guard<std::mutex> l(m_);
  return presents_;
}
bool Headless::suspended() {
  std::lock_guard<std::mutex> l(m_);
  return suspended_;
}

}  // namespace marlo
