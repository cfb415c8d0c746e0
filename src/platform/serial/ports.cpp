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

bool all_digits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit); }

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
    if (where != id || !all_digits(pid)) continue;
    // A lock outlives the process that took it when a child has its file:
    // a process that has ended is never named.
    if (first_line(fs::path(roots.proc) / pid / "comm").empty()) continue;
    return process_text(roots.proc, pid);
  }
  return {};
}

// True when two files are one device: the same character device number (a
// device has many names: /dev/ttyUSB0, /dev/serial/by-id/..., a udev
// SYMLINK), else the same file.
bool same_device(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_port(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
  return same_device(sa, sb);
}

namespace {

// True when a process named ModemManager is among those this user may see.
bool modem_manager_runs(const HostRoots& roots) {
  std::error_code ec;
  for (auto proc = fs::directory_iterator(roots.proc, ec); !ec && proc != fs::directory_iterator();
       proc.increment(ec)) {
    const std::string pid = proc->path().filename().string();
    if (all_digits(pid) && first_line(proc->path() / "comm") == "ModemManager") return true;
  }
  return false;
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
      // Joining the device's group helps only when that group may read and
      // write it; a device open to its owner alone wants a group of its own.
      if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        const passwd* owner = ::getpwuid(st.st_uid);
        const std::string who = owner && owner->pw_name ? owner->pw_name : std::to_string(st.st_uid);
        return text + ": the device is open to its owner (" + who +
               ") only; a udev rule gives it a group its members may use (the README's example rule, "
               "99-marlo-cable.rules)";
      }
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
      // holds it open is found by its files.
      std::string who = lock_holder_of(device, roots);
      if (who.empty()) {
        const std::vector<std::string> holders = port_holders(device, -1, roots);
        if (!holders.empty()) who = holders.front();
      }
      return port_busy_text(device, who.empty() ? std::string("another program") : who, roots);
    }
    default:
      return std::strerror(err);
  }
}

std::vector<std::string> port_holders(const std::string& device, int except_pid, const HostRoots& roots) {
  std::vector<std::string> holders;
  struct stat dev {};
  if (::stat(device.c_str(), &dev) != 0) return holders;
  const std::string except = std::to_string(except_pid);
  // Processes come and go while they are looked at: one that has gone, or
  // whose files this user may not see, is passed over.
  const fs::directory_iterator end;
  std::error_code ec;
  for (auto proc = fs::directory_iterator(roots.proc, ec); !ec && proc != end; proc.increment(ec)) {
    const std::string pid = proc->path().filename().string();
    if (!all_digits(pid) || pid == except) continue;
    std::error_code fd_ec;
    for (auto fd = fs::directory_iterator(proc->path() / "fd", fd_ec); !fd_ec && fd != end; fd.increment(fd_ec)) {
      // stat follows the link to the file the process has open.
      struct stat st {};
      if (::stat(fd->path().c_str(), &st) != 0 || !same_device(st, dev)) continue;
      // One that has ended since is not named.
      if (!first_line(proc->path() / "comm").empty()) holders.push_back(process_text(roots.proc, pid));
      break;
    }
  }
  return holders;
}

std::string port_busy_text(const std::string& device, const std::string& holder, const HostRoots& roots) {
  std::string text = "busy: " + holder + " is using " + device;
  if (holder.starts_with("ModemManager ") || modem_manager_runs(roots))
    text += "; ModemManager runs here and opens serial devices to probe them: the udev setting "
            "ENV{ID_MM_DEVICE_IGNORE}=\"1\" keeps it away from the cable (the README's example rule, "
            "99-marlo-cable.rules, has it)";
  return text;
}

}  // namespace marlo
