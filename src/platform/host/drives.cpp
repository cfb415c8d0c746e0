// DOS drives, paths and file services on the host's directories (drives.h).
#include "platform/host/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/host/crit_entry.h"
#include "platform/host/bounded_read.h"

namespace marlo {

namespace {

// Serves DOS paths such as A:\DIR\NAME.EXT from host directories, one for each drive letter.
// drives_set must fill the map first; a letter without a directory is a drive that is not ready.
// drive_resolve turns a DOS path into a host path one component at a time, ignoring case, and the
// services for reading, writing, deleting and searching work on what it gives. A missing file is
// an ordinary result, kept apart from the disk errors that raise reports. The map and the fault
// flags are globals without a lock, shared by all of these calls.
std::map<char, std::string> drive_map;
DriveFaults faults;

constexpr uint16_t di_write_protect = 0;
constexpr uint16_t di_not_ready = 2;

// Folds ASCII letters only, whatever the locale; other bytes of a host name stay as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool same_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat does not follow links, so a link whose target is gone still counts as a name that is
// taken.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// AX as DOS would pass it: AL the drive (0 = A), AH bit 0 set for a write.
uint16_t crit_ax(std::string_view dos_path, bool writing) {
  // A path that does not start with a letter is reported as drive A.
  uint16_t drive = 0;
  if (!dos_path.empty()) {
    char d = upper(dos_path[0]);
    if (d >= 'A' && d <= 'Z') drive = static_cast<uint16_t>(d - 'A');
  }
  // A write to B:\X gives 0x0101, a read of it 0x0001.
  return static_cast<uint16_t>(drive | (writing ? 0x0100 : 0));
}

// Reports write-protect and not-ready through the critical-error entry, as
// DOS did, and hands the result back.
HostFileResult raise(HostFileResult r, std::string_view dos_path, bool writing) {
  // The action code the routine returns is dropped: it cannot change the result or cause a retry
  // here.
  if (r == HostFileResult::write_protect) crit_raise(crit_ax(dos_path, writing), di_write_protect);
  if (r == HostFileResult::not_ready) crit_raise(crit_ax(dos_path, writing), di_not_ready);
  return r;
}

// The drive's directory when the drive can be used.
HostFileResult drive_root(char letter, std::string& root) {
  if (faults.not_ready) return HostFileResult::not_ready;
  root = drive_dir(letter);
  // Checked again at each call, so a drive whose directory disappears turns not ready, and works
  // again once the directory is back.
  if (root.empty() || !is_dir(root)) return HostFileResult::not_ready;
  return HostFileResult::ok;
}

// The name in dir that a DOS component names: the exact name when it exists,
// else the first (in byte order) that differs only in case; "" when none.
std::string match_component(const std::string& dir, const std::string& comp) {
  if (exists(dir + "/" + comp)) return comp;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    // readdir gives names in no fixed order; keeping the smallest makes the choice stable. For
    // "DATA", "Data" wins over "data".
    if (same_folded(n, comp) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

void split_components(std::string_view rest, std::vector<std::string>& comps) {
  std::string cur;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      // Empty components are dropped, so "\A\\B\" gives A and B, and A:X means the same as A:\X: a
      // drive has no current directory here.
      if (!cur.empty()) comps.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) comps.push_back(cur);
}

bool has_drive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && upper(p[0]) >= 'A' && upper(p[0]) <= 'Z';
}

// FCB form of one part of a name or pattern: width characters, '*' filling
// the rest with '?', names padded with blanks.
std::string fcb_part(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += upper(c);
  }
  out.append(width - out.size(), ' ');
  return out;
}

void split_83(std::string_view name, std::string_view& base, std::string_view& ext) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool make_dirs(const std::string& path) {
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    // The prefix before a leading '/' is empty and skipped. EEXIST is let through because another
    // process may have just made the directory; the is_dir at the end settles whether the name
    // really is one.
    if (!cur.empty() && !is_dir(cur) && ::mkdir(cur.c_str(), 0777) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  return is_dir(path);
}

}  // namespace

void drives_set(const std::map<char, std::string>& map) {
  // The new map replaces the old one whole. If it holds both 'A' and 'a', the directory of 'a'
  // stays, as it comes later in the order of the map.
  drive_map.clear();
  for (const auto& [letter, dir] : map)
    if (!dir.empty()) drive_map[upper(letter)] = dir;
}

std::string drive_dir(char letter) {
  auto it = drive_map.find(upper(letter));
  return it == drive_map.end() ? std::string() : it->second;
}

// Hands out the live flags, so a change counts from the next drive call on.
DriveFaults& drive_faults() { return faults; }

bool valid_83_name(std::string_view name) {
  static constexpr std::string_view extra = "!#$%&'()-@^_`{}~";
  auto ok_char = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
  };
  std::string_view base, ext;
  // Splitting at the first dot leaves any second one in the extension, where ok_char refuses it:
  // "A.B.C" is not valid.
  auto dot = name.find('.');
  if (dot == std::string_view::npos) {
    base = name;
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
  }
  if (base.empty() || base.size() > 8) return false;
  return std::all_of(base.begin(), base.end(), ok_char) && std::all_of(ext.begin(), ext.end(), ok_char);
}

