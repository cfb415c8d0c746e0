#pragma once
// LPT1, the printer setting: a device or file path, or "|command".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marlo {

// 1 when the printer can take output now (the command is found, or the path
// can be opened for writing), else -1.
int platform_printer_ready();

// The same test for a given printer setting: a path, or "|command words"
// (the first word is looked up in PATH unless it holds a slash). An empty
// setting is never ready.
int printer_ready(const std::string& setting);

// One print run on the printer setting: the bytes go to the path (appended,
// so an earlier report in the same file is kept) or to the standard input of
// the command, which is started without a shell (the setting is split into
// words at blanks; nothing in it is interpreted). The command's own output
// is thrown away so that it cannot disturb the screen.
class PrinterSink {
 public:
  PrinterSink() = default;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;
  ~PrinterSink();  // closes as close() does

  // Starts the run. False when the path cannot be opened or the command
  // cannot be started.
  bool open(const std::string& setting);
  // Sends bytes; false once the printer has failed (later bytes are dropped).
  bool write(const uint8_t* bytes, size_t n);
  bool put(uint8_t byte) { return write(&byte, 1); }
  // Ends the run: closes the file or the command's input and waits for the
  // command. True when every byte was taken and the command ended with
  // status 0.
  bool close();
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int pid_ = -1;
  bool failed_ = false;
};

// The words of a "|command" setting without its bar, split at blanks.
std::vector<std::string> printer_command_words(const std::string& setting);

}  // namespace marlo
