#pragma once
// The serial line to the radio: open the port, send bytes, receive bytes.
// A byte is retried until 110 ticks (about 6 seconds) have passed since the
// last byte exchanged; the failure is reported once 184 ticks (about 10
// seconds) have passed. Waiting is done in the port's wait, never by spinning.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial/serial.h"

namespace marlo {

struct Config;
class SerialTrace;

constexpr int serial_retry_ticks = 110;
constexpr int serial_fail_ticks = 184;
constexpr int serial_buf_size = 128;

// Opens a device for the line; tests put a pseudo-terminal or a fake here.
using SerialOpener = std::function<std::unique_ptr<SerialPort>(const std::string& device, std::string* error)>;

struct SerialLine {
  std::string device;      // the device of COM1 or COM2
  std::string trace_path;  // serial trace file; empty: no trace
  SerialOpener open_port = [](const std::string& d, std::string* e) { return open_serial_device(d, e); };

  std::unique_ptr<SerialPort> port;   // open from serial_open to serial_close
  SerialTrace* trace = nullptr;       // the open port's trace, when tracing
  std::string error;                  // why the last serial_open failed
  bool trace_failed = false;          // the trace file could not be opened
  int trace_lost = 0;                 // errno of a trace that could not be written whole; 0: none
  uint64_t last_ms = 0;               // when the last byte was exchanged
  uint8_t rx_buf[serial_buf_size] = {};  // what serial_receive received
};

// The line of com_port (0 COM1, 1 COM2) with the devices and trace file of
// the configuration.
void serial_setup(SerialLine& line, const Config& cfg, int com_port);

// 1 when the port is open and set up, -1 otherwise (line.error says why).
// Bytes that were already waiting are thrown away. An open port is closed
// first.
int serial_open(SerialLine& line);

// 1 when all count bytes were handed to the line, -1 on time-out or when the
// line failed.
int serial_send(SerialLine& line, const uint8_t* bytes, int count);

// 1 when count (at most 128) bytes were received into rx_buf, which is
// cleared first; -1 on time-out or when the line failed. The time-out runs
// from the last byte exchanged.
int serial_receive(SerialLine& line, int count);

// Releases the port (and closes the trace). Safe to call when closed.
void serial_close(SerialLine& line);

// Whole ticks between two clock readings in ms.
uint32_t ticks_between(uint64_t from_ms, uint64_t to_ms);

}  // namespace marlo
