// marlo ports: the serial ports of this machine.
#include <cerrno>

#include "cli/cli_common.h"
#include "exchange/json/json.h"
#include "platform/host/cli_host.h"
#include "platform/serial/ports.h"

namespace marlo {

namespace {

// Why this user may not open the port, "" when they may.
std::string trouble_of(const SerialPortInfo& p) { return p.may_open ? "" : port_trouble(p.device, EACCES); }

// Every port gets the same keys, whatever is known of it. "trouble" is null when the user may open
// the port, so a script can tell that from a reason in words.
Json ports_json(const std::vector<SerialPortInfo>& ports) {
  Json list = Json::array();
  for (const SerialPortInfo& p : ports)
    list.add(Json::object()
                 .set("device", p.device)
                 .set("may_open", p.may_open)
                 .set("trouble", p.may_open ? Json() : Json(trouble_of(p)))
                 .set("by_id", p.by_id)
                 .set("vendor_id", p.vendor_id)
                 .set("product_id", p.product_id)
                 .set("vendor", p.vendor)
                 .set("product", p.product)
                 .set("serial", p.serial)
                 .set("driver", p.driver));
  return Json::object().set("ports", std::move(list));
}

}  // namespace

// Gives each port a first line with the device and whether it may be opened, then indented lines
// for the details that are known. With no ports it returns a hint instead of empty text.
std::string ports_listing(const std::vector<SerialPortInfo>& ports) {
  if (ports.empty()) return "No serial ports (is the programming cable plugged in?)\n";
  std::string out;
  for (const SerialPortInfo& p : ports) {
    out += p.device + (p.may_open ? "  you may open it" : "  " + trouble_of(p)) + "\n";
    if (!p.by_id.empty()) out += "  " + p.by_id + "\n";
    // Joins the known parts into one line: ids 1234 and 5678, vendor "Maker", product "Cable" and
    // serial 42 give "USB 1234:5678 Maker Cable, serial 42". With nothing known it stays empty and
    // no line is added.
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

// Finding no ports is not a failure: the status is exit_done, and the JSON document then has an
// empty list.
int cli_ports(const CliOptions& o) {
  const std::vector<SerialPortInfo> ports = list_serial_ports();
  if (o.json) {
    write_stdout(ports_json(ports).text());
    return exit_done;
  }
  // The USB strings are whatever the device says of itself: shown as text.
  print_result(o, ports_listing(ports));
  return exit_done;
}

}  // namespace marlo
