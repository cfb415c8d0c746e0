#pragma once
// A serial line as the radio link sees it: bytes out, bytes in, and waits
// bounded in milliseconds. The serial device, a pseudo-terminal and the test
// doubles implement it; nothing here ever blocks except wait().
#include <cstdint>
#include <memory>
#include <string>

namespace marlo {

// What a wait is for: a byte to arrive, room to send one, or only time.
enum class SerialWait : uint8_t { receive, send, pause };

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Hands up to count bytes to the line without blocking: the number taken
  // (0 when it cannot take one now), -1 when the line has failed.
  virtual int send_some(const uint8_t* bytes, int count) = 0;
  // Takes up to count bytes that have arrived, without blocking: the number
  // taken (0 when none is waiting), -1 when the line has failed.
  virtual int receive_some(uint8_t* bytes, int count) = 0;
  // Waits at most timeout_ms for what is asked (a pause waits the whole
  // time). True when the line is ready, or has failed so that the next
  // send_some/receive_some reports it; false when the time ran out.
  virtual bool wait(SerialWait what, int timeout_ms) = 0;
  // Throws away the bytes that arrived and were not taken; returns how many.
  virtual int discard_input() = 0;
};

// Time one byte takes on the radio's line: 11 bits (start, 8 data, 2 stop)
// at 4800 baud.
constexpr double serial_byte_ms = 11.0 * 1000.0 / 4800.0;

// Opens a serial device for the radio: raw, 4800 baud, 8 data bits, no
// parity, 2 stop bits, no flow control, modem lines ignored, DTR and RTS
// raised, and taken for this program alone (flock) before anything reaches
// the line. nullptr when the device cannot be opened or set up, with the
// reason in *error; a port another program has taken, or merely holds
// open, is refused at once with "busy: marlo (pid 812) is using
// /dev/ttyUSB0".
std::unique_ptr<SerialPort> open_serial_device(const std::string& path, std::string* error = nullptr);

// Creates a pseudo-terminal and returns its controlling side; the device
// path another program opens is put in *far_path. The far side starts in the
// radio's line settings and is never held open here, so the program that
// opens it is its only holder. For the radio simulator and the tests.
std::unique_ptr<SerialPort> open_pty(std::string* far_path, std::string* error = nullptr);

// True when path names an existing character device.
bool serial_device_exists(const std::string& path);

// True when two paths name one port: the same device under any of its names
// (/dev/ttyUSB0, a /dev/serial/by-id/ link), or the same path.
bool same_port(const std::string& a, const std::string& b);

}  // namespace marlo
