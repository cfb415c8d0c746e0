#pragma once
// A copy of every image that went over the line, kept in the backup folder
// so that no radio's programming is ever lost. Shared by the Program menu
// and the command-line transfers.
#include <cstdint>
#include <string>

#include "link/serial_line.h"

namespace marlo {

// A device as a part of a file name: "ttyUSB0" for /dev/ttyUSB0,
// "serial_by-id_usb-FTDI..." for a /dev/serial/by-id/ name.
std::string device_file_name(const std::string& device);

// Saves the first bytes of image (a whole image buffer, at least 4096
// bytes) in dir as a new data file named by the time, what ("read" or
// "write"), the line's device (device_file_name: several radios read at
// once are told apart, as their traces are) and the extension of the model
// and band the image itself holds (".BIN" when it names none). Nothing when dir is empty. It never stops a
// transfer: the line's trace, when on, says where the copy went or why it
// was not written. Returns "" when kept or off, else the reason; kept, when
// given, gets the copy's path ("" when none was made).
std::string keep_transfer_backup(SerialLine& line, const std::string& dir, const char* what, const uint8_t* image,
                                 int bytes, std::string* kept = nullptr);

}  // namespace marlo
