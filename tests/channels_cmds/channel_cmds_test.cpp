// Channel, group, frequency and SX/NSX copy; channel insert and delete.
#include <cstdio>
#include <string>
#include <vector>

#include "channels/channel_ops.h"
#include "cmds_fixture.h"

namespace marlo::test {
namespace {

// Every field of a record, for comparing and for readable failures.
std::string dump(const Channel& c, bool label = true, bool name = true) {
  // The text is cut at the size of the buffer, whatever the fields hold. Label and name are added
  // apart from it, because a copy takes only the text the model shows and the comparison must be
  // able to leave the other out.
  char text[160];
  std::snprintf(text, sizeof text, "rx %04X tx %04X dec %04X enc %04X alt %d%d opt %d radio %d band %d scr %d split %d ws %X scan %d",
                c.rx_word, c.tx_word, c.tone_decode, c.tone_encode, c.rx_alt_step, c.tx_alt_step, c.opt_sig,
                c.radio_select, c.channel_band, c.scrambler_on, c.tx_split_flag, c.wide_scramble, c.scan_del);
  std::string s = text;
  if (label) s += " [" + field_text(c.channel_label) + "]";
  if (name) s += " [" + field_text(c.channel_name) + "]";
  return s;
}

// A programmed channel whose every field tells it apart (n small).
void make_distinct(int ch, int n) {
  // n goes whole into the two words, while wide_scramble keeps its low four bits and the label its
  // last digit. With n = 12 that gives rx 0x700C, tx 0x800C, ws C, label "L2" and name "NAME 12".
  // picture() reads n back from rx_word, so the base 0x7000 must be the same in both.
  Channel& c = edit.channel[static_cast<size_t>(ch)];
  c.rx_word = static_cast<uint16_t>(0x7000 + n);
  c.tx_word = static_cast<uint16_t>(0x8000 + n);
  c.tone_decode = static_cast<uint16_t>(0xC29E + n);
  c.tone_encode = 0xEC81;
  c.rx_alt_step = 1;
  c.tx_alt_step = 1;
  c.opt_sig = 1;
  c.radio_select = 1;
  c.channel_band = 1;
  c.scrambler_on = 1;
  c.tx_split_flag = 1;
  c.wide_scramble = static_cast<uint8_t>(n & 15);
  c.scan_del = 0;
  set_field(c.channel_label, "L" + std::to_string(n % 10));
  set_field(c.channel_name, "NAME " + std::to_string(n));
}

class Cmds : public CmdsTest {
 protected:
  void model(int type) {
    edit.model_type = static_cast<uint8_t>(type);
    build_model_code();
  }
  template <class F>
  void start(F f) {
    // Row 20 is the row the tests read back as 80 dots after a dialog has closed, to see that the
    // covered screen was restored.
    start_over(20, f);
  }
  // No dialog here is expected to return -9, so a first dialog that never returned cannot pass. A
  // second start() in the same test does not reset it.
  int result = -9;
};

// ---- channel copy --------------------------------------------------------

TEST_F(Cmds, BasicCopyDialogAndCopy) {
  model(MODEL_BASIC_32_AN);
  // Records count from 0 and the screen from 1: record 2 shows as CH 3, and the 7 typed below
  // means record 6. The input begins with the source's own number as its default.
  make_distinct(2, 3);
  make_distinct(6, 9);
  edit.home_channel = 6;
  edit.current_channel = 2;
  const std::string before_dest_name = field_text(edit.channel[6].channel_name);
  start([this] { result = channel_copy(); });
  EXPECT_EQ(h.text(4, 55, 21), "\xC9" + std::string(19, '\xCD') + "\xBB");
  EXPECT_EQ(h.text(5, 55, 21), "\xBA   Channel Copy    \xBA");
  EXPECT_EQ(h.text(6, 55, 21), "\xC7" + std::string(19, '\xC4') + "\xB6");
  EXPECT_EQ(h.text(7, 55, 21), "\xBA" + std::string(19, ' ') + "\xBA");
  EXPECT_EQ(h.text(8, 55, 21), "\xBA CH  3 -> CH[  3 ] \xBA");
  EXPECT_EQ(h.text(9, 55, 21), "\xC8" + std::string(19, '\xCD') + "\xBC");
  EXPECT_EQ(h.attr_at(55, 4), attr_window);
  // The frame covers columns 55 to 75 and rows 4 to 9. Its shadow lies one further each way:
  // column 76 from row 5 down to row 10, and row 10 from column 56 on.
  EXPECT_EQ(h.attr_at(76, 5), attr_shadow);
  EXPECT_EQ(h.attr_at(76, 9), attr_shadow);
  EXPECT_EQ(h.attr_at(56, 10), attr_shadow);
  EXPECT_EQ(h.attr_at(76, 10), attr_shadow);
  EXPECT_EQ(h.text(24), "  Enter:Input  Alt:Abort  ESC:Main Screen" + std::string(39, ' '));
  EXPECT_EQ(h.cursor_col(), 70);
  EXPECT_EQ(h.cursor_row(), 8);
  press("7\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dump(edit.channel[6], true, false), dump(edit.channel[2], true, false));
  EXPECT_EQ(field_text(edit.channel[6].channel_name), before_dest_name) << "no name on this model";
  EXPECT_EQ(edit.home_channel, 6) << "a reference to the destination stays";
  EXPECT_EQ(h.text(20), std::string(80, '.')) << "the screen under the dialog is back";
  EXPECT_EQ(h.text(8, 55, 21).find("Channel"), std::string::npos);
}

TEST_F(Cmds, CopyTakesTheTextTheModelShows) {
  struct Case {
    int type;
    bool label, name;
  };
  for (const Case& c : {Case{MODEL_BASIC_32, false, false}, Case{MODEL_BASIC_99_AN, true, false},
                        Case{MODEL_FULL_160, false, true}}) {
    SCOPED_TRACE(c.type);
    // This gives record 1 its default texts again after the case before. The checks need that,
    // since " 2" and " GR 1  CH 2 " are what remains where the model does not copy a text.
    load_radio_defaults();
    model(c.type);
    make_distinct(0, 1);
    edit.current_channel = 0;
    start([this] {
      edit.model_type >= MODEL_FULL_32 ? channel_copy_full() : channel_copy();
    });
    // The full dialog asks for the group first, so the leading Enter accepts group 1. The basic
    // dialog asks only for a channel.
    press(edit.model_type >= MODEL_FULL_32 ? "\r2\r" : "2\r");
    ASSERT_TRUE(h.finished());
    const Channel& d = edit.channel[1];
    EXPECT_EQ(dump(d, false, false), dump(edit.channel[0], false, false));
    EXPECT_EQ(field_text(d.channel_label), c.label ? "L1" : " 2");
    EXPECT_EQ(field_text(d.channel_name), c.name ? "NAME 1" : " GR 1  CH 2 ");
  }
}

TEST_F(Cmds, CopyInputOutOfRangeOrLeft) {
  model(MODEL_BASIC_32);
  make_distinct(4, 5);
  edit.current_channel = 4;
  start([this] { result = channel_copy(); });
  // Each refusal gives two beeps and h.beeps() counts on through the test, hence 2 here and 4
  // after the second. The limits are checked at Enter, not while typing.
  press("0\r");  // below the range
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.text(8, 70, 2), " 5") << "asked again with the default";
  press("33\r");  // beyond channel 32
  EXPECT_EQ(h.beeps(), 4);
  press("<U>");  // a key that ends the input starts it again
  EXPECT_FALSE(h.finished());
  press("<F1>");
  EXPECT_EQ(help_topic_seen, 2);
  EXPECT_FALSE(h.finished());
  press("1");
  h.esc();  // leaves the dialog, nothing copied
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(edit.channel[0].programmed());
  EXPECT_EQ(h.text(20), std::string(80, '.'));

  start([this] { result = channel_copy(); });
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(key_code, KEY_ALT);

  // With the help left by ESC the copy dialog closes as well, while after the F1 above its input
  // went on.
  help_leaves_with = KEY_ESC;  // the help viewer left for the main screen
  start([this] { result = channel_copy(); });
  press("<F1>");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 0);
}

TEST_F(Cmds, CopyOntoItselfChangesNothing) {
  model(MODEL_BASIC_99);
  // Record 98 is CH 99, the highest on this model. Enter alone accepts the default, which is the
  // source itself, and that returns 1 as a copy done, not 0 as an abort.
  make_distinct(98, 7);
  edit.current_channel = 98;
  const std::string before = dump(edit.channel[98]);
  start([this] { result = channel_copy(); });
  EXPECT_EQ(h.text(8, 55, 21), "\xBA CH 99 -> CH[ 99 ] \xBA");
  press("\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dump(edit.channel[98]), before);
}

TEST_F(Cmds, FullCopyDialogRangesAndEmptyGroupBecomesAdd) {
  model(MODEL_FULL_160);
  // Records run on through groups of 16. Group 3 channel 5 is 2 * 16 + 4 = 36, and the destination
  // typed below, group 10 channel 16, is 9 * 16 + 15 = 159.
  make_distinct(2 * 16 + 4, 1);
  update_channel_bookkeeping();
  edit.current_channel = 2 * 16 + 4;
  edit.current_group = 2;
  edit.cursor_row = 4;
  ASSERT_EQ(edit.group_del[9], 1);
  start([this] { result = channel_copy_full(); });
  EXPECT_EQ(h.text(5, 40, 36), "\xBA          Channel  Copy           \xBA");
  EXPECT_EQ(h.text(8, 40, 36), "\xBA GR  3 CH  5 -> GR[  3 ] CH[  5 ] \xBA");
  EXPECT_EQ(h.attr_at(76, 5), attr_shadow);
  EXPECT_EQ(h.attr_at(41, 10), attr_shadow);
  EXPECT_EQ(h.cursor_col(), 61);
  press("11\r");  // no group 11
  EXPECT_EQ(h.beeps(), 2);
  press("10\r");
  // The cursor column tells which input is active, 61 for the group and 70 for the channel. A
  // refused channel is asked for again without giving up the group already accepted.
  EXPECT_EQ(h.cursor_col(), 70);
  press("17\r");  // no channel 17
  EXPECT_EQ(h.beeps(), 4);
  press("<D>");   // starts the channel input again, not the group's
  EXPECT_EQ(h.cursor_col(), 70);
  press("16\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dump(edit.channel[159], false, true), dump(edit.channel[36], false, true));
  EXPECT_EQ(edit.group_del[9], 0) << "the group got its first channel: Add";
  EXPECT_EQ(edit.group_first[9], 15);
}

TEST_F(Cmds, Full32HasTwoGroups) {
  model(MODEL_FULL_32);
  make_distinct(0, 1);
  edit.current_channel = 0;
  start([this] { result = channel_copy_full(); });
  press("3\r");
  EXPECT_EQ(h.beeps(), 2);
  press("2\r1\r");
  ASSERT_TRUE(h.finished());
  EXPECT_TRUE(edit.channel[16].programmed());
}

// ---- group copy ----------------------------------------------------------

TEST_F(Cmds, GroupCopyMovesTheGroupAndItsDelAdd) {
  model(MODEL_FULL_160);
  make_distinct(3, 1);
  make_distinct(9, 2);
  make_distinct(4 * 16 + 0, 3);  // the destination's own channel goes
  set_field(edit.channel[4 * 16 + 5].channel_name, "OLD NAME");
  update_channel_bookkeeping();
  // Set after the bookkeeping call, so that the call has no say in it. The copy must carry this 1
  // to group_del[4]; worked out from the copied channels it would be 0.
  edit.group_del[0] = 1;  // the user's Del on a group with channels
  edit.home_channel = 4 * 16;
  edit.current_channel = 7;
  start([this] { result = group_copy(); });
  EXPECT_EQ(h.text(5, 55, 21), "\xBA    Group Copy     \xBA");
  EXPECT_EQ(h.text(8, 55, 21), "\xBA GR  1 -> GR[  1 ] \xBA");
  press("11\r");
  EXPECT_EQ(h.beeps(), 2);
  press("5\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dump(edit.channel[64 + i], false, true), dump(edit.channel[i], false, true)) << i;
  EXPECT_EQ(field_text(edit.channel[64 + 5].channel_name), " GR 1  CH 6 ");
  EXPECT_EQ(edit.group_del[4], 1);
  // group_first is an offset within the group, first_channel a record number. The latter stays 3
  // although group 1 is Del, so Del does not hide a group's channels from it.
  EXPECT_EQ(edit.group_first[4], 3);
  EXPECT_EQ(edit.home_channel, 64) << "references are not touched by a copy";
  EXPECT_EQ(edit.first_channel, 3);
}

TEST_F(Cmds, GroupCopyOntoAnEmptyGroupAndLeft) {
  model(MODEL_FULL_32);
  make_distinct(16 + 2, 1);
  update_channel_bookkeeping();
  // Record 16 is empty itself and only says that group 2 is the source. The channel at record 18
  // is copied to record 2, which then becomes the first channel.
  edit.current_channel = 16;
  start([this] { result = group_copy(); });
  press("3\r");
  EXPECT_EQ(h.beeps(), 2);  // two groups on Full 32ch
  press("1\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.group_del[0], 0);
  EXPECT_EQ(edit.group_first[0], 2);
  EXPECT_EQ(edit.first_channel, 2);

  start([this] { result = group_copy(); });
  h.esc();
  EXPECT_EQ(result, 0);
}

// ---- frequency and SX/NSX copy ---------------------------------------------

TEST_F(Cmds, FrequencyCopyDialog) {
  // The receive word counts steps of 12.5 kHz, 80 to the MHz, after the IF of 69.375 MHz is taken
  // off: (460 - 69.375) * 80 = 31250 = 0x7A12.
  program(0, 0x7A12, word_none);  // 460.000 MHz with the UHF defaults
  edit.current_channel = 0;
  start([] { freq_copy(); });
  EXPECT_EQ(h.text(4, 49, 30), "\xC9" + std::string(28, '\xCD') + "\xBB");
  EXPECT_EQ(h.text(5, 49, 30), "\xBA       Frequency Copy       \xBA");
  EXPECT_EQ(h.text(6, 49, 30), "\xC7" + std::string(28, '\xC4') + "\xB6");
  EXPECT_EQ(h.text(8, 49, 30), "\xBA   Receive  ->  Transmit    \xBA");
  EXPECT_EQ(h.text(9, 49, 30), "\xBA  460.00000 ->[ 460.00000 ] \xBA");
  EXPECT_EQ(h.text(10, 49, 30), "\xC8" + std::string(28, '\xCD') + "\xBC");
  EXPECT_EQ(h.attr_at(79, 5), attr_shadow);
  EXPECT_EQ(h.attr_at(79, 11), attr_shadow);
  EXPECT_EQ(h.attr_at(50, 11), attr_shadow);
  EXPECT_EQ(h.cursor_col(), 66);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tx_word, word_none);
  EXPECT_EQ(h.text(20), std::string(80, '.'));
}

TEST_F(Cmds, FrequencyCopyStoresThroughTheTransmitStore) {
  program(0, 0x7A12, word_none);
  edit.current_channel = 0;
  start([] { freq_copy(); });
  press("\r");
  ASSERT_TRUE(h.finished());
  // No IF is taken off for transmit: 460 * 80 = 36800 = 0x8FC0. Copying the receive word itself
  // would therefore give another frequency.
  EXPECT_EQ(edit.channel[0].tx_word, 0x8FC0);  // 460 MHz in 12.5 kHz steps
  edit.channel[0].tone_encode = 0xC29E;

  start([] { freq_copy(); });
  // Unlike a bad channel number, a bad frequency is not asked for again. The error waits for a
  // key, then the dialog closes and the earlier transmit word stays.
  press("500\r");  // outside 450 - 470
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(24), std::string(23, ' ') + "ERROR ! Invalid Data. Hit any key." + std::string(23, ' '));
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tx_word, 0x8FC0);
  EXPECT_EQ(h.text(24), std::string(80, ' ')) << "the line under the dialog is back";

  start([] { freq_copy(); });
  press("  \r");  // blanks take the transmit frequency and the encode tone away
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tx_word, word_none);
  EXPECT_EQ(edit.channel[0].tone_encode, word_none);
}

TEST_F(Cmds, ToneCopyDialogStoresEncode) {
  program(0);
  edit.channel[0].tone_decode = 0xC4CE;  // 123.0
  edit.current_channel = 0;
  start([] { tone_copy(); });
  EXPECT_EQ(h.text(5, 49, 30), "\xBA        SX/NSX Copy         \xBA");
  EXPECT_EQ(h.text(8, 49, 30), "\xBA    Decode  ->   Encode     \xBA");
  EXPECT_EQ(h.text(9, 49, 30), "\xBA     123.0  ->  [ 123.0 ]   \xBA");
  EXPECT_EQ(h.cursor_col(), 68);
  press("\r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tone_encode, 0xC4CE);

  start([] { tone_copy(); });
  press("D754I\r");  // typed over the default
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tone_encode, 0xEC86);

  start([] { tone_copy(); });
  press("D88");
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tone_encode, 0xEC86);
}

