// The serial device and the pseudo-terminal as a serial line (serial.h).
#include "platform/serial/serial.h"

#include "platform/serial/ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace marlo {
namespace {

void set_error(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

// Raw 4800 baud 8N2, no flow control, modem lines ignored. Reads never block
// (VMIN and VTIME 0); the lines stay raised when the device is closed.
bool setup_line(int fd, std::string* error) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    set_error(error, "cannot read the line settings");
    return false;
  }
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CRTSCTS | HUPCL);
  t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B4800);
  cfsetospeed(&t, B4800);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    set_error(error, "cannot set 4800 baud, 8 data bits, 2 stop bits");
    return false;
  }
  termios back{};
  if (tcgetattr(fd, &back) != 0 || cfgetospeed(&back) != B4800 || (back.c_cflag & CSIZE) != CS8 ||
      !(back.c_cflag & CSTOPB) || (back.c_cflag & (PARENB | CRTSCTS))) {
    errno = EINVAL;
    set_error(error, "the device does not take 4800 baud, 8 data bits, no parity, 2 stop bits");
    return false;
  }
  return true;
}

class FdPort : public SerialPort {
 public:
  explicit FdPort(int fd) : fd_(fd) {}
  ~FdPort() override { ::close(fd_); }
  FdPort(const FdPort&) = delete;
  FdPort& operator=(const FdPort&) = delete;

  int send_some(const uint8_t* bytes, int count) override {
    if (failed_) return -1;
    if (count <= 0) return 0;
    ssize_t n = ::write(fd_, bytes, static_cast<size_t>(count));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    failed_ = true;
    return -1;
  }

  int receive_some(uint8_t* bytes, int count) override {
    if (failed_) return -1;
    if (count <= 0) return 0;
    ssize_t n = ::read(fd_, bytes, static_cast<size_t>(count));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) {
      // A terminal with nothing waiting reads 0; so does one that has hung up.
      if (!hung_up_) return 0;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      return 0;
    }
    failed_ = true;
    return -1;
  }

  bool wait(SerialWait what, int timeout_ms) override {
    if (timeout_ms < 0) timeout_ms = 0;
    if (what == SerialWait::pause) {
      ::poll(nullptr, 0, timeout_ms);
      return false;
    }
    if (failed_) return true;
    pollfd p{fd_, static_cast<short>(what == SerialWait::receive ? POLLIN : POLLOUT), 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r <= 0) return false;  // time-out, or a signal: the caller looks at its clock again
    if (p.revents & (POLLERR | POLLNVAL)) failed_ = true;
    if (p.revents & POLLHUP) {
      hung_up_ = true;
      if (what == SerialWait::send || !(p.revents & POLLIN)) failed_ = true;
    }
    return true;
  }

  int discard_input() override {
    int total = 0;
    uint8_t buf[256];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      total += static_cast<int>(n);
    }
    tcflush(fd_, TCIFLUSH);
    return total;
  }

 private:
  int fd_;
  bool failed_ = false;
  bool hung_up_ = false;
};

