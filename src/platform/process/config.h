#pragma once
// What the PC had in hardware, set in ~/.config/marlo/marlo.ini and by the
// command-line options of the same names.
#include <map>
#include <string>
#include <vector>

namespace marlo {

struct Config {
  std::string access_code = "7QVZKDRT";  // compared with the first argument
  std::string com1 = "/dev/ttyS0";        // serial device of COM1
  std::string com2 = "/dev/ttyS1";        // serial device of COM2
  std::string printer;                    // LPT1: a path, or "|command"
  std::string help_install;               // where the installed MARLO.HLP is
  std::string trace;                      // serial trace file; empty: none
  std::string backup_dir;                 // copies of every image read or written; empty: none
  std::map<char, std::string> drives;     // 'A' -> host directory
  std::vector<std::string> args;          // arguments that are not options
  bool window = false;                    // the screen in a desktop window of its own
  std::string font;                       // the window's 8 x 16 font; empty: the VGA font
  int esc_delay = 25;                     // ms a lone Esc waits for a key sequence's next byte (KeyDecoder::esc_wait_ms)
  bool recover = false;                   // --recover: list the recovery folder and end
  std::string workdir;                    // the screens' current folder (port.bk); empty: where started
};

// The configuration in force; defaults until start-up reads it.
Config& config();

}  // namespace marlo
