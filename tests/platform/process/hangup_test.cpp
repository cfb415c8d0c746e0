// The signal side of a lost terminal: the handler only marks it and wakes
// the key wait through its pipe.
#include "platform/process/hangup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace marlo {
namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(Hangup, ASignalMarksTheTerminalLostAndWakesThePipe) {
  hangup_install();
  for (int sig : {SIGHUP, SIGTERM}) {
    hangup_clear();
    ASSERT_FALSE(hangup_requested());
    ASSERT_GE(hangup_fd(), 0);
    EXPECT_FALSE(readable(hangup_fd()));
    ::raise(sig);
    EXPECT_TRUE(hangup_requested()) << sig;
    EXPECT_EQ(hangup_signal(), sig);
    EXPECT_TRUE(readable(hangup_fd())) << sig;
  }
  // Input that ended is the same loss, without a signal.
  hangup_clear();
  hangup_raise();
  EXPECT_TRUE(hangup_requested());
  EXPECT_EQ(hangup_signal(), 0);
  EXPECT_TRUE(readable(hangup_fd()));
  hangup_clear();
  hangup_remove();
}

}  // namespace
}  // namespace marlo
