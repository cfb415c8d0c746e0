#pragma once
// A child process on a pseudo-terminal, its output read into a libvterm
// screen: the real terminal back end tested as a terminal would show it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace marlo::test {

class PtyChild {
 public:
  // Starts fn in a child process whose controlling terminal is a new
  // pseudo-terminal of rows x cols with TERM=xterm-256color. fn must not
  // return into the test: the child ends with _exit when it does.
  PtyChild(int rows, int cols, const std::function<void()>& fn, const char* term = "xterm-256color") {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      ::dup2(slave_, 2);
      if (slave_ > 2) ::close(slave_);
      ::setenv("TERM", term, 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::unsetenv("NO_COLOR");
      fn();
      ::_exit(0);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<PtyChild*>(self)->cursor_visible_ = val->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }

  ~PtyChild() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      int st;
      ::waitpid(pid_, &st, 0);
    }
    ::close(master_);
    ::close(slave_);
    vterm_free(vt_);
  }

  // Reads the child's output until pred holds (checked after each read) or
  // the time runs out; returns pred's last answer.
  bool pump_until(const std::function<bool()>& pred, int timeout_ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (pred()) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) > 0) read_some();
    }
  }

  // Reads whatever comes until nothing has come for quiet_ms.
  void pump_quiet(int quiet_ms = 200) {
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, quiet_ms) <= 0) return;
      if (!read_some()) return;
    }
  }

  void send(const std::string& bytes) {
    ssize_t w = ::write(master_, bytes.data(), bytes.size());
    (void)w;
  }

  // Writes all of bytes however many there are, reading the child's output
  // while the terminal's input queue is full, so that neither side waits on
  // the other.
  void send_all(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (w > 0) {
        done += static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno != EAGAIN && errno != EINTR) return;
      pollfd p{master_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0 && (p.revents & POLLIN)) read_some();
    }
  }

  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
    vterm_set_size(vt_, rows, cols);
  }

  // Waits for the child to end, reading its output meanwhile; returns the
  // wait status, or -1 when it did not end in time.
  int wait_exit(int timeout_ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        exited_ = true;
        pump_quiet(50);
        return st;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) read_some();
    }
    return -1;
  }

  VTermScreenCell cell(int row, int col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }

  // Where the terminal's cursor is, and whether it is shown.
  VTermPos cursor() {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  bool cursor_visible() const { return cursor_visible_; }

  std::string row_text(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) {
      uint32_t ch = cell(row, c).chars[0];
      s.push_back(ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return s;
  }

  // The terminal modes as the child left them.
  termios modes() {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  pid_t pid() const { return pid_; }
  const std::string& output() const { return out_; }
  void clear_output() { out_.clear(); }

 private:
  bool read_some() {
    char buf[8192];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  std::string out_;
};

}  // namespace marlo::test
