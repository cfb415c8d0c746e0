#pragma once
// LPT1, the printer setting: a device or file path, or "|command".
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace marlo {

// 1 when the printer can take output now (the command is found, or the path
// can be opened for writing), else -1.
int platform_printer_ready();

// The same test for a given printer setting: a path, or "|command". A
// command is found when the program it starts with is in PATH (or is a path
// that can be run); a command that the shell must take apart first (quotes,
// variables, a leading assignment or parenthesis) counts as found, and the
// shell's own message tells when it is not. An empty setting is never ready.
int printer_ready(const std::string& setting);

// How a whole print run ended.
enum class PrintResult : uint8_t {
  ok,
  not_ready,  // the path cannot be opened or the command cannot be started
  failed,     // a write failed (a full disk, a device error) or the command
              // ended with an error; detail says why
  stopped,    // the command was ended by stop() before it was done
};

// One print run as one job.
//
// A file or device gets the bytes in one appended write when the job starts.
// A regular file that cannot take the whole run is cut back to the size it
// had, so a failed run adds nothing and loses nothing printed before.
//
// A "|command" is the user's own setting and is run as Linux programs run a
// configured print command: by /bin/sh -c, so quotes, options and pipes
// work. It runs in a process group of its own with the bytes on its standard
// input, its output thrown away (it must not disturb the screen) and its
// error output kept for the reason of a failure. While it runs, the caller
// waits until wait_fd() is ready for wait_events() (poll(2) bits), together
// with whatever else it waits for, and calls step(); a command that never
// ends is ended by stop().
class PrintJob {
 public:
  PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  ~PrintJob();  // a command still running is stopped

  void start(const std::string& setting, const uint8_t* bytes, size_t n);
  bool running() const { return state_ != State::done; }
  int wait_fd() const;
  short wait_events() const;
  // Sends what the command takes now, or sees that it has ended.
  void step();
  // Ends the command and everything it started: SIGTERM to its process
  // group, then, once the command has ended or two seconds have passed,
  // SIGKILL to whatever is left of the group. The result is then stopped.
  void stop();

  PrintResult result() const { return result_; }
  // When the run failed: the reason for the user in plain ASCII (what the
  // command wrote to its error output, its lines joined, or else what went
  // wrong), empty otherwise.
  const std::string& detail() const { return detail_; }

 private:
  enum class State : uint8_t { done, sending, waiting };
  void start_command(const std::string& setting);
  void finish(int status);

  State state_ = State::done;
  PrintResult result_ = PrintResult::not_ready;
  std::string detail_;
  std::string bytes_;
  size_t sent_ = 0;
  bool send_failed_ = false;
  int send_errno_ = 0;
  std::string name_;  // the command as the user knows it, for the messages
  pid_t pid_ = -1;
  int in_fd_ = -1;    // the command's standard input
  int pid_fd_ = -1;   // readable once the command has ended
  int err_fd_ = -1;   // its error output
};

// One print run to its end, waiting for nothing else (for tests and for
// callers without a screen). detail as PrintJob gives it.
PrintResult printer_run(const std::string& setting, const uint8_t* bytes, size_t n, std::string* detail = nullptr);

// Starts a run on the printer setting in force.
void platform_print_start(PrintJob& job, const uint8_t* bytes, size_t n);

// The program a "|command" setting starts with, as its first word names it
// ("|lp -d office" gives "lp"). Empty when the command is blank, and when
// the shell must take the first word apart first (quotes, a variable, an
// assignment, a parenthesis, a shell builtin): then the shell says whether
// it can run it.
std::string printer_command_program(const std::string& setting);

}  // namespace marlo
