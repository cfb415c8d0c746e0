// Serial ports from /sys/class/tty, and why one cannot be opened.
#include "platform/ports.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace marlo {

namespace fs = std::filesystem;

namespace {

// The first line of a small /sys or /proc file, "" when it cannot be read.
std::string first_line(const fs::path& p) {
  std::ifstream f(p);
  std::string s;
  // A file that cannot be opened leaves s empty, so callers see a missing attribute and an empty
  // one alike.
  if (f) std::getline(f, s);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// rfind with position 0 tries a match at the start only, so it does not search the rest of the
// string.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Name order with the number compared as a number: ttyS2 before ttyS10.
bool port_name_less(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    // "ttyS10" splits into "ttyS" and 10. A name with no digits at its end gets -1 and so sorts
    // before the same name with a number.
    long n = i < s.size() ? std::stol(s.substr(i)) : -1;
    return std::make_pair(s.substr(0, i), n);
  };
  // Pairs compare the text first and the number second: ttyACM1, ttyS2, ttyS10, ttyUSB0.
  return split(a) < split(b);
}

// The USB device directory above a tty's device, "" when it is not USB.
fs::path usb_device_dir(const fs::path& tty_dir) {
  std::error_code ec;
  // The entry under /sys/class is reached through symbolic links; parent_path() only cuts text, so
  // the path must be resolved first for the walk to climb the real device tree.
  fs::path p = fs::canonical(tty_dir / "device", ec);
  if (ec) return {};
  // The tty's device is usually a USB interface or something below it, while idVendor lies in the
  // directory of the whole device, some levels up. The walk looks at eight directories at most,
  // the starting one included.
  for (int i = 0; i < 8 && !p.empty() && p != p.root_path(); ++i, p = p.parent_path())
    if (fs::exists(p / "idVendor", ec)) return p;
  return {};
}

std::string user_name() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  // The shell expands this when the user pastes the usermod command that port_trouble() prints.
  return "$USER";
}

// True when the user's entry in the group database names the group, though
// this login session may not have it yet.
bool listed_in_group(const group* g, const std::string& user) {
  for (char** m = g->gr_mem; m && *m; ++m)
    if (user == *m) return true;
  return false;
}

// "ModemManager (process 812)" for the first process holding path open.
std::string holder_of(const std::string& path, const HostRoots& roots) {
  std::error_code ec;
  // The links in /proc/<pid>/fd name the real device node, so a by-id path must be resolved before
  // it can match one.
  fs::path target = fs::weakly_canonical(path, ec);
  for (const auto& proc : fs::directory_iterator(roots.proc, ec)) {
    const std::string pid = proc.path().filename().string();
    // Only the directories of /proc with all-digit names are processes.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    std::error_code fd_ec;
    // The fd directory of another user's process usually cannot be read; the error makes the loop
    // empty and the search goes on with the next process. An empty result therefore does not prove
    // that nobody holds the port.
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      fs::path to = fs::read_symlink(fd.path(), link_ec);
      if (link_ec || (to != target && to != fs::path(path))) continue;
      std::string name = first_line(proc.path() / "comm");
      return (name.empty() ? std::string("a program") : name) + " (process " + pid + ")";
    }
  }
  return {};
}

}  // namespace

std::vector<SerialPortInfo> list_serial_ports(const HostRoots& roots) {
  std::vector<SerialPortInfo> ports;
  std::error_code ec;
  const fs::path tty_class = fs::path(roots.sys) / "class" / "tty";
  std::vector<std::string> names;
  // With ec given, a directory that cannot be opened yields no entries instead of an exception,
  // and the list comes out empty.
  for (const auto& e : fs::directory_iterator(tty_class, ec)) {
    std::string n = e.path().filename().string();
    if (starts_with(n, "ttyUSB") || starts_with(n, "ttyACM")) names.push_back(n);
    // A ttyS without a UART behind it (type 0) is a placeholder the kernel
    // always creates.
    else if (starts_with(n, "ttyS") && first_line(e.path() / "type") != "0" &&
             fs::exists(e.path() / "device", ec))
      names.push_back(n);
  }
  std::sort(names.begin(), names.end(), port_name_less);

  // The stable names a udev rule made, by the device they point at.
  std::vector<std::pair<std::string, std::string>> by_id;
  const fs::path by_id_dir = fs::path(roots.dev) / "serial" / "by-id";
  for (const auto& e : fs::directory_iterator(by_id_dir, ec)) {
    std::error_code link_ec;
    // The link text is usually relative, such as ../../ttyUSB0; its last part is what the names
    // are compared with below.
    fs::path to = fs::read_symlink(e.path(), link_ec);
    if (!link_ec) by_id.emplace_back(to.filename().string(), e.path().string());
  }

  for (const std::string& n : names) {
    SerialPortInfo info;
    info.device = (fs::path(roots.dev) / n).string();
    const fs::path dir = tty_class / n;
    std::error_code link_ec;
    // The driver link points at the driver's directory, whose last part is the driver's name.
    fs::path driver = fs::read_symlink(dir / "device" / "driver", link_ec);
    if (!link_ec) info.driver = driver.filename().string();
    if (fs::path usb = usb_device_dir(dir); !usb.empty()) {
      info.vendor_id = first_line(usb / "idVendor");
      info.product_id = first_line(usb / "idProduct");
      info.vendor = first_line(usb / "manufacturer");
      info.product = first_line(usb / "product");
      info.serial = first_line(usb / "serial");
    }
    // There is no break, so when several links point at one port the last one read is kept.
    for (const auto& [dev, link] : by_id)
      if (dev == n) info.by_id = link;
    // This tests permissions without opening the port, so a port that another program holds still
    // counts as one that may be opened.
    info.may_open = ::access(info.device.c_str(), R_OK | W_OK) == 0;
    ports.push_back(std::move(info));
  }
  return ports;
}

std::string port_trouble(const std::string& device, int err, const HostRoots& roots) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO: {
      std::string text = "no such device";
      std::string list;
      for (const SerialPortInfo& p : list_serial_ports(roots)) list += (list.empty() ? "" : ", ") + p.device;
      if (list.empty()) return text + "; this machine shows no serial ports (is the cable plugged in?)";
      return text + "; the serial ports here are " + list;
    }
    case EACCES:
    case EPERM: {
      struct stat st {};
      std::string text = "permission denied";
      // stat follows symbolic links, so for a by-id path this is the group of the device node
      // itself.
      if (::stat(device.c_str(), &st) != 0) return text;
      const group* g = ::getgrgid(st.st_gid);
      if (!g || !g->gr_name) return text + " (the device belongs to group " + std::to_string(st.st_gid) + ")";
      const std::string user = user_name(), name = g->gr_name;
      text += ": the device belongs to group " + name;
      // A process gets its groups at login, so a later entry in the group database does not reach
      // a session already running. That is why being listed and still refused leads to different
      // advice.
      if (listed_in_group(g, user))
        return text + "; " + user + " is in it, but this login session started before that: log out and in again";
      return text + "; add yourself to it with: sudo usermod -aG " + name + " " + user +
             " (then log out and in again)";
    }
    case EBUSY: {
      std::string who = holder_of(device, roots);
      if (who.empty()) return "busy: another program has it open";
      return "busy: " + who + " has it open";
    }
    default:
      return std::strerror(err);
  }
}

}  // namespace marlo