TEST_F(Cmds, ToneCopyRefusedWithoutTransmit) {
  program(0, 0x7A12, word_none);
  edit.channel[0].tone_decode = 0xC29E;
  edit.current_channel = 0;
  start([] { tone_copy(); });
  // The dialog opens even with no transmit frequency; the refusal comes at Enter, before anything
  // is stored, so the encode tone is still word_none afterwards.
  press("\r");
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(24), std::string(14, ' ') + "ERROR ! First input TX Frequency data. Hit any key." + std::string(15, ' '));
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.channel[0].tone_encode, word_none);
  EXPECT_EQ(h.beeps(), 2);
}

// ---- insert and delete -------------------------------------------------------

// Channels as a compact picture: the number each programmed channel was made
// with, '.' for an empty one.
std::string picture(int from, int to) {
  // The letter is n modulo 26, so n = 26 shows as 'a' again. It means something only for records
  // from make_distinct(), whose rx_word is 0x7000 + n.
  std::string s;
  for (int ch = from; ch < to; ++ch) {
    const Channel& c = edit.channel[static_cast<size_t>(ch)];
    s += c.programmed() ? static_cast<char>('a' + (c.rx_word - 0x7000) % 26) : '.';
  }
  return s;
}

TEST_F(Cmds, InsertOnABasicList) {
  model(MODEL_BASIC_32);
  for (int ch = 3; ch < 10; ++ch) make_distinct(ch, ch);  // d..j on channels 4..10
  edit.home_channel = 6;
  // One reference sits on the insert point and the others behind it. All go up by one with their
  // channels, 4 to 5, 6 to 7 and 9 to 10, while first_channel, before that point, stays 3.
  edit.priority_channel = {4, 9};
  edit.current_channel = 4;
  const std::string moved = dump(edit.channel[4]);
  channel_insert();
  EXPECT_EQ(picture(0, 12), "...d.efghij.");
  EXPECT_EQ(dump(edit.channel[5]), moved) << "the whole record with both texts";
  EXPECT_EQ(field_text(edit.channel[4].channel_label), " 5");
  EXPECT_EQ(edit.home_channel, 7);
  EXPECT_EQ(edit.priority_channel[0], 5);
  EXPECT_EQ(edit.priority_channel[1], 10);
  EXPECT_EQ(edit.first_channel, 3);
  EXPECT_EQ(h.beeps(), 0);
}

