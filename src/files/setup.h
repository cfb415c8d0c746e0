#pragma once
// The installation's own settings (serial port, screen colours, the data and
// help directories) and the setup file "port.bk" in the current directory that
// keeps them from one run to the next.
#include <cstdint>
#include <string_view>

namespace marlo {

constexpr int path_size = 30;           // characters a path setting holds
constexpr int setup_color_count = 7;    // c0..c6
constexpr int setup_record_size = 80;   // bytes of the setup file
inline constexpr char setup_file_name[] = "port.bk";

// Colours c0..c6 (0 Black .. 7 Lightgray) in the order of the Display color
// dialog: Display Back, Input Data, Feature Highlight, Screen Border Info.,
// Windows Menu, General Message, Windows.
inline constexpr uint8_t default_setup_colors[setup_color_count] = {1, 6, 5, 2, 3, 4, 7};
inline constexpr char default_data_path[] = "A:\\MARLO\\DATA";
inline constexpr char default_help_path[] = "A:\\MARLO";

extern uint8_t com_port;                          // 0 COM1, 1 COM2
extern uint8_t setup_colors[setup_color_count];   // c0..c6, each 0..7
extern uint8_t color_mode;                        // 1 Color, 0 Black & White
// Path settings: at most path_size characters, always followed by a zero byte
// (the field is cleared before each store).
extern char data_path[path_size + 1];
extern char help_path[path_size + 1];

// Stores text into a path setting (data_path or help_path): the field is
// cleared, then at most path_size characters are copied, up to a zero byte.
void set_path(char* field, std::string_view text);

// The setup part of the start-up defaults: COM1, colours 1 6 5 2 3 4 7,
// Black & White, data path "A:\MARLO\DATA", help path "A:\MARLO" and the
// monochrome colour roles.
void load_setup_defaults();

// The start-up defaults: load_setup_defaults, then the radio's defaults
// (load_radio_defaults: default model, settings and empty channels).
void load_initial_defaults();

// The 80-byte record of the setup file built from the current settings:
// colours at 0..6, colour mode at 7, port + 1 at 8, then the data path and
// the help path, each followed by one zero byte, zeros up to byte 79.
void build_setup_record(uint8_t rec[setup_record_size]);

// Takes the settings from a whole record. A record holding values that the
// program never writes (a colour above 7, a mode other than 0 or 1, a port
// other than 1 or 2) is refused: returns false and changes nothing. Never
// reads outside the 80 bytes, whatever they hold.
bool take_setup_record(const uint8_t rec[setup_record_size]);

// Start-up: reads "port.bk" from the current directory when it holds a whole
// record, keeps COM1 on a machine without COM2 and chooses the colour roles.
// A missing, short or unusable file leaves the defaults, silently.
void load_setup_file();

// File Exit, after the user confirmed: writes the record to "port.bk" in the
// current directory (a temporary file renamed over the old one, so a failed
// write leaves the old file as it was). Returns 1 when the program may end,
// 0 when a disk error was shown (write-protected, not ready, full) and the
// program must stay.
int save_setup_file();

// 1 when the machine has a COM2 port, -1 when it has fewer than two ports.
int count_serial_ports();

}  // namespace marlo
