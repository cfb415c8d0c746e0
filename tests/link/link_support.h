#pragma once
// Test helpers for the radio link: the simulator as a child process, a port
// that lets a fake clock jump over the simulator's deliberate silences, and
// memory images with a valid identification.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/serial_line.h"
#include "platform/screen/headless.h"
#include "platform/serial/serial.h"

namespace marlo::test {

// marlo-radio-sim running on its own pseudo-terminal; its log lines are
// collected as they come.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& device() const { return device_; }
  int pid() const { return pid_; }
  // Waits (real time) for a log line starting with prefix; returns it, or ""
  // after timeout_ms.
  std::string wait_line(const std::string& prefix, int timeout_ms = 5000);
  bool has_line(const std::string& prefix);
  std::vector<std::string> lines();
  // The bytes the simulator received so far (from its "rx" lines).
  std::vector<uint8_t> received();
  // Waits until the simulator has received count bytes; returns them.
  std::vector<uint8_t> received_at_least(size_t count, int timeout_ms = 5000);
  // True when the simulator's latest silence began after it had sent
  // program_received bytes and received program_sent bytes: it has seen all
  // the program sent, all it sent has arrived, and it will not answer.
  bool silent_at(uint64_t program_received, uint64_t program_sent);

 private:
  void reader(int fd);

  int pid_ = -1;
  std::string device_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
  bool eof_ = false;
};

// A program that has nothing to do with marlo holding a device open, as a
// terminal program left running does: sleep with the device as its
// standard input. The device is open once the object is made (posix_spawn
// returns once the program runs); end() or the destructor ends it.
class Holder {
 public:
  explicit Holder(const std::string& device);
  ~Holder() { end(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  int pid() const { return pid_; }
  void end();

 private:
  int pid_ = -1;
};

// Bytes the program moved over the line, over every open of the port.
struct LineCounts {
  uint64_t received = 0;
  uint64_t sent = 0;
  std::vector<uint8_t> sent_bytes;
};

// A real port under a fake clock. A wait returns as soon as the line is
// ready; it ends as a time-out (the fake clock moved by the whole wait, in
// no real time) once the simulator has gone silent with nothing in flight.
// A pause only moves the fake clock.
class FakeTimePort : public SerialPort {
 public:
  FakeTimePort(std::unique_ptr<SerialPort> inner, FakeClock& clock, SimProcess* sim, LineCounts& counts)
      : inner_(std::move(inner)), clock_(clock), sim_(sim), counts_(counts) {}
  int send_some(const uint8_t* bytes, int count) override;
  int receive_some(uint8_t* bytes, int count) override;
  bool wait(SerialWait what, int timeout_ms) override;
  int discard_input() override;

 private:
  std::unique_ptr<SerialPort> inner_;
  FakeClock& clock_;
  SimProcess* sim_;
  LineCounts& counts_;
};

// Puts a fake clock (or a real one) in sys() for the life of the object.
class ClockScope {
 public:
  explicit ClockScope(Clock* c) : saved_(sys().clock) { sys().clock = c; }
  ~ClockScope() { sys().clock = saved_; }

 private:
  Clock* saved_;
};

// A SerialLine on the simulator's device, through a FakeTimePort.
void attach(SerialLine& line, SimProcess& sim, FakeClock& clock, LineCounts& counts);

// The identification of a model type on a UHF radio 1 (range 0).
std::vector<uint8_t> model_id_of(int type);
// A 4096-byte image of random bytes with model_id_of(type) at 176..183.
std::vector<uint8_t> random_image(int type, unsigned seed);
// A file path in a fresh per-test directory.
std::string temp_path(const std::string& name);
void write_file(const std::string& path, const std::vector<uint8_t>& data);
std::vector<uint8_t> read_file(const std::string& path);
std::string read_text(const std::string& path);

}  // namespace marlo::test
