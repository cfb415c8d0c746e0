// Screen slots: composed, shown, kept and put back.
#include <cstring>
#include <string>

#include "console/fixture.h"

namespace marlo {
namespace {

// The tests compare two places: the slot's buffer, read with the helpers here, and the terminal,
// read through h. The helpers need an open slot, since slot_buf gives null for a closed one.
class SlotTest : public ConsoleTest {
 protected:
  static uint8_t ch_in(int slot, int col, int row) { return slot_buf(slot)[160 * row + 2 * col]; }
  static uint8_t attr_in(int slot, int col, int row) { return slot_buf(slot)[160 * row + 2 * col + 1]; }
  // Opens a slot, writes one text into it and shows it.
  static void show_text(int slot, const char* text) {
    // The slot starts as a copy of the shown screen, so the text changes its own cells and the
    // rest of the picture stays. load_scr also closes the slot, which lets the same number be used
    // again without an error report.
    save_scr(slot);
    string_dsp(slot, 10, 5, text);
    load_scr(slot);
  }
};

TEST_F(SlotTest, ASlotIsComposedAndShownInOneStep) {
  fill_screen(' ', 0x07);
  save_scr(30);
  ASSERT_TRUE(slot_open(30));
  EXPECT_EQ(ch_in(30, 0, 0), ' ');
  color_dsp(30, 2, 3, 0x1F, "Ok");
  EXPECT_EQ(h.ch_at(2, 3), ' ') << "nothing shows before the slot is shown";
  // Counted after the drawing and before load_scr, so the one extra present belongs to showing the
  // slot, however much was drawn into it.
  int presents = h.presents();
  load_scr(30);
  EXPECT_EQ(h.presents(), presents + 1);
  EXPECT_EQ(h.text(3, 2, 2), "Ok");
  EXPECT_EQ(h.attr_at(3, 3), 0x1F);
  EXPECT_FALSE(slot_open(30));
  EXPECT_EQ(slot_buf(30), nullptr);
  EXPECT_FALSE(h.cursor_visible());
  EXPECT_EQ(h.beeps(), 0);
}

TEST_F(SlotTest, SlotsKeepAPictureToPutBack) {
  show_text(0, "BASE");
  save_scr(20);        // keep the base picture
  show_text(30, "DIALOG");
  EXPECT_EQ(h.text(5, 10, 6), "DIALOG");
  // Slot 20 was copied before the dialog was drawn, so it still holds the base picture. The two
  // blanks after BASE check that the last letters of DIALOG, which is longer, are gone as well.
  load_scr(20);
  EXPECT_EQ(h.text(5, 10, 6), "BASE  ");
}

TEST_F(SlotTest, SlotNumbersAbove99AreIgnored) {
  for (int s : {100, 150, 255}) {
    save_scr(s);
    EXPECT_FALSE(slot_open(s));
    load_scr(s);
    cancel_scr(s);
    close_scr(s);
  }
  EXPECT_EQ(h.beeps(), 0);
}

TEST_F(SlotTest, OpeningAnOpenSlotReportsThenShowsTheOldPicture) {
  show_text(0, "OLD");
  // The calls go through h.run because the report stops to wait for a key: run comes back with the
  // work unfinished, the test reads the screen, and a key lets it go on. Slot 40 is copied while
  // OLD is shown and is still open when it is opened again, which is what sets off the report.
  h.run([] {
    save_scr(40);
    show_text(0, "NEW");
    save_scr(40);
  });
  ASSERT_FALSE(h.finished()) << "the report waits for a key";
  EXPECT_EQ(h.beeps(), 5);
  EXPECT_EQ(h.text(0, 0, 31), " Screen Error (save_scr(40)) !!");
  EXPECT_EQ(h.text(5, 10, 3), "NEW");
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(h.text(5, 10, 3), "OLD");
  ASSERT_TRUE(slot_open(40));
  EXPECT_EQ(ch_in(40, 10, 5), 'O') << "opened afresh with the screen now shown";
}

TEST_F(SlotTest, ShowingOrCancellingAClosedSlotReports) {
  struct Case {
    void (*op)(int);
    const char* text;
  };
  const Case cases[] = {
      {load_scr, " Screen Error (load_scr(7)) !!"},
      {cancel_scr, " Screen Error (cancel_scr(7)) !!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fill_screen('.', 0x07);
    // The beeps add up over the cases, so without this the second one would count 10 instead of 5.
    h.clear_beeps();
    h.run([&] { c.op(7); });
    ASSERT_FALSE(h.finished());
    EXPECT_EQ(h.beeps(), 5);
    EXPECT_EQ(h.text(0, 0, static_cast<int>(std::strlen(c.text))), c.text);
    h.shift_tap();  // wait_key takes a tap of Shift too
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(h.text(1, 0, 80), std::string(80, '.'));
    EXPECT_FALSE(slot_open(7));
  }
}

// Closing a closed slot is silent, unlike showing or cancelling one. A slot still open is
// reported, and it is closed once the key has been taken.
TEST_F(SlotTest, CloseReportsOnlyASlotLeftOpen) {
  close_scr(3);
  EXPECT_EQ(h.beeps(), 0);
  save_scr(3);
  h.run([] { close_scr(3); });
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.beeps(), 5);
  EXPECT_EQ(h.text(0, 0, 36), " Screen Error (NOT cansel_scr(3)) !!");
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_FALSE(slot_open(3));
}

TEST_F(SlotTest, DrawingIntoAClosedSlotReportsAndDrawsNothing) {
  fill_screen('.', 0x07);
  key_mods_on = 1;
  h.run([] { color_dsp(9, 0, 5, 0x4F, "X"); });
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.beeps(), 5);
  // The report is 31 cells long; the 32nd is still the dot of the fill, so nothing is written or
  // blanked behind the text.
  EXPECT_EQ(h.text(0, 0, 32), " Screen Error (color_dsp(9)) !!.");
  h.type("a");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_A) << "the report waits with get_key";
  EXPECT_EQ(h.ch_at(0, 5), '.');
  EXPECT_EQ(h.attr_at(0, 5), 0x07);
}