// The controlling side of a pseudo-terminal, which holds nothing but itself:
// the far side is only ever open in the program that uses it, so that
// program finds no other holder there. While nobody has the far side open
// the line is as a cable with nothing at its end: what is sent is lost,
// nothing arrives, and a wait blocks until the far side is opened again (an
// inotify watch on its device tells when).
class PtyPort : public SerialPort {
 public:
  PtyPort(int master, int watch) : master_(master), watch_(watch) {}
  ~PtyPort() override {
    ::close(master_);
    ::close(watch_);
  }
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  int send_some(const uint8_t* bytes, int count) override {
    if (failed_) return -1;
    if (count <= 0) return 0;
    ssize_t n = ::write(master_, bytes, static_cast<size_t>(count));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EIO || ((errno == EAGAIN || errno == EWOULDBLOCK) && far_side_closed()))
      return count;  // nobody at the far side: lost on the way, as on a cable with nothing at its end
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    failed_ = true;
    return -1;
  }

  int receive_some(uint8_t* bytes, int count) override {
    if (failed_) return -1;
    if (count <= 0) return 0;
    ssize_t n = ::read(master_, bytes, static_cast<size_t>(count));
    if (n > 0) return static_cast<int>(n);
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == EIO) return 0;
    failed_ = true;
    return -1;
  }

  bool wait(SerialWait what, int timeout_ms) override {
    if (timeout_ms < 0) timeout_ms = 0;
    if (what == SerialWait::pause) {
      ::poll(nullptr, 0, timeout_ms);
      return false;
    }
    if (failed_) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p[2] = {{master_, static_cast<short>(what == SerialWait::receive ? POLLIN : POLLOUT), 0},
                     {watch_, POLLIN, 0}};
      // With the far side closed the controlling side reports a hang-up
      // all the time: only the watch is waited for then.
      const bool far_closed = far_closed_;
      int r = far_closed ? ::poll(p + 1, 1, static_cast<int>(std::max<long long>(left, 0)))
                         : ::poll(p, 2, static_cast<int>(std::max<long long>(left, 0)));
      if (r < 0 && errno != EINTR) {
        failed_ = true;
        return true;
      }
      if (r <= 0) return false;  // time-out, or a signal: the caller looks at its clock again
      if (p[1].revents & POLLIN) {
        // The far side was opened or closed: look at the line afresh.
        drain_watch();
        far_closed_ = false;
        continue;
      }
      if (p[0].revents & (POLLERR | POLLNVAL)) {
        failed_ = true;
        return true;
      }
      if (p[0].revents & (POLLIN | POLLOUT)) return true;
      // What is sent into a closed far side is lost at once.
      if (p[0].revents & POLLHUP) {
        if (what == SerialWait::send) return true;
        far_closed_ = true;
      }
    }
  }

  int discard_input() override {
    int total = 0;
    uint8_t buf[256];
    for (;;) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      total += static_cast<int>(n);
    }
    return total;
  }

 private:
  bool far_side_closed() {
    pollfd p{master_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
  }

  void drain_watch() {
    alignas(inotify_event) char buf[4096];
    while (::read(watch_, buf, sizeof buf) > 0) {
    }
  }

  int master_;
  int watch_;
  bool failed_ = false;
  bool far_closed_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> open_serial_device(const std::string& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (error) *error = e == EBUSY ? port_trouble(path, e) : "cannot open " + path + ": " + port_trouble(path, e);
    return nullptr;
  }
  if (!isatty(fd)) {
    errno = ENOTTY;
    set_error(error, path + " is not a serial device");
    ::close(fd);
    return nullptr;
  }
  // One program per port, taken before anything reaches the line (not even
  // the line settings): a second program sending into a transfer that is
  // running, or swallowing the radio's answers, would leave a radio half
  // written. The lock holds for root too and goes with the process however
  // it ends; /proc/locks names its holder. A program that holds the port
  // open without locking it (a terminal program, a script) is found by its
  // open files, as fuser finds it. The exclusive mode of the terminal
  // (TIOCEXCL) is not used: it stays on the device after a killed process
  // while anything else keeps the device open, and would shut out every
  // later open but root's.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    if (error) *error = port_trouble(path, EBUSY);
    return nullptr;
  }
  if (std::vector<std::string> others = port_holders(path, static_cast<int>(::getpid())); !others.empty()) {
    ::close(fd);
    if (error) *error = port_busy_text(path, others.front());
    return nullptr;
  }
  if (!setup_line(fd, error)) {
    ::close(fd);
    return nullptr;
  }
  // Programming cables are often powered from DTR and RTS. A pseudo-terminal
  // has no modem lines, so a refusal here is not an error.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &lines);
  return std::make_unique<FdPort>(fd);
}

std::unique_ptr<SerialPort> open_pty(std::string* far_path, std::string* error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    set_error(error, "cannot create a pseudo-terminal");
    return nullptr;
  }
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    set_error(error, "cannot set up the pseudo-terminal");
    ::close(master);
    return nullptr;
  }
  // The far side's settings are set through this side; they last as long as
  // this side is open, whoever opens and closes the far side meanwhile.
  if (!setup_line(master, error) || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    if (error && error->empty()) set_error(error, "cannot set up the pseudo-terminal");
    ::close(master);
    return nullptr;
  }
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, name, IN_OPEN | IN_CLOSE) < 0) {
    set_error(error, std::string("cannot watch ") + name);
    if (watch >= 0) ::close(watch);
    ::close(master);
    return nullptr;
  }
  if (far_path) *far_path = name;
  return std::make_unique<PtyPort>(master, watch);
}

bool serial_device_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace marlo
