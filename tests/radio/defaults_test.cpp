// Start-up defaults and the reset routines.
#include <gtest/gtest.h>

#include "radio/radio.h"

namespace marlo {
namespace {

// Checks what a new set contains and what the reset routines restore. Most tests start from this
// record, change a few fields, run one routine and compare the fields, often including neighbours
// that must stay untouched. Model, band and settings are separate layers: a model choice is
// applied first, and resetting the settings afterwards keeps it. The last test follows the two
// priority modes to the revert list they select, which later decides how a stored revert choice is
// read.
EditData fresh() {
  EditData d;
  load_radio_defaults(d);
  return d;
}

TEST(Defaults, StartUpShowsAnEmptyBasic32UhfSet) {
  EditData d = fresh();
  EXPECT_EQ(d.model_type, MODEL_BASIC_32);
  EXPECT_EQ(field_text(d.file_name), "MARLO.B34");
  // The code is padded with blanks to ten characters.
  EXPECT_EQ(field_text(d.model_code), "452SS32B  ");
  EXPECT_EQ(d.home_channel, ref_none);
  EXPECT_EQ(d.priority_channel[0], ref_none);
  EXPECT_EQ(d.priority_channel[1], ref_none);
  EXPECT_EQ(d.first_channel, ref_none);
  for (int ch = 0; ch < channel_max; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_FALSE(d.channel[ch].programmed());
    EXPECT_EQ(d.channel[ch].tx_word, word_none);
    EXPECT_EQ(d.channel[ch].tone_decode, word_none);
    EXPECT_EQ(d.channel[ch].tone_encode, word_none);
    EXPECT_EQ(d.channel[ch].scan_del, 1);
  }
  for (int g = 0; g < group_max; ++g) {
    EXPECT_EQ(d.group_del[g], 1);
    EXPECT_EQ(d.group_first[g], ref_none);
  }
  EXPECT_EQ(d.key_func, (std::array<uint8_t, 6>{1, 2, 12, 10, 0, 0}));
  EXPECT_EQ(d.aux_kind, 2);
  EXPECT_EQ(d.resume_time_a, 40);
  EXPECT_EQ(d.resume_time_b, 40);
  EXPECT_EQ(d.look_back_b, 85);
  EXPECT_EQ(d.time_out_timer, 11);
  // With flags of 0 or 1, a sum of 4 means that the four are on.
  EXPECT_EQ(d.power_on_tone + d.control_tone + d.warning_tone + d.roll_over, 4);
  for (int k = 0; k < ost_max; ++k) {
    EXPECT_EQ(d.ost_decode[k], word_none);
    EXPECT_EQ(d.ost_encode[k], word_none);
  }
}

// A group has sixteen channels and both numbers count from 1. Index 17 is group 17 / 16 + 1 = 2
// and channel 17 % 16 + 1 = 2, while index 159 gives group 10 and channel 16.
TEST(Defaults, ChannelLabelsAndNamesFollowTheChannelNumber) {
  EditData d = fresh();
  EXPECT_EQ(field_text(d.channel[0].channel_label), " 1");
  EXPECT_EQ(field_text(d.channel[98].channel_label), "99");
  EXPECT_EQ(field_text(d.channel[0].channel_name), " GR 1  CH 1 ");
  EXPECT_EQ(field_text(d.channel[17].channel_name), " GR 2  CH 2 ");
  EXPECT_EQ(field_text(d.channel[159].channel_name), " GR10  CH16 ");
  EXPECT_EQ(d.channel[0].channel_label[2], 0);  // terminating zero kept for the decoder
  EXPECT_EQ(d.channel[0].channel_name[12], 0);
}

// The IF in MHz is its word divided by the steps per MHz, for example 5550 / 80 = 69.375. The
// exact comparison holds because a single division rounds to the same double as the literal;
// multiplying by a rounded step size might not. In these cases the step code is the steps per MHz
// divided by 20.
TEST(Defaults, BandDefaultsGiveExactIfFrequencies) {
  struct Case { int band; uint16_t if_word; uint8_t steps; uint8_t code; double mhz; };
  const Case cases[] = {{BAND_UHF, 5550, 80, 4, 69.375},
                        {BAND_VHF_HI, 6880, 200, 10, 34.4},
                        {BAND_VHF_LOW, 2140, 200, 10, 10.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    EditData d = fresh();
    apply_band_defaults(c.band, 1, d);
    EXPECT_EQ(d.if_word[1], c.if_word);
    EXPECT_EQ(d.steps_per_mhz[1], c.steps);
    EXPECT_EQ(d.step_code[1], c.code);
    EXPECT_EQ(d.if_mhz[1], c.mhz);
    EXPECT_EQ(d.if_word[0], 5550);  // the other radio is left alone
  }
  EditData d = fresh();
  // Neither an unknown band nor a radio index past the second may change anything, so radio 1
  // keeps its UHF values.
  apply_band_defaults(3, 0, d);
  apply_band_defaults(BAND_VHF_HI, 2, d);
  EXPECT_EQ(d.if_word[0], 5550);
  EXPECT_EQ(d.if_mhz[0], 69.375);
}

TEST(Defaults, ClearingAChannelUnsetsReferencesToIt) {
  EditData d = fresh();
  d.channel[5].rx_word = 1234;
  d.channel[5].opt_sig = 1;
  d.channel[5].scan_del = 0;
  set_field(d.channel[5].channel_name, "DEPOT");
  d.home_channel = 5;
  // Only the first priority channel points at the channel to be cleared; the second shows that
  // other references survive.
  d.priority_channel = {5, 7};
  clear_channel(5, d);
  EXPECT_FALSE(d.channel[5].programmed());
  EXPECT_EQ(d.channel[5].opt_sig, 0);
  EXPECT_EQ(d.channel[5].scan_del, 1);
  // The typed name is replaced by the default one, built from index 5 as group 1, channel 6.
  EXPECT_EQ(field_text(d.channel[5].channel_name), " GR 1  CH 6 ");
  EXPECT_EQ(d.home_channel, ref_none);
  EXPECT_EQ(d.priority_channel[0], ref_none);
  EXPECT_EQ(d.priority_channel[1], 7);
  clear_channel(160, d);  // out of range: nothing
  clear_channel(-1, d);
}

TEST(Defaults, ResetSettingsKeepsTheModelAndTakesItsExtension) {
  EditData d = fresh();
  ModelChoice c = current_model_choice(d);
  c.model_type = MODEL_FULL_160;
  c.radio_band[0] = BAND_VHF_LOW;
  apply_model_choice(c, d);
  set_field(d.embedded_message, "HELLO");
  d.key_func[4] = KF_HORN_ALERT;
  reset_settings(d);
  EXPECT_EQ(d.model_type, MODEL_FULL_160);
  // The extension follows the model and the band of radio 1, so it changes from the start-up B34
  // although the settings return to their defaults.
  EXPECT_EQ(field_text(d.file_name), "MARLO.F12");
  EXPECT_EQ(field_text(d.embedded_message), "");
  EXPECT_EQ(d.key_func[4], KF_NOT_USED);
}

// Each pair of modes selects one of twelve revert lists, and the return value is the length of
// that list. Modes 1 and 3 select list 4 with seven entries. Modes 0 and 3 share list 0 with the
// pair 0 and 0.
TEST(RevertKind, FollowsThePriorityModes) {
  struct Case { uint8_t p1, p2; int kind; int length; };
  const Case cases[] = {{0, 0, 0, 3}, {0, 3, 0, 3}, {1, 0, 1, 4},  {1, 1, 2, 5},  {1, 2, 3, 4},
                        {1, 3, 4, 7}, {2, 0, 5, 3}, {2, 1, 6, 4},  {2, 3, 7, 6},  {3, 0, 8, 6},
                        {3, 1, 9, 8}, {3, 2, 10, 6}, {3, 3, 11, 6}};
  for (const Case& c : cases) {
    // The modes are bytes and would be streamed as characters without the conversion to int.
    SCOPED_TRACE(testing::Message() << int(c.p1) << "/" << int(c.p2));
    EditData d = fresh();
    d.priority_mode = {c.p1, c.p2};
    EXPECT_EQ(update_revert_kind(d), c.length);
    EXPECT_EQ(d.revert_kind, c.kind);
  }
  EditData d = fresh();
  d.revert_kind = 9;
  d.priority_mode = {2, 2};  // no list: the kind stays
  EXPECT_EQ(update_revert_kind(d), 0);
  EXPECT_EQ(d.revert_kind, 9);
  // The lists are numbered 0 to 11, so 12 is the first number without one.
  EXPECT_EQ(revert_list_length(12), 0);
}

}  // namespace
}  // namespace marlo