bool match_83(std::string_view pattern, std::string_view name) {
  std::string_view pb, pe, nb, ne;
  split_83(pattern, pb, pe);
  split_83(name, nb, ne);
  // Both sides become 11 characters and are compared by position. "*" leaves the extension blank
  // and so matches only names without one, while "*.*" matches names with or without.
  std::string p = fcb_part(pb, 8) + fcb_part(pe, 3);
  std::string n = fcb_part(nb, 8) + fcb_part(ne, 3);
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

HostFileResult drive_resolve(std::string_view dos_path, std::string& host, bool create_last) {
  if (!has_drive(dos_path)) return HostFileResult::not_found;
  std::string cur;
  HostFileResult r = drive_root(dos_path[0], cur);
  if (r != HostFileResult::ok) return r;
  std::vector<std::string> comps;
  split_components(dos_path.substr(2), comps);
  for (size_t i = 0; i < comps.size(); ++i) {
    const std::string& c = comps[i];
    // Refused so that no component can climb above the directory of the drive.
    if (c == "." || c == "..") return HostFileResult::not_found;
    // Without this test, create_last would accept a new name below a plain file.
    if (i > 0 && !is_dir(cur)) return HostFileResult::not_found;
    std::string found = match_component(cur, c);
    if (found.empty()) {
      // Only the last component may be missing. With "marlo" on the host, A:\MARLO\new.dat
      // resolves to marlo/NEW.DAT: existing names keep their spelling, new ones are upper case.
      if (!(create_last && i + 1 == comps.size())) return HostFileResult::not_found;
      found = upper(c);
    }
    cur += "/" + found;
  }
  // Set only on success; after a failure the caller's string is unchanged.
  host = cur;
  return HostFileResult::ok;
}

HostFileResult drive_access(std::string_view dos_path) {
  std::string host;
  HostFileResult r = drive_resolve(dos_path, host);
  if (r != HostFileResult::ok) return raise(r, dos_path, false);
  return HostFileResult::ok;
}

int64_t drive_free_space(std::string_view dos_path) {
  // The deepest directory of the path that exists.
  std::string dir;
  std::string_view path = dos_path;
  HostFileResult r = drive_resolve(path, dir);
  // Drops one component per round: C:\NEW\F.DAT, then C:\NEW, then C:, which is the root of the
  // drive. The length test ends the loop there.
  while (r == HostFileResult::not_found && path.size() > 2) {
    auto sep = path.find_last_of("\\/");
    path = path.substr(0, sep == std::string_view::npos || sep < 2 ? 2 : sep);
    r = drive_resolve(path, dir);
  }
  if (r != HostFileResult::ok) {
    raise(r, dos_path, false);
    return -1;
  }
  struct statvfs sv;
  if (::statvfs(dir.c_str(), &sv) != 0) return -1;
  // f_bavail counts the blocks an unprivileged user may still take, in units of f_frsize. Both are
  // widened before the product, which can pass 32 bits.
  return static_cast<int64_t>(sv.f_bavail) * static_cast<int64_t>(sv.f_frsize);
}

bool drive_find_first(std::string_view pattern_path, DriveFind& find, std::string& name) {
  find = DriveFind{};
  auto sep = pattern_path.find_last_of("\\/");
  std::string_view dir_path, pattern;
  if (sep == std::string_view::npos) {
    if (!has_drive(pattern_path)) return false;
    dir_path = pattern_path.substr(0, 2);
    pattern = pattern_path.substr(2);
  } else {
    dir_path = pattern_path.substr(0, sep + 1);
    pattern = pattern_path.substr(sep + 1);
  }
  std::string dir;
  HostFileResult r = drive_resolve(dir_path, dir);
  if (r != HostFileResult::ok) {
    raise(r, pattern_path, false);
    return false;
  }
  // The set sorts the names and merges those that differ only in case. Host names that are not
  // valid 8.3 names are left out.
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (valid_83_name(n) && match_83(pattern, n) && is_regular(dir + "/" + n)) names.insert(upper(n));
    }
    ::closedir(d);
  }
  // The whole list is taken now, so files deleted between calls of drive_find_next do not disturb
  // the search, though their names still come up.
  find.names.assign(names.begin(), names.end());
  return drive_find_next(find, name);
}

