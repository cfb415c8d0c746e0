// The Model menu's dialogs and which changes keep the channels.
#include "app/model_menu.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "files/data_files.h"
#include "files/setup.h"
#include "platform/screen/headless.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace marlo {
namespace {

class ModelMenuTest : public ::testing::Test {
 protected:
  // The defaults are a single-band UHF set of type MODEL_BASIC_32, on which the expected texts and
  // highlights of the tests rest.
  void SetUp() override {
    console_reset();
    screen_reset();
    key_mods_on = 1;
    load_initial_defaults();
  }
  // The run is stopped first, as a sequence still waiting for a key uses the console and screen
  // reset below. The hook is cleared so that one test's lambda does not serve the next.
  void TearDown() override {
    h.stop();
    help_hook = nullptr;
    console_reset();
    screen_reset();
  }
  // Takes column before row, the reverse of h.text: lit(23, 6) looks at the first cell of the text
  // read by h.text(6, 23, 19).
  bool lit(int col, int row) { return h.attr_at(col, row) == attr_select; }
  // A nonzero receive word is enough for programmed() to hold, which lets the tests see whether
  // the data was kept or cleared.
  void program_channel(int ch) { edit.channel[ch].rx_word = 1000; }

  Headless h;
};

// The blank set of new_set (what marlo new writes) is the set a user has
// after File New and the Model menu's dialogs, field for field.
TEST_F(ModelMenuTest, NewSetIsWhatFileNewAndTheModelMenuMake) {
  struct Case {
    int type;
    const char* keys;  // head, band, radio band and range, scrambler (radio 2's after)
    ModelChoice choice;
  } cases[] = {
      {MODEL_FULL_160, "SSU1N", {MODEL_FULL_160, 0, 0, {BAND_UHF, 0}, {0, 0}, {0, 0}}},
      {MODEL_FULL_160, "SSH4Y", {MODEL_FULL_160, 0, 0, {BAND_VHF_HI, 0}, {3, 0}, {1, 0}}},
      {MODEL_BASIC_32, "DU0N", {MODEL_BASIC_32, 1, 0, {BAND_UHF, 0}, {9, 0}, {0, 0}}},
      {MODEL_BASIC_99_AN, "SSL3N", {MODEL_BASIC_99_AN, 0, 0, {BAND_VHF_LOW, 0}, {2, 0}, {0, 0}}},
      {MODEL_FULL_32, "SDH1NU6Y", {MODEL_FULL_32, 0, 1, {BAND_VHF_HI, BAND_UHF}, {0, 5}, {0, 1}}},
      {MODEL_BASIC_32_AN, "SDU1NL1N", {MODEL_BASIC_32_AN, 0, 1, {BAND_UHF, BAND_VHF_LOW}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    load_initial_defaults();
    // A set in use before: File New forgets it.
    program_channel(5);
    edit.key_func[2] = KF_NOT_USED;
    const int type = c.type;
    h.run([type] {
      file_new();
      select_model(type);
    });
    h.type("O");  // All data will be cleared: Ok
    h.type(c.keys);
    h.type("O");  // the summary, or the warning after it: Ok
    ASSERT_TRUE(h.finished());
    EditData made;
    new_set(c.choice, made);
    MemImage a{}, b{};
    encode_image(edit, a);
    encode_image(made, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(field_text(edit.file_name), field_text(made.file_name));
    EXPECT_EQ(edit, made);
    h.stop();
  }
}

TEST_F(ModelMenuTest, DualControlHeadNeverAsksForTheBands) {
  h.run([] { select_model(MODEL_BASIC_32); });
  EXPECT_EQ(h.text(4, 26, 12), "Control Head");
  EXPECT_EQ(h.text(6, 23, 19), "Single Control Head");
  EXPECT_EQ(h.text(7, 23, 17), "Dual Control Head");
  EXPECT_TRUE(lit(23, 6));
  EXPECT_EQ(h.text(24, 0, 55), "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
  h.type("D");
  EXPECT_EQ(h.text(9, 17, 10), "Radio Band");
  // The band question would have its title here. With a dual head the sequence goes straight on to
  // the radio's band.
  EXPECT_NE(h.text(8, 33, 4), "Band");
  EXPECT_EQ(h.text(11, 17, 3), "UHF");
  EXPECT_TRUE(lit(17, 11));
  h.type("U");
  EXPECT_EQ(h.text(10, 37, 3), "UHF");
  EXPECT_EQ(h.text(12, 30, 11), "1:450 - 470");
  EXPECT_EQ(h.text(21, 30, 15), "0: SP Tune  W/N");
  EXPECT_TRUE(lit(30, 12));  // the current range
  h.enter();
  EXPECT_EQ(h.text(11, 48, 25), "Is a VOICE SCRAMBLER UNIT");
  EXPECT_EQ(h.text(12, 45, 31), "installed in this Radio(Deck) ?");
  EXPECT_EQ(h.text(15, 52, 17), "[ Yes ]    [ No ]");
  // The buttons start at column 52, so "[ No ]" opens at 63 and column 64 is the first cell inside
  // it.
  EXPECT_TRUE(lit(64, 15));  // No: none fitted
  h.type("N");
  EXPECT_EQ(h.text(6, 39, 10), "Model Type");
  EXPECT_EQ(h.text(8, 29, 14), "Basic 32ch    ");
  EXPECT_EQ(h.text(9, 29, 11), "Dual Head  ");
  EXPECT_EQ(h.text(10, 29, 11), "Single Band");
  EXPECT_EQ(h.text(12, 29, 10), "Radio Band");
  EXPECT_EQ(h.text(13, 31, 21), "UHF    :450 - 470    ");
  EXPECT_EQ(h.text(15, 34, 20), "[ Ok ]    [ Cancel ]");
  // Column 45 is just inside "[ Cancel ]", which opens at 44. Enter alone would therefore not
  // accept the choice, and the test types O.
  EXPECT_TRUE(lit(45, 15));  // starts on Cancel
  h.type("O");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(edit.head_config, 1);
  EXPECT_EQ(edit.band_config, 0);
  // The fourth character follows the heads and the fifth the bands: DS here for dual head and
  // single band, SD in the test with two radios.
  EXPECT_EQ(field_text(edit.model_code), "452DS32B  ");
}

// Which range changes keep the channels: a SP Tune range takes in the
// ranges it covers; anything else clears the data after the warning.
TEST_F(ModelMenuTest, RangeChangesKeepOrClearTheData) {
  // from and to are indexes while key is the label in the list: labels 1 to 9 stand for 0 to 8,
  // and label 0 for index 9.
  struct Case {
    int from;
    const char* key;
    int to;
    bool keeps;
  } cases[] = {{0, "5", 4, true}, {4, "1", 0, false}, {0, "6", 5, false}, {5, "1", 0, false}, {7, "0", 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.to);
    load_initial_defaults();
    // The starting range is set directly, so the model code has to be rebuilt to agree with it.
    edit.band_range[0] = static_cast<uint8_t>(c.from);
    build_model_code();
    program_channel(0);
    // h is shared by the cases, so beeps left from the one before would spoil the counts.
    h.clear_beeps();
    h.run([] { select_model(MODEL_BASIC_32); });
    h.type("SSU");
    h.type(c.key);
    h.type("N");
    if (c.keeps) {
      EXPECT_EQ(h.beeps(), 0);
      EXPECT_EQ(h.text(15, 34, 20), "[ Ok ]    [ Cancel ]");
    } else {
      // The warning beeps twice when it opens, and accepting it adds the third beep counted at the
      // end of the loop.
      EXPECT_EQ(h.beeps(), 2);
      EXPECT_EQ(h.text(12, 27, 25), "All data will be cleared.");
      EXPECT_EQ(h.text(10, 35, 9), "WARNING !");
    }
    h.type("O");
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(edit.band_range[0], c.to);
    EXPECT_EQ(edit.channel[0].programmed(), c.keeps);
    EXPECT_EQ(h.beeps(), c.keeps ? 0 : 3);
  }
}

// Radio 1 keeps its range here, so losing the second radio is by itself enough for the warning.
// Cancel goes back one question instead of ending the sequence, and the Esc after it leaves edit
// with both bands and its channel.
TEST_F(ModelMenuTest, DualBandToSingleBandAlwaysWarnsAndCancelStaysAtTheScramblerQuestion) {
  edit.band_config = 1;
  edit.config_code = 2;
  edit.radio_band[1] = BAND_VHF_HI;
  program_channel(3);
  h.run([] { select_model(MODEL_BASIC_32); });
  h.type("SSU");
  h.enter();
  h.type("N");
  EXPECT_EQ(h.text(12, 27, 25), "All data will be cleared.");
  h.type("C");
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(h.text(11, 48, 25), "Is a VOICE SCRAMBLER UNIT");
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_ESC);
  EXPECT_EQ(edit.band_config, 1);
  EXPECT_TRUE(edit.channel[3].programmed());
}

TEST_F(ModelMenuTest, ChangingOnlyTheTypeKeepsTheDataAndDropsKeysTheModelLacks) {
  // Starts from the largest model with a dual head, applied directly without the menu, so that all
  // three keys are allowed before the change.
  ModelChoice c = current_model_choice();
  c.model_type = MODEL_FULL_160;
  c.head_config = 1;
  apply_model_choice(c);
  edit.key_func[0] = KF_INTERCOM;
  edit.key_func[1] = KF_TALK_AROUND;
  edit.key_func[2] = KF_ALPHANUMERIC;
  // Channel 100 is beyond the 32 channels of the new type, yet its data must survive the change.
  program_channel(100);
  h.run([] { select_model(MODEL_BASIC_32); });
  h.type("SSU");
  h.enter();
  h.type("N");
  EXPECT_EQ(h.text(8, 29, 14), "Basic 32ch    ");
  h.type("O");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
  EXPECT_EQ(edit.key_func[0], KF_NOT_USED);     // Intercom: single head now
  EXPECT_EQ(edit.key_func[1], KF_TALK_AROUND);  // offered on every model
  EXPECT_EQ(edit.key_func[2], KF_NOT_USED);     // Alphanumeric: no names now
  EXPECT_TRUE(edit.channel[100].programmed());
  // The file's extension follows the model type, so it changes although the channels stay.
  EXPECT_EQ(field_text(edit.file_name), "MARLO.B34");
}

TEST_F(ModelMenuTest, AltGoesBackOneStepAndRestoresTheRadiosBand) {
  h.run([] { select_model(MODEL_FULL_32); });
  h.type("S");
  EXPECT_EQ(h.text(8, 33, 4), "Band");
  h.alt_tap();
  EXPECT_EQ(h.text(10, 30, 11), "           ");  // the band box is gone
  EXPECT_EQ(h.text(4, 26, 12), "Control Head");
  // Goes forward again after the step back: single head, single band, then VHF Low, which differs
  // from the radio's UHF.
  h.type("SS");
  h.type("L");
  // The title is centred in 19 columns from column 28, so its 7 characters start at 34.
  EXPECT_EQ(h.text(13, 28 + (19 - 7) / 2, 7), "VHF Low");
  EXPECT_EQ(h.text(18, 30, 10), "4: SP Tune");
  h.alt_tap();
  EXPECT_EQ(h.text(9, 17, 10), "Radio Band");
  // L had moved the choice to VHF Low, so the highlight on UHF at row 11 shows that the step back
  // dropped it.
  EXPECT_TRUE(lit(17, 11));  // the radio's own band again
  h.alt_tap();
  EXPECT_EQ(h.text(8, 33, 4), "Band");
  // One Alt returns to the control head list and the next leaves the sequence, with KEY_ALT
  // telling the caller how it ended.
  h.alt_tap();
  h.alt_tap();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_ALT);
  EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
}

TEST_F(ModelMenuTest, ASecondRadioAddedToAnUnchangedFirstGetsItsBandDefaults) {
  program_channel(0);
  h.run([] { select_model(MODEL_BASIC_99); });
  h.type("SD");
  EXPECT_EQ(h.text(9, 17, 11), "Radio1 Band");
  h.type("U");
  // Enter keeps radio 1's current range. That is why the channel programmed above survives without
  // a warning.
  h.enter();
  h.type("Y");
  EXPECT_EQ(h.text(15, 17, 11), "Radio2 Band");
  h.type("L");
  h.type("2");
  h.type("N");
  EXPECT_EQ(h.text(12, 29, 11), "Radio1 Band");
  EXPECT_EQ(h.text(15, 31, 20), "VHF Low:35   - 43   ");
  h.type("O");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(edit.band_config, 1);
  EXPECT_EQ(edit.config_code, 2);
  EXPECT_EQ(edit.radio_band[1], BAND_VHF_LOW);
  // Key 2 in the range list is index 1, the 35 - 43 range shown in the final box.
  EXPECT_EQ(edit.band_range[1], 1);
  EXPECT_EQ(edit.scrambler_fitted[0], 1);
  EXPECT_EQ(edit.if_word[1], 2140);  // VHF Low's IF
  EXPECT_TRUE(edit.channel[0].programmed());
  EXPECT_EQ(field_text(edit.model_code), "452SD99B  ");
}

// A second radio added to a set takes its band's step and IF when its band
// is new to it, also when radio 1 moved to a range that keeps the data.
TEST_F(ModelMenuTest, ASecondRadioOnABandOfItsOwnGetsThatBandsDefaults) {
  struct Case {
    const char* what;
    const char* radio1_range;  // key in radio 1's range list
    const char* radio2;        // band and range keys for radio 2
    uint8_t step_code;
    uint16_t if_word;
  } cases[] = {
      {"radio 1 unchanged, radio 2 VHF Hi", "1", "H1", 10, 6880},
      {"radio 1 to SP Tune, radio 2 VHF Hi", "5", "H1", 10, 6880},
      {"radio 1 to SP Tune, radio 2 VHF Low", "5", "L1", 10, 2140},
      {"radio 1 to SP Tune, radio 2 UHF as it was", "5", "U1", 4, 5600},
  };
  // Key 5 moves radio 1 from range 0 to the SP Tune range that covers it, so the data stays and
  // the second radio's values are tested apart from any clearing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_initial_defaults();
    // In the last case radio 2 is on UHF like radio 1, so this value must stay; a new band
    // replaces it, with 6880 for VHF Hi.
    edit.if_word[1] = 5600;  // radio 2's UHF IF as a technician set it
    program_channel(0);
    h.run([] { select_model(MODEL_BASIC_32); });
    h.type("SDU");
    h.type(c.radio1_range);
    h.type("N");
    h.type(c.radio2);
    h.type("N");
    // With two radios the box is taller and its buttons are on row 17, not 15. Finding them here
    // also shows that no warning came up.
    ASSERT_EQ(h.text(17, 34, 20), "[ Ok ]    [ Cancel ]");  // the data stays
    h.type("O");
    ASSERT_TRUE(h.finished());
    EXPECT_TRUE(edit.channel[0].programmed());
    EXPECT_EQ(edit.step_code[1], c.step_code);
    EXPECT_EQ(edit.if_word[1], c.if_word);
    encode_image();
    EXPECT_EQ(mem_image[34], c.step_code);
    // The word is stored low byte first: 6880 is 0x1AE0, so byte 46 holds E0 and byte 47 holds 1A.
    EXPECT_EQ(mem_image[46] | mem_image[47] << 8, c.if_word);
  }
}

// The help viewer left with Esc asks for the main screen from every list
// of the sequence.
TEST_F(ModelMenuTest, EscInTheHelpViewerLeavesTheSequence) {
  // Static because the hook's lambda captures nothing and can write only to a variable that needs
  // no capture.
  static int topic;
  help_hook = [](int t) {
    topic = t;
    key_code = KEY_ESC;
  };
  // The keys stop in turn at the control head, band, radio band and range lists.
  for (const char* keys : {"", "S", "SS", "SSH"}) {
    SCOPED_TRACE(keys);
    // Reset for each pass, or the topic from the pass before would satisfy the check even if F1
    // did nothing.
    topic = -1;
    h.run([] { select_model(MODEL_FULL_160); });
    h.type(keys);
    h.fkey(1);
    EXPECT_EQ(topic, help_topic_model);
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
    EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
  }
}

TEST_F(ModelMenuTest, EscAnywhereChangesNothing) {
  // The last entry goes one step further than the lists, to the scrambler question, where a band
  // and a range have already been chosen but not applied.
  for (const char* keys : {"", "S", "SS", "SSH", "SSH1"}) {
    SCOPED_TRACE(keys);
    h.run([] { select_model(MODEL_FULL_160); });
    h.type(keys);
    h.esc();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
    EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
    EXPECT_EQ(edit.radio_band[0], BAND_UHF);
    // Leaving from any depth must close every window opened on the way, or a slot would stay taken
    // for the next run.
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << s;
  }
}

}  // namespace
}  // namespace marlo
