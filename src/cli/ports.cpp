// marlo ports: the serial ports of this machine.
#include <cerrno>

#include "cli/cli_common.h"
#include "platform/cli_host.h"
#include "platform/ports.h"

namespace marlo {

int cli_ports(const CliOptions&) {
  const std::vector<SerialPortInfo> ports = list_serial_ports();
  if (ports.empty()) {
    write_stdout("No serial ports (is the programming cable plugged in?)\n");
    return exit_done;
  }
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
  show(out);
  return exit_done;
}

}  // namespace marlo