TEST_F(Cmds, InsertIntoAFullListOnlyBeeps) {
  model(MODEL_BASIC_32);
  make_distinct(4, 1);
  // The last record decides: an insert would push it off the end of the list, so it is refused
  // although records 5 to 30 are free.
  make_distinct(31, 2);
  edit.current_channel = 4;
  h.run([] { channel_insert(); });
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(picture(0, 32), "....b..........................c");
}

TEST_F(Cmds, DeleteOnABasicList) {
  model(MODEL_BASIC_32);
  for (int ch = 4; ch < 32; ++ch) make_distinct(ch, ch);
  edit.home_channel = 9;
  edit.priority_channel = {4, 31};
  edit.current_channel = 4;
  channel_delete();
  EXPECT_EQ(picture(0, 32), "....fghijklmnopqrstuvwxyzabcdef.");
  EXPECT_EQ(edit.home_channel, 8);
  EXPECT_EQ(edit.priority_channel[0], ref_none) << "the deleted channel's reference goes";
  EXPECT_EQ(edit.priority_channel[1], 30);
  EXPECT_EQ(field_text(edit.channel[31].channel_label), "32");
}

TEST_F(Cmds, Basic99UsesAllChannels) {
  model(MODEL_BASIC_99);
  // The insert at 50 moves this channel from 97 to 98, the last record of the model. The two
  // deletes bring it down to 97 and then 96, the second place in a picture from 95.
  make_distinct(97, 1);
  edit.current_channel = 50;
  channel_insert();
  EXPECT_TRUE(edit.channel[98].programmed());
  channel_delete();
  channel_delete();
  EXPECT_EQ(picture(95, 100), ".b...");
}

