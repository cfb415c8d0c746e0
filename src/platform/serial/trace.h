#pragma once
// The serial trace: every byte sent to and received from the radio, with its
// direction and the time it passed, written to a text file so a technician
// can show what happened on the line.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/serial/serial.h"

namespace marlo {

class Clock;

class SerialTrace {
 public:
  SerialTrace() = default;
  ~SerialTrace();
  SerialTrace(const SerialTrace&) = delete;
  SerialTrace& operator=(const SerialTrace&) = delete;

  // Opens path for appending and writes a heading naming the device and the
  // date. Times in the lines are seconds from this call on clock. False when
  // the file cannot be opened, also when it is a FIFO that no program
  // reads (never waited for); the trace then stays closed.
  bool open(const std::string& path, const std::string& device, Clock* clock);
  bool is_open() const { return file_ != nullptr; }
  // Closes the file; false when a line or the close itself could not be
  // written (error() tells why).
  bool close();
  // The errno of the first line that could not be written; 0 when none.
  int error() const { return error_; }

  // One line per 16 bytes: the time, "sent" or "recv", the bytes in hex.
  void bytes(bool sent, const uint8_t* data, int count);
  // A line of comment (a time-out, the port closed).
  void note(const std::string& text);

 private:
  double seconds();

  // A line that fails is remembered, never stops the transfer.
  void failed(int written);

  std::FILE* file_ = nullptr;
  int error_ = 0;
  Clock* clock_ = nullptr;
  uint64_t start_ms_ = 0;
};

// A port that writes what passes through it to a trace; owns both.
class TracedPort : public SerialPort {
 public:
  TracedPort(std::unique_ptr<SerialPort> inner, std::unique_ptr<SerialTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {}
  int send_some(const uint8_t* bytes, int count) override;
  int receive_some(uint8_t* bytes, int count) override;
  bool wait(SerialWait what, int timeout_ms) override { return inner_->wait(what, timeout_ms); }
  int discard_input() override;
  SerialTrace& trace() { return *trace_; }

 private:
  std::unique_ptr<SerialPort> inner_;
  std::unique_ptr<SerialTrace> trace_;
};

}  // namespace marlo
