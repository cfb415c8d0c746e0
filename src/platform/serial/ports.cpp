// Serial ports from /sys/class/tty, and why one cannot be opened.
#include "platform/serial/ports.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace marlo {

namespace fs = std::filesystem;

namespace {

// The first line of a small /sys or /proc file, "" when it cannot be read.
std::string first_line(const fs::path& p) {
  std::ifstream f(p);
  std::string s;
  if (f) std::getline(f, s);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Name order with the number compared as a number: ttyS2 before ttyS10.
bool port_name_less(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
    long n = i < s.size() ? std::stol(s.substr(i)) : -1;
    return std::make_pair(s.substr(0, i), n);
  };
  return split(a) < split(b);
}

// The USB device directory above a tty's device, "" when it is not USB.
fs::path usb_device_dir(const fs::path& tty_dir) {
  std::error_code ec;
  fs::path p = fs::canonical(tty_dir / "device", ec);
  if (ec) return {};
  for (int i = 0; i < 8 && !p.empty() && p != p.root_path(); ++i, p = p.parent_path())
    if (fs::exists(p / "idVendor", ec)) return p;
  return {};
}

std::string user_name() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  return "$USER";
}

// True when the user's entry in the group database names the group, though
// this login session may not have it yet.
bool listed_in_group(const group* g, const std::string& user) {
  for (char** m = g->gr_mem; m && *m; ++m)
    if (user == *m) return true;
  return false;
}

// "marlo (pid 812)" for a process id, from its /proc entry.
std::string process_text(const fs::path& proc_dir, const std::string& pid) {
  std::string name = first_line(proc_dir / pid / "comm");
  return (name.empty() ? std::string("a program") : name) + " (pid " + pid + ")";
}

// The process holding a lock on the device (a program that takes the port
// as this one does), from /proc/locks: "1: FLOCK ADVISORY WRITE 812
// 00:05:93 0 EOF" names the device by its file system's major and minor
// number in hex and its inode.
std::string lock_holder_of(const std::string& path, const HostRoots& roots) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks(fs::path(roots.proc) / "locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream in(line);
    std::string number, kind, mode, access, pid, where;
    in >> number >> kind;
    if (kind == "->") continue;  // a process waiting for the lock, not holding it
    in >> mode >> access >> pid >> where;
    if (where != id || pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    return process_text(roots.proc, pid);
  }
  return {};
}

// The first process holding path open, from the links in /proc/*/fd.
std::string open_holder_of(const std::string& path, const HostRoots& roots) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(path, ec);
  for (const auto& proc : fs::directory_iterator(roots.proc, ec)) {
    const std::string pid = proc.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    std::error_code fd_ec;
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      fs::path to = fs::read_symlink(fd.path(), link_ec);
      if (link_ec || (to != target && to != fs::path(path))) continue;
      return process_text(roots.proc, pid);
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
    fs::path to = fs::read_symlink(e.path(), link_ec);
    if (!link_ec) by_id.emplace_back(to.filename().string(), e.path().string());
  }

  for (const std::string& n : names) {
    SerialPortInfo info;
    info.device = (fs::path(roots.dev) / n).string();
    const fs::path dir = tty_class / n;
    std::error_code link_ec;
    fs::path driver = fs::read_symlink(dir / "device" / "driver", link_ec);
    if (!link_ec) info.driver = driver.filename().string();
    if (fs::path usb = usb_device_dir(dir); !usb.empty()) {
      info.vendor_id = first_line(usb / "idVendor");
      info.product_id = first_line(usb / "idProduct");
      info.vendor = first_line(usb / "manufacturer");
      info.product = first_line(usb / "product");
      info.serial = first_line(usb / "serial");
    }
    for (const auto& [dev, link] : by_id)
      if (dev == n) info.by_id = link;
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
      if (::stat(device.c_str(), &st) != 0) return text;
      const group* g = ::getgrgid(st.st_gid);
      if (!g || !g->gr_name) return text + " (the device belongs to group " + std::to_string(st.st_gid) + ")";
      const std::string user = user_name(), name = g->gr_name;
      text += ": the device belongs to group " + name;
      if (listed_in_group(g, user))
        return text + "; " + user + " is in it, but this login session started before that: log out and in again";
      return text + "; add yourself to it with: sudo usermod -aG " + name + " " + user +
             " (then log out and in again)";
    }
    case EBUSY: {
      // The lock names the program that took the port; a program that only
      // holds it open (a modem manager probing it) is found by its files.
      std::string who = lock_holder_of(device, roots);
      if (who.empty()) who = open_holder_of(device, roots);
      return "busy: " + (who.empty() ? std::string("another program") : who) + " is using " + device;
    }
    default:
      return std::strerror(err);
  }
}

}  // namespace marlo