TEST_F(SlotTest, EveryPrimitiveNamesItselfInItsReport) {
  struct Case {
    void (*draw)();
    const char* text;
  };
  // The lambdas capture nothing, so they convert to plain function pointers and calls with
  // different arguments fit one table. Slot 8 is not opened here, so each call ends in its report;
  // scroll_color's is the one that starts with Init.
  const Case cases[] = {
      {[] { scroll_up(8, 0, 0, 80, 24); }, " Screen Error (scroll_up(8)) !!"},
      {[] { scroll_dn(8, 0, 0, 80, 24); }, " Screen Error (scroll_dn(8)) !!"},
      {[] { scroll_color(8); }, " Init Screen Error (scroll_color(8)) !!"},
      {[] { scroll_color2(8); }, " Screen Error (scroll_color2(8)) !!"},
      {[] { char_dsp(8, 0, 0, 0x1F, 'A'); }, " Screen Error (char_dsp(8)) !!"},
      {[] { string_dsp(8, 0, 0, "A"); }, " Screen Error (string_dsp(8)) !!"},
      {[] { color(8, 0, 0, 0x1F, 3); }, " Screen Error (color(8)) !!"},
      {[] { shadow_dsp(8, 0, 0, 3); }, " Screen Error (shadow_dsp(8)) !!"},
      {[] { shadow_row(8, 0, 0, 3); }, " Screen Error (shadow_row(8)) !!"},
      {[] { color_line(8, 0, 0, 0x1F, "+-+", 5); }, " Screen Error (color_line(8)) !!"},
      {[] { string_line(8, 0, 0, "+-+", 5); }, " Screen Error (string_line(8)) !!"},
      {[] { frame(8); }, " Screen Error (frame(8)) !!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Blanked for each case, so that the text found on row 0 comes from this case's report and not
    // from the one before.
    fill_screen(' ', 0x07);
    h.run(c.draw);
    ASSERT_FALSE(h.finished());
    EXPECT_EQ(h.text(0, 0, static_cast<int>(std::strlen(c.text))), c.text);
    h.enter();
    ASSERT_TRUE(h.finished());
  }
}

TEST_F(SlotTest, NoMemoryLeavesTheSlotClosed) {
  fill_screen(' ', 0x07);
  // Puts the cursor at the start of the bottom row, where the message is looked for below.
  cursor_pos(0, 24);
  screen_alloc_fail(true);
  h.run([] { save_scr(12); });
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(24, 0, 25), "No memory to save screen.");
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_FALSE(slot_open(12));
  // Lets allocation work again for whatever opens a slot next.
  screen_alloc_fail(false);
}

// Cleared cells hold character 0, not a blank, with attribute 07h. The loop runs to video_bytes
// and so takes in the cells after the screen; the last two checks read the terminal instead of the
// memory.
TEST_F(SlotTest, ClearScreenBlanksAllCellsAndReleasesSlotZero) {
  fill_screen('#', 0x4E);
  clear_screen();
  EXPECT_FALSE(slot_open(0));
  for (int i = 0; i < video_bytes; i += 2) {
    ASSERT_EQ(video_mem[i], 0) << i;
    ASSERT_EQ(video_mem[i + 1], 0x07) << i;
  }
  EXPECT_EQ(h.ch_at(79, 24), 0);
  EXPECT_EQ(h.attr_at(79, 24), 0x07);
}

// These calls need no slot and no load_scr to reach the terminal. The percent sign has to come out
// as typed, so the text must not be taken as a format.
TEST_F(SlotTest, DirectWritesShowAtOnceAndKeepAttributes) {
  fill_screen(' ', 0x1F);
  video_text(20, 12, "50%");
  EXPECT_EQ(h.text(12, 20, 3), "50%");
  video_fill(20, 13, 0xDB, 4);
  EXPECT_EQ(h.ch_at(23, 13), 0xDB);
  EXPECT_EQ(h.ch_at(24, 13), ' ');
  EXPECT_EQ(h.attr_at(20, 13), 0x1F);
}

TEST_F(SlotTest, DetectVideoFollowsTheTerminal) {
  h.set_color(false);
  // color_card is set by this call, so detect_video runs again after each change of the terminal.
  detect_video();
  EXPECT_EQ(color_card, 0);
  h.set_color(true);
  detect_video();
  EXPECT_EQ(color_card, 1);
}

}  // namespace
}  // namespace marlo
