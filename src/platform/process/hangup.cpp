// Hang-up, SIGTERM and lost input seen by the process as one event (hangup.h).
#include "platform/process/hangup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace marlo {

namespace {

volatile sig_atomic_t g_lost = 0;
volatile sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

void wake() {
  if (g_pipe[1] < 0) return;
  char b = 1;
  ssize_t ignored = ::write(g_pipe[1], &b, 1);
  (void)ignored;
}

// A hang-up often comes more than once (from the kernel, from the shell that
// hears of it first): each one only marks the loss again.
void on_hangup(int sig) {
  int saved_errno = errno;
  if (!g_lost) g_signal = sig;
  g_lost = 1;
  wake();
  errno = saved_errno;
}

}  // namespace

void hangup_install() {
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = on_hangup;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

void hangup_remove() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGHUP, &dfl, nullptr);
  ::sigaction(SIGTERM, &dfl, nullptr);
}

bool hangup_requested() { return g_lost != 0; }
int hangup_signal() { return g_signal; }

void hangup_raise() {
  if (g_lost) return;
  g_lost = 1;
  wake();
}

int hangup_fd() { return g_pipe[0]; }

void hangup_clear() {
  g_lost = 0;
  g_signal = 0;
  if (g_pipe[0] >= 0) {
    char drain[64];
    while (::read(g_pipe[0], drain, sizeof drain) > 0) {
    }
  }
}

}  // namespace marlo
