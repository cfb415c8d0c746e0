// The serial device and the pseudo-terminal as a serial line (serial.h).
#include "platform/serial/serial.h"

#include "platform/serial/ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
  // fd is the line; held_fd (or -1) is closed with it; exclusive: the
  // exclusive-open flag is cleared before closing, so the next open works.
  FdPort(int fd, int held_fd, bool exclusive) : fd_(fd), held_fd_(held_fd), exclusive_(exclusive) {}
  ~FdPort() override {
    if (exclusive_) ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    if (held_fd_ >= 0) ::close(held_fd_);
  }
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
  int held_fd_;
  bool exclusive_;
  bool failed_ = false;
  bool hung_up_ = false;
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
  // running would leave a radio half written. The lock holds for root too,
  // and /proc/locks names its holder; TIOCEXCL also keeps out programs that
  // open without locking (a modem manager probing the port).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    if (error) *error = port_trouble(path, EBUSY);
    return nullptr;
  }
  bool exclusive = ioctl(fd, TIOCEXCL) == 0;
  if (!setup_line(fd, error)) {
    if (exclusive) ioctl(fd, TIOCNXCL);
    ::close(fd);
    return nullptr;
  }
  // Programming cables are often powered from DTR and RTS. A pseudo-terminal
  // has no modem lines, so a refusal here is not an error.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &lines);
  return std::make_unique<FdPort>(fd, -1, exclusive);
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
  // The far side is held open here too: otherwise it would hang up each time
  // the other program closes it between two exchanges.
  int far = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (far < 0) {
    set_error(error, std::string("cannot open ") + name);
    ::close(master);
    return nullptr;
  }
  if (!setup_line(far, error) || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    if (error && error->empty()) set_error(error, "cannot set up the pseudo-terminal");
    ::close(far);
    ::close(master);
    return nullptr;
  }
  if (far_path) *far_path = name;
  return std::make_unique<FdPort>(master, far, false);
}

bool serial_device_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace marlo
