#pragma once
// Real directories for drive tests: a fresh temporary tree mapped as drives,
// host file helpers, and the two media a test cannot always make for real,
// a read-only one and a nearly full one. Where the test runs as root it
// mounts them (root ignores permission bits); where it cannot, it falls back
// to chmod, a file size limit, or the drive layer's injected faults.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/crit_entry.h"
#include "platform/host/drives.h"

namespace marlo::test {

inline std::vector<uint16_t>& crit_calls() {
  static std::vector<uint16_t> calls;
  return calls;
}
// A critical-error routine that records the DI values it was given.
inline int record_crit(uint16_t, uint16_t di) {
  crit_calls().push_back(di);
  return 0;
}

inline void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string get_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
inline bool host_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}
// Names in a host directory, without . and ..
inline std::vector<std::string> host_names(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline bool running_as_root() { return ::geteuid() == 0; }

// A temporary tree: <root>/A is drive A:, <root>/C drive C:. Removed at the end.
class TempDrives {
 public:
  TempDrives() {
    char tmpl[] = "/tmp/marlo-drives-XXXXXX";
    root = ::mkdtemp(tmpl);
    a = root + "/A";
    c = root + "/C";
    ::mkdir(a.c_str(), 0777);
    ::mkdir(c.c_str(), 0777);
    drives_set({{'A', a}, {'C', c}});
    drive_faults() = DriveFaults{};
    crit_calls().clear();
    crit_register(record_crit);
  }
  ~TempDrives() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    crit_register(nullptr);
    drive_faults() = DriveFaults{};
    drives_set({});
    std::string cmd = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  // Makes host directories under the tree (relative path, '/' separated).
  std::string mkdirs(const std::string& rel) {
    std::string cur = root;
    std::stringstream ss(rel);
    for (std::string part; std::getline(ss, part, '/');) {
      cur += "/" + part;
      ::mkdir(cur.c_str(), 0777);
    }
    return cur;
  }

  // Makes dir read-only for real: a read-only bind mount as root, else
  // chmod. Returns false when neither works (then inject drive faults).
  bool make_read_only(const std::string& dir) {
    if (running_as_root()) {
      if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
      mounts_.push_back(dir);
      return ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    return ::chmod(dir.c_str(), 0555) == 0;
  }

  // Mounts a small tmpfs on dir (root only). False when it cannot.
  bool mount_small(const std::string& dir, const char* size = "size=16k") {
    if (!running_as_root()) return false;
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size) != 0) return false;
    mounts_.push_back(dir);
    return true;
  }

  std::string root, a, c;

 private:
  std::vector<std::string> mounts_;
};

// Fills the file system holding dir until it has no room left.
inline void fill_up(const std::string& dir) {
  std::string path = dir + "/FILLER";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return;
  std::vector<char> block(512, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// While alive, no file of this process may grow beyond limit bytes: a write
// past it fails as on a full disk (EFBIG), the signal it raises is ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_sig_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_sig_);
  }

 private:
  rlimit old_{};
  sighandler_t old_sig_{};
};

}  // namespace marlo::test
