#pragma once
// The serial ports of this machine as the kernel shows them under /sys, and
// the reason in words when one cannot be opened.
#include <string>
#include <vector>

namespace marlo {

// Where the kernel's trees are; tests point these at a made-up tree.
struct HostRoots {
  std::string sys = "/sys";
  std::string dev = "/dev";
  std::string proc = "/proc";
};

struct SerialPortInfo {
  std::string device;  // /dev/ttyUSB0
  std::string by_id;   // its /dev/serial/by-id/ name, "" when none
  std::string driver;  // the kernel driver (ftdi_sio, cp210x, serial8250 ...)
  std::string vendor_id, product_id;  // USB ids in hex, "" when not USB
  std::string vendor, product, serial;  // USB strings, "" when the device gives none
  bool may_open = false;  // this user may open it for reading and writing
};

// /dev/ttyS* that have a UART, /dev/ttyUSB* and /dev/ttyACM*, sorted by name
// (ttyS2 before ttyS10).
std::vector<SerialPortInfo> list_serial_ports(const HostRoots& roots = {});

// Why device could not be opened, after open() failed with err, in words:
// no such device (with the ports that do exist), permission denied (with the
// group owning the device and the command that adds this user to it), busy
// ("busy: marlo (pid 812) is using /dev/ttyUSB0": the program holding it,
// where /proc shows it), or the system's text.
std::string port_trouble(const std::string& device, int err, const HostRoots& roots = {});

}  // namespace marlo
