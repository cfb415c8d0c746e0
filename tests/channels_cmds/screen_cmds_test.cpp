// The tone entry, the copies, insert and delete and the two dialogs of the
// channel screen as a user meets them, each checked in the saved file.
#include <string>

#include "channels/channel_fixture.h"
#include "channels/channel_ops.h"

namespace marlo::test {
namespace {

class ScreenCmds : public ChannelTest {
 protected:
  std::string rx_text(int row) { return h.text(row, 8, 9); }
  // Types a value into the cell under the cursor and commits it.
  void enter(const std::string& text) {
    h.type(text);
    h.enter();
  }
};

TEST_F(ScreenCmds, TonesTypedAndPickedAreSaved) {
  open_with(Set{});
  enter("460");  // Receive, then on to Transmit
  enter("460");
  enter("67");   // Decode
  EXPECT_EQ(chan.cursor_col, 4);
  h.fkey(2);     // the list on Encode
  expect_text(3, 59, "║     Encode      ║");
  h.down();
  h.enter();     // 71.9
  expect_text(8, 30, " 67.0");
  expect_text(8, 37, " 71.9");
  EXPECT_FALSE(screen_has("Encode      "));  // the list is gone
  EXPECT_EQ(chan.cursor_col, 5) << "a pick commits and moves on like Enter";

  h.left();      // back on Encode: a code that is no NSX code is refused
  enter("D23");
  expect_text(24, 0, std::string(23, ' ') + "ERROR ! Invalid Data. Hit any key.");
  h.enter();
  EXPECT_EQ(chan.cursor_col, 4) << "the cursor stays on the cell";
  expect_text(8, 37, " 71.9");
  h.left();
  h.fkey(2);
  h.esc();       // the list left: nothing changes
  expect_text(8, 30, " 67.0");

  const std::string f = save();
  EXPECT_EQ(word_at(f, record(0, 0)), 0x7A12);
  EXPECT_EQ(word_at(f, record(0, 1)), 0x8FC0);
  EXPECT_EQ(word_at(f, record(0, 2)), 0xC29E);
  EXPECT_EQ(word_at(f, record(0, 3)), 0xC2CF);
  EXPECT_EQ(static_cast<uint8_t>(f[0]) & 1, 0) << "the new channel is scanned";
  EXPECT_EQ(static_cast<uint8_t>(f[38]), 0) << "first channel";
}

TEST_F(ScreenCmds, ChannelCopyRepeatsUntilEsc) {
  open_with(Set{MODEL_BASIC_32_AN});
  enter("460");
  enter("455");
  h.fkey(3);
  expect_text(5, 55, "║   Channel Copy    ║");
  h.type("5");
  h.enter();
  expect_text(12, 8, "460.00000");  // channel 5, the page redrawn under the dialog
  expect_text(5, 55, "║   Channel Copy    ║");  // and the dialog again
  h.type("32");
  h.enter();
  h.esc();
  EXPECT_FALSE(screen_has("Channel Copy"));
  expect_text(12, 19, "455.00000");
  h.end();
  expect_text(23, 8, "460.00000");
  const std::string f = save();
  for (int ch : {4, 31}) {
    EXPECT_EQ(word_at(f, record(ch, 0)), word_at(f, record(0, 0))) << ch;
    EXPECT_EQ(word_at(f, record(ch, 1)), 36400) << ch;  // 455 MHz in 12.5 kHz steps
    EXPECT_EQ(f.substr(640 + 2 * static_cast<size_t>(ch), 2), " 1") << "the label goes with the copy";
  }
  EXPECT_EQ(word_at(f, record(5, 0)), 0xFFFF);
}

TEST_F(ScreenCmds, FrequencyAndToneCopy) {
  open_with(Set{});
  enter("460.0125");
  h.fkey(4);
  expect_text(9, 49, "║  460.01250 ->[ 460.01250 ] ║");
  h.enter();
  expect_text(8, 19, "460.01250");
  h.right();
  enter("D754I");  // Decode
  h.shift_fkey(4);
  expect_text(9, 49, "║     D754I  ->  [ D754I ]   ║");
  h.enter();
  expect_text(8, 37, "D754I");
  const std::string f = save();
  EXPECT_EQ(word_at(f, record(0, 0)), 31251);  // (460.0125 - 69.375) x 80
  EXPECT_EQ(word_at(f, record(0, 1)), 36801);
  EXPECT_EQ(word_at(f, record(0, 2)), 0xEC86);
  EXPECT_EQ(word_at(f, record(0, 3)), 0xEC86);
}

TEST_F(ScreenCmds, InsertAndDeleteMoveTheHomeChannel) {
  open_with(Set{}, [](EditData& d) { d.key_func[2] = KF_HOME_CHANNEL; });
  for (const char* mhz : {"451", "452", "453"}) {
    enter(mhz);
    h.left();
    h.down();
  }
  EXPECT_EQ(edit.cursor_row, 3);
  h.up();
  h.fkey(10);  // Channel Set on channel 3
  expect_text(13, 50, "║ Home Channel     ║");
  h.type("h");
  expect_text(10, 6, "*");
  h.up();
  h.shift_fkey(9);  // insert at channel 2
  expect_text(9, 8, "         ");
  expect_text(10, 8, "452.00000");
  expect_text(11, 8, "453.00000");
  expect_text(11, 6, "*");
  expect_text(10, 6, " ");
  std::string f = save();
  EXPECT_EQ(static_cast<uint8_t>(f[51]), 3);
  EXPECT_EQ(word_at(f, record(1, 0)), 0xFFFF);

  h.shift_fkey(10);  // and delete it again
  h.shift_fkey(10);  // then delete channel 2 (452)
  expect_text(9, 8, "453.00000");
  expect_text(9, 6, "*");
  f = save();
  EXPECT_EQ(static_cast<uint8_t>(f[51]), 1);
  EXPECT_EQ(word_at(f, record(2, 0)), 0xFFFF);
}

TEST_F(ScreenCmds, GroupCopyOnAFullSet) {
  open_with(Set{MODEL_FULL_160});
  enter("460");
  h.shift_fkey(3);
  expect_text(5, 55, "║    Group Copy     ║");
  h.type("3");
  h.enter();
  h.esc();
  h.fkey(7);
  h.fkey(7);
  expect_text(5, 6, " 3");
  expect_text(5, 25, "Add");
  expect_text(8, 8, "460.00000");
  const std::string f = save();
  EXPECT_EQ(word_at(f, record(32, 0)), 0x7A12);
  EXPECT_EQ(static_cast<uint8_t>(f[20]) & 0x07, 0x02) << "groups 1 and 3 Add, group 2 Del";
  EXPECT_EQ(static_cast<uint8_t>(f[26]) & 0x0F, 0) << "group 3's first channel";
  EXPECT_EQ(f.substr(2176 + 12 * 32, 12), " GR 1  CH 1 ") << "the name goes with the group";
}

TEST_F(ScreenCmds, IfChangeConfirmedClearsTheChannels) {
  open_with(Set{});
  enter("460");
  h.shift_fkey(6);
  expect_text(6, 38, "║          IF Frequency           ║");
  h.type("45.05");
  h.enter();
  h.esc();
  expect_text(10, 28, "All data will be cleared.");
  h.type("c");  // Cancel: the old IF comes back, the dialog stays
  expect_text(9, 60, "69.3750");
  h.type("45.05");
  h.enter();
  h.esc();
  h.type("o");
  EXPECT_FALSE(screen_has("IF Frequency"));
  expect_text(8, 8, "         ");
  expect_text(24, 0, "  Arrows:Move  Enter:Input");
  const std::string f = save();
  EXPECT_EQ(word_at(f, 36), 3604);
  EXPECT_EQ(word_at(f, record(0, 0)), 0xFFFF);
}

TEST_F(ScreenCmds, EmbeddedMessageFromTheEditMenu) {
  open_with(Set{});
  h.alt_tap();
  h.right();
  h.right();
  h.type("e");
  expect_text(7, 34, "Embedded Message");
  h.type("call base on ch 2");
  h.enter();
  h.left();  // the Edit menu is open again; File is where saving starts
  h.left();
  h.alt_tap();
  const std::string f = save();
  EXPECT_EQ(f.substr(64, 17), "CALL BASE ON CH 2");
  EXPECT_EQ(f.substr(81, 23), std::string(23, '\0'));
}

}  // namespace
}  // namespace marlo::test
