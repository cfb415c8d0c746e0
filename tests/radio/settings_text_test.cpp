// Texts and offered values of the key, scan and feature settings.
#include <gtest/gtest.h>

#include <string>

#include "radio/settings_text.h"

namespace marlo {
namespace {

// The defaults go in first because they fill the whole set; loaded later, they could overwrite the
// model and head chosen here.
EditData set_of(int type, int head) {
  EditData d;
  load_radio_defaults(d);
  d.model_type = static_cast<uint8_t>(type);
  d.head_config = static_cast<uint8_t>(head);
  return d;
}

// Functions 12 and 13 take their text from opt_kind and aux_kind as well as from the number, so
// both are fixed before the table runs. Function 14 is past the last one: its line and printed
// text are empty, but its code is still three blanks, the same as for function 0.
TEST(KeyFuncText, ListLinesCodesAndPrintedTextsWithTheKinds) {
  EditData d = set_of(MODEL_FULL_32, 1);
  d.opt_kind = 1;
  d.aux_kind = 2;
  struct Case { int func; const char* line; const char* code; const char* printed; };
  const Case cases[] = {
      {0, "spacE : Not Used", "   ", "Not Used"},
      {3, "hC    : Home Channel", "HC ", "Home Channel"},
      {10, "D/a   : Delete/Add", "D/A", "Delete / Add"},
      {11, "sQl   : Squelch Control", "SQL", "Squelch Control"},
      {12, "Opt   :Operator Selectable Tone", "OPT", "OPT (Operator Selectable Tone)"},
      {13, "auX   :Auxiliary               ", "AUX", "AUX (Auxiliary)"},
      {14, "", "   ", ""},
  };
  for (const Case& c : cases) {
    // The code is compared with EXPECT_STREQ because both sides are C strings, where EXPECT_EQ
    // would compare addresses.
    EXPECT_EQ(key_func_list_line(c.func, d), c.line) << c.func;
    EXPECT_STREQ(key_func_code(c.func), c.code) << c.func;
    EXPECT_EQ(key_func_text(c.func, d), c.printed) << c.func;
  }
  // Only the kind changes, and the same function now prints as Voice Scrambler: the text follows
  // the set passed in.
  d.opt_kind = 0;
  EXPECT_EQ(key_func_text(KF_OPT, d), "OPT (Voice Scrambler)");
}

// Function 7 is Intercom and 8 is Alphanumeric. With neither on offer, a step from 6 lands on 9,
// and a step back from 9 lands on 6. Both directions must skip the same numbers. The cycle is
// closed: 13 goes on to 0, and 0 goes back to 13.
TEST(KeyFuncText, CyclingSkipsWhatTheModelLacks) {
  struct Case { int type, head, from, next, prev; };
  const Case cases[] = {
      {MODEL_BASIC_32, 0, 6, 9, 5},   // no Intercom, no Alphanumeric
      {MODEL_BASIC_32, 0, 9, 10, 6},
      {MODEL_BASIC_99, 1, 6, 7, 5},   // Intercom, no Alphanumeric
      {MODEL_BASIC_99, 1, 7, 9, 6},
      {MODEL_BASIC_99, 1, 9, 10, 7},
      {MODEL_BASIC_32_AN, 0, 6, 8, 5},  // Alphanumeric, no Intercom
      {MODEL_BASIC_32_AN, 0, 9, 10, 8},
      {MODEL_BASIC_32_AN, 0, 8, 9, 6},
      {MODEL_FULL_160, 1, 13, 0, 12},
      {MODEL_FULL_160, 1, 0, 1, 13},
  };
  for (const Case& c : cases) {
    const EditData d = set_of(c.type, c.head);
    EXPECT_EQ(next_key_func(c.from, d), c.next) << c.type << "/" << c.head << " from " << c.from;
    EXPECT_EQ(prev_key_func(c.from, d), c.prev) << c.type << "/" << c.head << " from " << c.from;
  }
}

// Slot numbers mean different keys by layout: slot 2 is OPT on a basic model but KEY1 on a full
// one. In the full layout the key number is the slot less one, so slot 5 is KEY4.
TEST(KeyFuncText, SlotNamesByLayout) {
  EXPECT_STREQ(key_slot_name(2, MODEL_BASIC_99_AN), "OPT");
  EXPECT_STREQ(key_slot_name(3, MODEL_BASIC_32), "D/A");
  EXPECT_STREQ(key_slot_name(2, MODEL_FULL_32), "KEY1");
  EXPECT_STREQ(key_slot_name(5, MODEL_FULL_160), "KEY4");
}

// A resume step is 0.02 s: 40 gives 0.8 and the highest valid value, 250, gives 5.0. The look-back
// times both start at 350 but grow by 10 and by 20 a step, so 255 gives 350 + 2550 = 2900 for A
// and 350 + 5100 = 5450 for B.
TEST(ScanText, ResumeAndLookBackTimes) {
  EXPECT_EQ(resume_time_text(40), "0.8");
  EXPECT_EQ(resume_time_text(0), "0.0");
  EXPECT_EQ(resume_time_text(250), "5.0");
  EXPECT_EQ(resume_time_text(14), "0.3");   // 0.28 s shows as its tenth
  EXPECT_EQ(resume_time_text(251), "0.8");  // not valid: the default
  EXPECT_EQ(look_back_a_text(0), " 350");
  EXPECT_EQ(look_back_a_text(255), "2900");
  EXPECT_EQ(look_back_b_text(85), "2050");
  EXPECT_EQ(look_back_b_text(255), "5450");
}

// Texts of one setting share a width, padded with blanks, so a shorter one covers a longer one
// drawn before it. A mode past the last gives an empty text, without padding.
TEST(ScanText, ModesGroupScanYesNo) {
  EXPECT_STREQ(priority_mode_text(0), "None               ");
  EXPECT_STREQ(priority_mode_text(2), "Selected CH        ");
  EXPECT_STREQ(priority_mode_text(3), "Operator Selectable");
  EXPECT_STREQ(priority_mode_text(4), "");
  EXPECT_STREQ(group_scan_text(0), "Single");
  EXPECT_STREQ(group_scan_text(1), "Multi ");
  EXPECT_STREQ(yes_no_text(1), "Yes");
  EXPECT_STREQ(yes_no_text(0), "No ");
}

TEST(ScanText, RevertTextsOfEveryListEntry) {
  for (int k = 0; k < revert_kind_max; ++k) {
    const int n = revert_list_length(k);
    for (int p = 0; p < n; ++p) {
      const std::string field = revert_field_text(k, p);
      EXPECT_EQ(field.size(), 21u) << k << "/" << p;
      EXPECT_NE(std::string(revert_list_text(k, p)), "") << k << "/" << p;
    }
    // Position n is the first one past the list; both lookups must answer it with an empty text.
    EXPECT_EQ(revert_field_text(k, n), "");
    EXPECT_STREQ(revert_list_text(k, n), "");
  }
  EXPECT_EQ(revert_field_text(0, 0), "Selected Channel     ");
  EXPECT_EQ(revert_field_text(7, 1), "P2>P1 (=Selected CH) ");
  EXPECT_STREQ(revert_list_text(7, 1), "P2>P1(=Selected CH)");
  EXPECT_EQ(revert_field_text(10, 0), "P1>P2 (=Selected CH) ");
  EXPECT_EQ(revert_field_text(10, 5), "Last Called Channe   ");
  EXPECT_EQ(revert_field_text(11, 2), "P1>P2>Last Called CH ");
  EXPECT_STREQ(revert_list_text(11, 2), "P1>P2>LastCalled CH");
  EXPECT_STREQ(revert_list_text(9, 3), "P1>P2");
  EXPECT_EQ(revert_codes[9][3], 3);

  EditData d;
  load_radio_defaults(d);
  // The kind is derived from the two priority modes, so update_revert_kind has to follow this
  // assignment. Modes 3 and 1 give kind 9, which is why the choice is then set in
  // revert_choice[9].
  d.priority_mode = {3, 1};
  update_revert_kind(d);
  d.revert_choice[9] = 4;
  EXPECT_EQ(revert_text(d), "Priority 2           ");
  d.revert_choice[9] = 8;  // beyond the list (loaded data): empty
  EXPECT_EQ(revert_text(d), "");
}

TEST(FeatureText, TimeOutAndLineConditions) {
  // Each step adds 15 s to a first value of 15, so 5 gives 15 * 6 = 90 and 14 gives 225. Value 15
  // is not 240 but OFF.
  EXPECT_EQ(time_out_text(0), " 15");
  EXPECT_EQ(time_out_text(11), "180");
  EXPECT_EQ(time_out_text(14), "225");
  EXPECT_EQ(time_out_text(15), "OFF");
  EXPECT_EQ(time_out_seconds(5), 90);

  EditData d;
  load_radio_defaults(d);
  EXPECT_FALSE(scrambler_present(d));
  d.scrambler_fitted[1] = 1;
  EXPECT_FALSE(scrambler_present(d));  // radio 2 counts on a Dual Band set only
  d.band_config = 1;
  EXPECT_TRUE(scrambler_present(d));
  d.scrambler_fitted = {1, 0};
  d.band_config = 0;
  EXPECT_TRUE(scrambler_present(d));
  EXPECT_FALSE(tx_audio_monitor_shown(d));
  d.head_config = 1;
  EXPECT_TRUE(tx_audio_monitor_shown(d));
}

}  // namespace
}  // namespace marlo