bool drive_find_next(DriveFind& find, std::string& name) {
  if (find.next >= find.names.size()) return false;
  name = find.names[find.next++];
  return true;
}

int drive_read(std::string_view dos_path, uint8_t* buf, int max, HostFileResult* why) {
  std::string host;
  HostFileResult r = drive_resolve(dos_path, host);
  if (r == HostFileResult::ok) {
    // A file longer than max is no failure: its first max bytes are returned.
    int got = read_file_bounded(host, buf, max, &r, Longer::first_part);
    if (got >= 0) {
      if (why) *why = HostFileResult::ok;
      return got;
    }
  }
  // A refused open is no disk error on DOS; only a drive that is not there is.
  if (r == HostFileResult::not_ready) raise(r, dos_path, false);
  if (why) *why = r;
  return -1;
}

HostFileResult drive_write(std::string_view dos_path, const uint8_t* data, size_t n) {
  // A drive that is not ready takes precedence over write protection: drive_resolve then reports
  // it below.
  if (faults.read_only && !faults.not_ready) return raise(HostFileResult::write_protect, dos_path, true);
  std::string host;
  HostFileResult r = drive_resolve(dos_path, host, true);
  if (r != HostFileResult::ok) return raise(r, dos_path, true);
  // A link in a drive is followed only as far as the drive's own folder.
  return write_file_atomic(host, data, n, drive_dir(dos_path[0]));
}

HostFileResult drive_delete(std::string_view dos_path) {
  if (faults.read_only && !faults.not_ready) return raise(HostFileResult::write_protect, dos_path, true);
  std::string host;
  HostFileResult r = drive_resolve(dos_path, host);
  if (r != HostFileResult::ok) return raise(r, dos_path, true);
  // Directories stop here, as do links that do not lead to a regular file.
  if (!is_regular(host)) return HostFileResult::not_found;
  if (::unlink(host.c_str()) == 0) return HostFileResult::ok;
  switch (errno) {
    case EROFS:
    case EACCES:
    // A refused permission on the host is the nearest thing to a write-protected disk.
    case EPERM:
      return raise(HostFileResult::write_protect, dos_path, true);
    case EIO:
      return raise(HostFileResult::not_ready, dos_path, true);
    case ENOENT:
      return HostFileResult::not_found;
    default:
      return HostFileResult::failed;
  }
}

void drives_first_start(const std::string& help_install) {
  std::string root = drive_dir('A');
  if (root.empty() || !make_dirs(root)) return;
  std::string host;
  // The parent comes first, because drive_resolve lets only the last component be missing.
  for (const char* dir : {"A:\\MARLO", "A:\\MARLO\\DATA"}) {
    if (drive_resolve(dir, host, true) != HostFileResult::ok) return;
    if (!is_dir(host) && ::mkdir(host.c_str(), 0777) != 0) return;
  }
  // A help file already there is kept, in whatever case its name is spelled.
  if (help_install.empty() || drive_resolve("A:\\MARLO\\MARLO.HLP", host, true) != HostFileResult::ok ||
      exists(host))
    return;
  // 16 MiB; a larger help file is not copied at all, rather than cut short.
  constexpr size_t help_max = 16 << 20;
  std::string text;
  if (read_bounded(help_install, help_max, text) != HostFileResult::ok || text.empty()) return;
  write_file_atomic(host, reinterpret_cast<const uint8_t*>(text.data()), text.size(), root);
}

}  // namespace marlo
