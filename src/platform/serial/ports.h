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
// group owning the device and the command that adds this user to it when
// that group may read and write it; otherwise that the device is open to
// its owner only, and the udev rule that gives it a group), busy ("busy:
// marlo (pid 812) is using /dev/ttyUSB0": the program holding it, where
// /proc shows it), or the system's text.
std::string port_trouble(const std::string& device, int err, const HostRoots& roots = {});

// The processes this user may see (their /proc/PID/fd can be read) that
// have device open, under whatever name: "screen (pid 812)" each, the
// process except_pid left out. The same device is the same character device
// number, as fuser finds it (another file: the same file).
std::vector<std::string> port_holders(const std::string& device, int except_pid, const HostRoots& roots = {});

// "busy: HOLDER is using DEVICE", and, where a modem manager runs, the udev
// setting that keeps it away from the cable.
std::string port_busy_text(const std::string& device, const std::string& holder, const HostRoots& roots = {});

}  // namespace marlo
