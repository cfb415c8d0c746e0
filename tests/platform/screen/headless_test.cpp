// The headless back end: keys in order, what was presented, the fake clock.
#include "platform/screen/headless.h"

#include <gtest/gtest.h>

namespace marlo {
namespace {

TEST(Headless, DeliversKeysInOrderAndShowsWhatWasPresented) {
  Headless h;
  std::vector<KeyEvent> got;
  h.run([&] {
    KeyEvent ev;
    // The size test comes first, so after the third event the loop ends without another wait and
    // the program can finish. One typed "a" and one Alt tap make exactly three: the keystroke, the
    // shift change to Alt, and the change back to 0.
    while (got.size() < 3 && sys().term->next_event(ev, -1)) {
      got.push_back(ev);
      video_mem[0] = ev.ch;
      video_mem[1] = 0x1F;
      sys().term->present(video_mem, 1, 2, CursorShape{0, 7});
    }
  });
  h.type("a");
  EXPECT_EQ(h.ch_at(0, 0), 'a');
  EXPECT_EQ(h.attr_at(0, 0), 0x1F);
  h.alt_tap();
  EXPECT_TRUE(h.finished());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].scan, 0x1E);
  EXPECT_EQ(got[1].kind, KeyEvent::Kind::shift);
  EXPECT_EQ(got[1].flags, shift_alt);
  EXPECT_EQ(got[2].flags, 0);
  EXPECT_EQ(h.cursor_col(), 1);
  EXPECT_EQ(h.cursor_row(), 2);
}

TEST(Headless, StopEndsAProgramWaitingForKeys) {
  Headless h;
  h.run([] {
    KeyEvent ev;
    // This loop has no exit of its own and ignores the result, so stop() has to end it from within
    // the wait.
    for (;;) sys().term->next_event(ev, -1);
  });
  EXPECT_FALSE(h.finished());
  h.stop();
  EXPECT_TRUE(h.finished());
}

TEST(Headless, TimedWaitMovesOnlyTheFakeClock) {
  Headless h;
  KeyEvent ev;
  EXPECT_FALSE(sys().term->next_event(ev, 500));
  EXPECT_EQ(sys().clock->now_ms(), 500u);
  // At about 18.2 ticks a second, 10000 ms come to 182 whole ticks.
  EXPECT_EQ(ms_to_ticks(10000), 182u);
}

}  // namespace
}  // namespace marlo
