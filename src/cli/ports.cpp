// marlo ports: the serial ports of this machine.
#include <cerrno>

#include "cli/cli_common.h"
#include "platform/ports.h"

namespace marlo {

std::string ports_listing(const std::vector<SerialPortInfo>& ports) {
  if (ports.empty()) return "No serial ports (is the programming cable plugged in?)\n";
  std::string out;
  for (const SerialPortInfo& p : ports) {
    out += p.device + (p.may_open ? "  you may open it" : "  " + port_trouble(p.device, EACCES)) + "\n";
    if (!p.by_id.empty()) out += "  " + p.by_id + "\n";
    std::string usb;
    if (!p.vendor_id.empty()) usb = "USB " + p.vendor_id + ":" + p.product_id;
    for (const std::string* s : {&p.vendor, &p.product})
      if (!s->empty()) usb += (usb.empty() ? "" : " ") + *s;
    if (!p.serial.empty()) usb += ", serial " + p.serial;
    if (!usb.empty()) out += "  " + usb + "\n";
    if (!p.driver.empty()) out += "  driver " + p.driver + "\n";
  }
  return out;
}

int cli_ports(const CliOptions&) {
  // The USB strings are whatever the device says of itself: shown as text.
  show(ports_listing(list_serial_ports()));
  return exit_done;
}

}  // namespace marlo