TEST_F(Cmds, FullInsertAndDeleteStayInTheGroup) {
  model(MODEL_FULL_160);
  // Group 2 shows as 'a' to 'p' and group 3 begins with 'q' and 'r'. Deleting 'e' at record 20
  // empties record 31, the end of the group, and only that lets the later insert go through.
  for (int ch = 16; ch < 34; ++ch) make_distinct(ch, ch - 16);  // group 2 full, two in group 3
  update_channel_bookkeeping();
  edit.current_channel = 20;
  h.run([] { channel_insert(); });
  EXPECT_EQ(h.beeps(), 2) << "channel 16 of the group is programmed";
  EXPECT_EQ(picture(16, 34), "abcdefghijklmnopqr");

  channel_delete();
  EXPECT_EQ(picture(16, 34), "abcdfghijklmnop.qr") << "group 3 does not move up";
  channel_insert();
  EXPECT_EQ(picture(16, 34), "abcd.fghijklmnopqr");
}

TEST_F(Cmds, DeleteAndInsertKeepTheGroupsDelAdd) {
  model(MODEL_FULL_160);
  make_distinct(3 * 16 + 15, 1);  // the only channel of group 4, its last
  make_distinct(5 * 16 + 0, 2);
  update_channel_bookkeeping();
  edit.group_del[5] = 1;  // Del chosen by the user
  ASSERT_EQ(edit.group_del[3], 0);
  edit.current_channel = 3 * 16 + 15;
  channel_delete();
  EXPECT_EQ(edit.group_first[3], ref_none);
  EXPECT_EQ(edit.group_del[3], 1) << "an empty group is Del";
  EXPECT_EQ(edit.first_channel, 80);

  edit.current_channel = 5 * 16;
  // The group's only channel moves from offset 0 to 1. Of the two deletes below, the first removes
  // the empty record in front and brings the channel back to record 80, and the second removes the
  // channel itself.
  channel_insert();
  EXPECT_EQ(edit.group_first[5], 1);
  EXPECT_EQ(edit.group_del[5], 1) << "the user's choice stays";
  edit.current_channel = 5 * 16;
  channel_delete();
  channel_delete();
  EXPECT_EQ(edit.group_del[5], 1);
  EXPECT_EQ(edit.group_first[5], ref_none);
  EXPECT_EQ(edit.first_channel, ref_none);
}

}  // namespace
}  // namespace marlo::test
