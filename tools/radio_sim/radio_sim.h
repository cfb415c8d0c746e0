#pragma once
// The radio's side of the programming exchange, for trying the program and
// for tests without a radio.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/serial/serial.h"

namespace marlo {

struct SimOptions {
  bool pace = false;           // bytes at the line rate of 4800 baud 8N2
  bool silent = false;         // never answer a request
  bool wrong_id = false;       // answer with an identification no model has
  int stop_after_block = -1;   // read: send this many blocks, then go quiet
  int no_ack_after = -1;       // write: take this packet (from 1) without acknowledging it
  int slow_ms = 0;             // extra wait before each byte sent
  bool verbose = false;        // log every byte received and sent
  std::string save_path;       // written image saved here after each complete write
};

class RadioSim {
 public:
  using steady = std::chrono::steady_clock;

  RadioSim(SerialPort& port, SimOptions opt, std::FILE* log);
  // The radio's memory: 4096 bytes, all 0xFF for an empty radio.
  std::vector<uint8_t> memory = std::vector<uint8_t>(4096, 0xFF);
  // Answers requests until the line fails. Returns the exit status.
  int run();

 private:
  bool next_byte(uint8_t& b, int timeout_ms);  // false on time-out or a failed line
  bool send(const uint8_t* p, int n);
  void event(const char* fmt, ...);
  void hex_line(const char* dir, const uint8_t* p, int n);
  void quiet();  // stay silent until NAK or a long pause
  // The start of both requests: the identification (in id, 8 bytes) sent and
  // the program's ACK taken. False when the exchange ends there: silent, a
  // failed line, no answer, NAK or another byte.
  bool identify(uint8_t* id);
  void serve_read();
  void serve_write();
  void save(int bytes);

  SerialPort& port_;
  SimOptions opt_;
  std::FILE* log_;
  bool failed_ = false;
  std::deque<std::pair<uint8_t, steady::time_point>> in_;  // bytes taken, with their arrival on the line
  steady::time_point rx_free_{}, tx_free_{};
  uint64_t sent_ = 0, received_ = 0;
};

}  // namespace marlo
