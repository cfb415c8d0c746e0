// LPT1 on Linux: a file or device path, or a command fed on its standard input.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/config.h"

namespace marlo {

namespace {

bool is_command(const std::string& setting) { return !setting.empty() && setting[0] == '|'; }

bool executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a command word names: itself when it holds a slash, else the
// first match in PATH. Empty when there is none.
std::string find_program(const std::string& word) {
  if (word.empty()) return {};
  if (word.find('/') != std::string::npos) return executable_file(word) ? word : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + word;
    if (executable_file(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

std::string parent_dir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool path_writable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // A new file: its directory must take it.
    std::string dir = parent_dir(path);
    struct stat ds {};
    return ::stat(dir.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
  }
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode)) return ::access(path.c_str(), W_OK) == 0;
  // A device or a pipe: ready when it opens now (a printer that is switched
  // off or unplugged does not).
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::vector<std::string> printer_command_words(const std::string& setting) {
  std::vector<std::string> words;
  size_t i = is_command(setting) ? 1 : 0;
  std::string word;
  for (; i <= setting.size(); ++i) {
    char c = i < setting.size() ? setting[i] : ' ';
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

int printer_ready(const std::string& setting) {
  if (setting.empty()) return -1;
  if (is_command(setting)) {
    auto words = printer_command_words(setting);
    return !words.empty() && !find_program(words[0]).empty() ? 1 : -1;
  }
  return path_writable(setting) ? 1 : -1;
}

int platform_printer_ready() { return printer_ready(config().printer); }

PrinterSink::~PrinterSink() { close(); }

bool PrinterSink::open(const std::string& setting) {
  close();
  failed_ = false;
  if (setting.empty()) return false;
  if (!is_command(setting)) {
    fd_ = ::open(setting.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0644);
    return fd_ >= 0;
  }
  auto words = printer_command_words(setting);
  if (words.empty()) return false;
  std::string prog = find_program(words[0]);
  if (prog.empty()) return false;
  // Everything the child needs is made before fork: after it, only calls that
  // are safe in a child of a threaded program.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // A command that ends early must not end the program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(pipefd[0], 0);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
    }
    ::execv(prog.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipefd[0]);
  if (null_fd >= 0) ::close(null_fd);
  if (pid < 0) {
    ::close(pipefd[1]);
    return false;
  }
  fd_ = pipefd[1];
  pid_ = pid;
  return true;
}

bool PrinterSink::write(const uint8_t* bytes, size_t n) {
  if (fd_ < 0 || failed_) return false;
  while (n > 0) {
    ssize_t w = ::write(fd_, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool PrinterSink::close() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
  }
  return ok;
}

}  // namespace marlo
