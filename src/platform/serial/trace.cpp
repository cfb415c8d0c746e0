// The serial trace of every byte on the line (trace.h).
#include "platform/serial/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/platform.h"

namespace marlo {

SerialTrace::~SerialTrace() { close(); }

bool SerialTrace::open(const std::string& path, const std::string& device, Clock* clock) {
  close();
  // Opened without waiting: a FIFO that no program reads would hold the
  // transfer (and the screens) for ever; it is a trace that cannot be
  // opened (ENXIO), and the exchange goes on without one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(file_ = ::fdopen(fd, "a"))) {
    ::close(fd);
    return false;
  }
  // Whole lines reach the file as they are written, so a trace survives a
  // program that is stopped in the middle of a transfer.
  std::setvbuf(file_, nullptr, _IOLBF, 4096);
  error_ = 0;
  clock_ = clock;
  start_ms_ = clock_ ? clock_->now_ms() : 0;
  char when[64] = "";
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  failed(std::fprintf(file_, "# %s opened %s (4800 baud, 8N2); times in seconds\n", device.c_str(), when));
  return true;
}

bool SerialTrace::close() {
  if (!file_) return error_ == 0;
  failed(std::fprintf(file_, "%10.3f # closed\n", seconds()));
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
  file_ = nullptr;
  return error_ == 0;
}

void SerialTrace::failed(int written) {
  if (written < 0 && error_ == 0) error_ = errno ? errno : EIO;
}

double SerialTrace::seconds() {
  uint64_t now = clock_ ? clock_->now_ms() : start_ms_;
  return static_cast<double>(now - start_ms_) / 1000.0;
}

void SerialTrace::bytes(bool sent, const uint8_t* data, int count) {
  if (!file_ || count <= 0) return;
  double t = seconds();
  for (int i = 0; i < count; i += 16) {
    char line[16 * 3 + 32];
    int n = std::snprintf(line, sizeof line, "%10.3f %s", t, sent ? "sent" : "recv");
    for (int j = i; j < count && j < i + 16; ++j) n += std::snprintf(line + n, sizeof line - n, " %02X", data[j]);
    failed(std::fprintf(file_, "%s\n", line));
  }
}

void SerialTrace::note(const std::string& text) {
  if (file_) failed(std::fprintf(file_, "%10.3f # %s\n", seconds(), text.c_str()));
}

int TracedPort::send_some(const uint8_t* bytes, int count) {
  int n = inner_->send_some(bytes, count);
  if (n > 0) trace_->bytes(true, bytes, n);
  if (n < 0) trace_->note("the line failed while sending");
  return n;
}

int TracedPort::receive_some(uint8_t* bytes, int count) {
  int n = inner_->receive_some(bytes, count);
  if (n > 0) trace_->bytes(false, bytes, n);
  if (n < 0) trace_->note("the line failed while receiving");
  return n;
}

int TracedPort::discard_input() {
  // Read what waits through the trace first, so the thrown-away bytes show
  // in it with their values too.
  int total = 0;
  uint8_t buf[256];
  for (int n; (n = inner_->receive_some(buf, sizeof buf)) > 0; total += n) trace_->bytes(false, buf, n);
  total += inner_->discard_input();
  if (total > 0) trace_->note(std::to_string(total) + " byte(s) waiting at open discarded");
  return total;
}

}  // namespace marlo
