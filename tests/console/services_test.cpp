// The console services: cursor, bell, input length, ticks, critical errors.
#include <cstring>

#include "console/crit.h"
#include "console/fixture.h"
#include "platform/host/crit_entry.h"

namespace marlo {
namespace {

// Calls the console services directly and reads their effect from the headless terminal or from
// the shared variables input_buf, tick_count and dos_error. The tick counter and the critical
// error handler act only between the calls that install and remove their hooks. The tests reset
// tick_count and dos_error by hand, as earlier steps leave values in them.
TEST_F(ConsoleTest, CursorShapesAndPositionReachTheTerminal) {
  cursor_save();
  cursor_hide();
  EXPECT_FALSE(h.cursor_visible());
  EXPECT_EQ(h.cursor_shape().start, 0x0F);
  EXPECT_EQ(h.cursor_shape().end, 0x00);
  cursor_block();
  EXPECT_EQ(h.cursor_shape().start, 0);
  EXPECT_EQ(h.cursor_shape().end, 7);
  cursor_pos(79, 24);
  EXPECT_EQ(h.cursor_col(), 79);
  EXPECT_EQ(h.cursor_row(), 24);
  cursor_restore();
  CursorShape first = h.initial_cursor();
  EXPECT_EQ(h.cursor_shape().start, first.start);
  EXPECT_EQ(h.cursor_shape().end, first.end);
}

TEST_F(ConsoleTest, BeepSoundsTheBellCountTimes) {
  beep(5);
  EXPECT_EQ(h.beeps(), 5);
  beep(0);
  EXPECT_EQ(h.beeps(), 5);
}

TEST_F(ConsoleTest, InputLengthStopsAtZeroOrEighty) {
  EXPECT_EQ(input_length(), 0);
  std::strcpy(input_buf, "A:\\MARLO");
  EXPECT_EQ(input_length(), 8);
  // Leaves no zero byte to stop at, so the limit of 80 must end the count.
  std::memset(input_buf, 'X', input_size);
  EXPECT_EQ(input_length(), 80);
}

TEST_F(ConsoleTest, TickCountRunsWhileHookedAndWraps) {
  h.clock.set_ms(0);
  timer_hook();
  tick_count = 0;
  h.clock.advance_ms(1000);
  EXPECT_EQ(tick_count, 18);
  h.clock.advance_ms(9000);
  // At about 18.2 ticks a second, ten seconds give 182. Dropping the fraction left after the first
  // second would give 18 + 163 = 181.
  EXPECT_EQ(tick_count, 182);
  tick_count = 0;
  EXPECT_EQ(tick_count, 0);
  tick_count = 65535;
  h.clock.advance_ms(60);  // one tick
  EXPECT_EQ(tick_count, 0);
  timer_unhook();
  h.clock.advance_ms(5000);
  EXPECT_EQ(tick_count, 0) << "no ticks without the hook";
}

TEST_F(ConsoleTest, CriticalErrorSetsTheFlagOnce) {
  crit_hook_install();
  struct Case {
    uint16_t di;
    uint8_t flag;
  };
  for (Case c : {Case{0, 1}, Case{2, 2}, Case{0x0C, 0}}) {
    SCOPED_TRACE(c.di);
    // An error still standing would keep the next one from being recorded and from beeping. Case
    // 0x0C beeps twice yet leaves the flag at 0.
    dos_error = 0;
    h.clear_beeps();
    EXPECT_EQ(crit_raise(0x1A00, c.di), 0);
    EXPECT_EQ(dos_error, c.flag);
    EXPECT_EQ(h.beeps(), 2);
  }
  // Until the file code clears it, the first error stands, without beeps.
  dos_error = 0;
  crit_raise(0, 0);
  h.clear_beeps();
  EXPECT_EQ(crit_raise(0, 2), 0);
  EXPECT_EQ(dos_error, 1);
  EXPECT_EQ(h.beeps(), 0);

  // With the hook removed, the same call still returns 0 but neither sets the flag nor beeps.
  crit_hook_remove();
  dos_error = 0;
  EXPECT_EQ(crit_raise(0, 0), 0);
  EXPECT_EQ(dos_error, 0);
  EXPECT_EQ(h.beeps(), 0);
}

}  // namespace
}  // namespace marlo
