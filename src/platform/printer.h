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

// How a whole print run ended.
enum class PrintResult : uint8_t {
  ok,
  not_ready,  // the path cannot be opened or the command cannot be started
  failed,     // a write failed (a full disk, a device error) or the command
              // ended with an error; detail says why
};

// One print run as one job: a file or device gets the bytes in one appended
// write, a command gets them all on one standard input and is waited for.
// A regular file that cannot take the whole run is cut back to the size it
// had, so a failed run adds nothing and loses nothing printed before. On
// failure, detail holds one line for the user: the first line the command
// wrote to its error output, or else what went wrong.
PrintResult printer_run(const std::string& setting, const uint8_t* bytes, size_t n, std::string* detail = nullptr);
// The same on the printer setting in force.
PrintResult platform_print(const uint8_t* bytes, size_t n, std::string* detail = nullptr);

// The words of a "|command" setting without its bar, split at blanks.
std::vector<std::string> printer_command_words(const std::string& setting);

}  // namespace marlo
