// The serial line in the browser edition: COM1 and COM2 are ports the user
// grants the page through Web Serial (the first and the second granted;
// the browser's chooser opens when the port has none yet, on the key that
// started the transfer). The bytes and the waits are the page's
// (Module.page.serial); a wait is an await through Asyncify.
#include <emscripten.h>

#include <string>

#include "platform/serial/serial.h"

namespace marlo {

namespace {

// clang-format off
EM_JS(int, js_serial_present, (), { return Module.page.serial.present() ? 1 : 0; });
// 1 open; 0 the browser has no Web Serial; -1 no port granted; -2 the port
// is in use or cannot be opened. A reason in words goes to *why.
EM_ASYNC_JS(int, js_serial_open, (int com, char* why, int why_size), {
  const r = await Module.page.serial.open(com);
  stringToUTF8(r.why || "", why, why_size);
  return r.result;
});
EM_JS(int, js_serial_send, (int com, const uint8_t* bytes, int count), {
  return Module.page.serial.send(com, HEAPU8.slice(bytes, bytes + count));
});
EM_JS(int, js_serial_receive, (int com, uint8_t* bytes, int count), {
  const got = Module.page.serial.receive(com, count);
  if (got === null) return -1;
  HEAPU8.set(got, bytes);
  return got.length;
});
// 1 ready (or failed), 0 time-out; a pause waits the whole time.
EM_ASYNC_JS(int, js_serial_wait, (int com, int what, int timeout_ms), {
  return await Module.page.serial.wait(com, what, timeout_ms);
});
EM_JS(int, js_serial_discard, (int com), { return Module.page.serial.discard(com); });
EM_ASYNC_JS(void, js_serial_close, (int com), { await Module.page.serial.close(com); });
// clang-format on

// "COM1" is 0, "COM2" 1; anything else names no port of the page.
int com_of(const std::string& path) {
  if (path == "COM1" || path == "com1") return 0;
  if (path == "COM2" || path == "com2") return 1;
  return -1;
}

class WebSerialPort : public SerialPort {
 public:
  explicit WebSerialPort(int com) : com_(com) {}
  ~WebSerialPort() override { js_serial_close(com_); }

  int send_some(const uint8_t* bytes, int count) override { return js_serial_send(com_, bytes, count); }
  int receive_some(uint8_t* bytes, int count) override { return js_serial_receive(com_, bytes, count); }
  bool wait(SerialWait what, int timeout_ms) override {
    const int w = what == SerialWait::receive ? 0 : what == SerialWait::send ? 1 : 2;
    return js_serial_wait(com_, w, timeout_ms < 0 ? 0 : timeout_ms) == 1;
  }
  int discard_input() override { return js_serial_discard(com_); }

 private:
  int com_;
};

}  // namespace

std::unique_ptr<SerialPort> open_serial_device(const std::string& path, std::string* error) {
  const int com = com_of(path);
  if (com < 0) {
    if (error) *error = path + ": the browser's serial ports are COM1 and COM2";
    return nullptr;
  }
  char why[256] = {};
  const int r = js_serial_open(com, why, sizeof why);
  if (r == 1) return std::make_unique<WebSerialPort>(com);
  if (error) *error = why;
  return nullptr;
}

std::unique_ptr<SerialPort> open_pty(std::string* far_path, std::string* error) {
  if (far_path) far_path->clear();
  if (error) *error = "a browser has no pseudo-terminals";
  return nullptr;
}

// Both ports can be granted wherever the browser has Web Serial.
bool serial_device_exists(const std::string& path) { return com_of(path) >= 0 && js_serial_present() == 1; }

}  // namespace marlo
