// Model types, bands and ranges: the model code, the range check and the
// rule that decides whether a change of model keeps the data.
#include <gtest/gtest.h>

#include <string>

#include "radio/radio.h"

namespace marlo {
namespace {

// Defaults go in before the choice, so apply_model_choice works on a filled record. The tests take
// the returned copy and change single fields of it when they need a state that no choice produces.
EditData set_of(ModelChoice c) {
  EditData d;
  load_radio_defaults(d);
  apply_model_choice(c, d);
  return d;
}

// Bands and ranges come in pairs, radio 1 first. A bands value of 0 means one band in use and 1
// means two. The defaults leave radio 2 at band 0, range 0, which is UHF and not an empty mark, so
// only band_config tells whether radio 2 counts.
ModelChoice choice(int type, int head, int bands, int band1, int range1, int band2 = 0, int range2 = 0) {
  ModelChoice c;
  c.model_type = static_cast<uint8_t>(type);
  c.head_config = static_cast<uint8_t>(head);
  c.band_config = static_cast<uint8_t>(bands);
  c.radio_band = {static_cast<uint8_t>(band1), static_cast<uint8_t>(band2)};
  c.band_range = {static_cast<uint8_t>(range1), static_cast<uint8_t>(range2)};
  return c;
}

TEST(ModelCode, IdentificationOfAFull160DualBandSet) {
  EditData d = set_of(choice(MODEL_FULL_160, 0, 1, BAND_UHF, 5, BAND_VHF_HI, 0));
  EXPECT_EQ(band_text(BAND_UHF, 5), std::string("UHF    :450 - 470 W/N"));
  EXPECT_EQ(d.config_code, 2);
  // The fourth byte follows config_code: 0x32 is the character '2' here, and a config_code of 1
  // gives '1'. The seventh byte is the digit of radio 1's band, '4' for UHF, which also opens the
  // model code text.
  EXPECT_EQ(d.model_id, (std::array<uint8_t, 8>{0x32, 0x50, 0x65, 0x32, '2', '5', '4', 'M'}));
  EXPECT_EQ(field_text(d.model_code), "452SD160F ");
  EXPECT_EQ(field_text(d.file_name), "MARLO.F14");
}

TEST(ModelCode, CodeTextAndRadioCodeFollowRadioOnesBand) {
  // The fourth and fifth letters of the code are S or D, first for the control head and then for
  // the bands. The third case has VHF Low in radio 1 and UHF in radio 2 and still gives 252 and
  // '2', so radio 2 adds only the D.
  struct Case { ModelChoice c; const char* code; char digit; };
  const Case cases[] = {
      {choice(MODEL_BASIC_32, 0, 0, BAND_UHF, 0), "452SS32B  ", '4'},
      {choice(MODEL_BASIC_99_AN, 1, 0, BAND_VHF_HI, 3), "352DS99B/A", '3'},
      {choice(MODEL_FULL_32, 0, 1, BAND_VHF_LOW, 1, BAND_UHF, 2), "252SD32F  ", '2'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    EditData d = set_of(k.c);
    EXPECT_EQ(field_text(d.model_code), k.code);
    EXPECT_EQ(d.model_id[6], k.digit);
  }
}

TEST(ModelCode, ExtensionByModelAndRadioOneBand) {
  // Rows are model types 0 to 5, columns are bands 0 to 2 (UHF, VHF Hi, VHF Low). The last digit
  // is the band digit of the model code, 4, 3 or 2.
  const char* want[6][3] = {{".B34", ".B33", ".B32"}, {".B94", ".B93", ".B92"}, {".A34", ".A33", ".A32"},
                            {".A94", ".A93", ".A92"}, {".F34", ".F33", ".F32"}, {".F14", ".F13", ".F12"}};
  for (int t = 0; t < 6; ++t)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(std::string(model_extension(t, b)), want[t][b]) << t << "," << b;
  // A type or band outside the table gives an empty string, so the result can always go into a
  // std::string.
  EXPECT_EQ(std::string(model_extension(6, 0)), "");
  EXPECT_EQ(std::string(model_extension(0, 255)), "");
}

TEST(ModelCode, FileKeepsItsBaseAndTakesTheNewExtension) {
  EditData d = set_of(choice(MODEL_BASIC_32, 0, 0, BAND_UHF, 0));
  set_field(d.file_name, "TEST.B34");
  apply_model_choice(choice(MODEL_FULL_32, 0, 0, BAND_UHF, 0), d);
  EXPECT_EQ(field_text(d.file_name), "TEST.F34");
  set_field(d.file_name, "ABCDEFGHIJ");  // a base longer than 8 is cut
  // Called without a new choice, this takes the extension from the model already held in d, Full
  // 32ch on UHF. The ten letters hold no dot, so the first eight stay and .F34 follows, twelve
  // characters in all.
  build_model_code(d);
  EXPECT_EQ(field_text(d.file_name), "ABCDEFGH.F34");
}

TEST(ModelTables, CountsAndSizesByType) {
  const int channels[] = {32, 99, 32, 99, 32, 160, 0, 0};
  const int keys[] = {4, 4, 4, 4, 6, 6, 0, 0};
  const int names[] = {0, 0, 2, 2, 12, 12, 0, 0};
  const int sizes[] = {512, 2048, 1024, 2560, 1024, 4096, 0, 0};
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(channel_count(t), channels[t]);
    EXPECT_EQ(key_count(t), keys[t]);
    EXPECT_EQ(name_length(t), names[t]);
    EXPECT_EQ(image_used_size(t), sizes[t]);
  }
  // Types 6 and 7 have texts although their counts and sizes above are zero, so a name does not
  // prove that a type has channels.
  EXPECT_EQ(std::string(model_name_text(7)), "Small 160ch   ");
  EXPECT_EQ(std::string(model_code_suffix(6)), "32S  ");
  EXPECT_EQ(channel_count(200), 0);
}

TEST(BandText, OutOfRangeValuesShowTheLastTextOrNothing) {
  EXPECT_EQ(std::string(band_text(BAND_VHF_HI, 2)), "VHF Hi : SP Tune     ");
  EXPECT_EQ(std::string(band_text(BAND_VHF_HI, 9)), "VHF Hi :SP Tune W/N  ");
  EXPECT_EQ(std::string(band_text(BAND_VHF_LOW, 0)), "VHF Low:29.7 - 37   ");
  EXPECT_EQ(std::string(band_text(BAND_VHF_LOW, 15)), "VHF Low:SP Tune     ");
  // UHF differs from the VHF bands here: a range past its last one, 9, gives an empty text instead
  // of repeating the last.
  EXPECT_EQ(std::string(band_text(BAND_UHF, 10)), "");
  EXPECT_EQ(std::string(band_text(255, 0)), "");
}

TEST(CheckFrequency, LimitsAndSplitIndication) {
  // The result is 0 for a refused frequency, otherwise 1 for UHF, 2 for VHF Hi and 3 for VHF Low.
  // Limits are inclusive and have no tolerance: 470.0 passes, 470.00001 does not. Split is not a
  // plain "below the limit" test: in VHF Low range 1, 37.0 gives 0, 37.02 gives 1 and 41.0 gives 0
  // again.
  struct Case { int band, range; double mhz; int result; int split; };
  const Case cases[] = {
      {BAND_VHF_HI, 0, 162.0, 2, 0},   {BAND_VHF_HI, 0, 161.995, 2, 1}, {BAND_VHF_HI, 0, 150.0, 2, 1},
      {BAND_VHF_HI, 0, 174.0, 2, 0},   {BAND_VHF_HI, 0, 174.001, 0, 0}, {BAND_VHF_HI, 1, 145.99, 2, 1},
      {BAND_VHF_LOW, 1, 37.0, 3, 0},   {BAND_VHF_LOW, 1, 37.02, 3, 1},  {BAND_VHF_LOW, 1, 41.0, 3, 0},
      {BAND_VHF_LOW, 2, 43.0, 3, 0},   {BAND_VHF_LOW, 2, 47.99, 3, 1},  {BAND_VHF_LOW, 0, 34.99, 3, 1},
      {BAND_VHF_LOW, 0, 29.7, 3, 1},   {BAND_VHF_LOW, 0, 29.69, 0, 0},  {BAND_VHF_LOW, 3, 29.0, 3, 0},
      {BAND_UHF, 0, 450.0, 1, 0},      {BAND_UHF, 0, 470.0, 1, 0},      {BAND_UHF, 0, 470.00001, 0, 0},
      {BAND_UHF, 3, 403.0, 1, 0},      {BAND_UHF, 3, 402.999, 0, 0},
      {BAND_UHF, 12, 460.0, 0, 0},     {255, 0, 460.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band << "/" << c.range << " " << c.mhz);
    EditData d = set_of(choice(MODEL_BASIC_32, 0, 0, 0, 0));
    // Band and range are written straight into the record, so values such as 255 and 12 reach
    // check_frequency just as they stand in the table.
    d.radio_band[0] = static_cast<uint8_t>(c.band);
    d.band_range[0] = static_cast<uint8_t>(c.range);
    const FreqCheck f = check_frequency(c.mhz, 0, d);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.split, c.split);
  }
}

TEST(CheckFrequency, FiveTwentyOnlyOnTheSpTuneRanges) {
  for (int range = 0; range < 10; ++range) {
    EditData d = set_of(choice(MODEL_BASIC_32, 0, 0, BAND_UHF, range));
    // Ranges 4 and 9 are the two UHF SP Tune ranges; the other eight must refuse 520.
    EXPECT_EQ(check_frequency(520.0, 0, d).result, (range == 4 || range == 9) ? 1 : 0) << range;
  }
}

TEST(CheckFrequency, ReceiveFrequencyGoesToTheFirstRadioThatTakesIt) {
  EditData d = set_of(choice(MODEL_BASIC_32, 0, 1, BAND_UHF, 0, BAND_VHF_HI, 0));
  // The radio is an index, so 1 means radio 2. Radio 1 on UHF refuses 155.0 and the VHF Hi range
  // of radio 2 takes it; -1 means that no radio in use does.
  EXPECT_EQ(check_rx_radio(155.0, d).radio, 1);
  EXPECT_EQ(check_rx_radio(155.0, d).result, 2);
  EXPECT_EQ(check_rx_radio(460.0, d).radio, 0);
  EXPECT_EQ(check_rx_radio(300.0, d).radio, -1);
  d.band_config = 0;  // single band: radio 2 is not asked
  EXPECT_EQ(check_rx_radio(155.0, d).radio, -1);
}

TEST(ModelChange, CompatibilityRule) {
  // Data is kept when each radio in use keeps its band and either keeps its range or moves to a
  // fitting SP Tune range. On UHF, ranges 0 to 3 fit 4 and the W/N ranges from 5 fit 9, with no
  // crossing. VHF Hi is looser one way: W/N range 4 may go to 2, but 0 may not go to 5. Leaving SP
  // Tune loses the data. Going from dual to single also loses it, even with radio 1 unchanged,
  // while single to dual keeps it.
  struct Case { const char* what; ModelChoice from, to; bool keeps; };
  const Case cases[] = {
      {"UHF 0 -> SP Tune 4", choice(0, 0, 0, 0, 0), choice(0, 0, 0, 0, 4), true},
      {"UHF 4 -> 0", choice(0, 0, 0, 0, 4), choice(0, 0, 0, 0, 0), false},
      {"UHF 0 -> 5", choice(0, 0, 0, 0, 0), choice(0, 0, 0, 0, 5), false},
      {"UHF 5 -> 0", choice(0, 0, 0, 0, 5), choice(0, 0, 0, 0, 0), false},
      {"UHF 7 -> SP Tune W/N 9", choice(0, 0, 0, 0, 7), choice(0, 0, 0, 0, 9), true},
      {"UHF 3 -> 9", choice(0, 0, 0, 0, 3), choice(0, 0, 0, 0, 9), false},
      {"UHF 6 -> 4", choice(0, 0, 0, 0, 6), choice(0, 0, 0, 0, 4), false},
      {"VHF Hi 4 -> SP Tune 2", choice(0, 0, 0, 1, 4), choice(0, 0, 0, 1, 2), true},
      {"VHF Hi 3 -> 5", choice(0, 0, 0, 1, 3), choice(0, 0, 0, 1, 5), true},
      {"VHF Hi 0 -> 5", choice(0, 0, 0, 1, 0), choice(0, 0, 0, 1, 5), false},
      {"VHF Hi 2 -> 0", choice(0, 0, 0, 1, 2), choice(0, 0, 0, 1, 0), false},
      {"VHF Low 1 -> SP Tune 3", choice(0, 0, 0, 2, 1), choice(0, 0, 0, 2, 3), true},
      {"VHF Low 3 -> 1", choice(0, 0, 0, 2, 3), choice(0, 0, 0, 2, 1), false},
      {"band change", choice(0, 0, 0, 0, 0), choice(0, 0, 0, 1, 0), false},
      {"model type only", choice(5, 0, 0, 0, 0), choice(0, 0, 0, 0, 0), true},
      {"control head only", choice(0, 0, 0, 0, 0), choice(0, 1, 0, 0, 0), true},
      {"single -> dual, radio 1 same", choice(0, 0, 0, 0, 0), choice(0, 0, 1, 0, 0, 2, 3), true},
      {"dual -> single, radio 1 same", choice(0, 0, 1, 0, 0, 1, 0), choice(0, 0, 0, 0, 0, 1, 0), false},
      {"dual, radio 2 range changes", choice(0, 0, 1, 0, 0, 1, 0), choice(0, 0, 1, 0, 0, 1, 1), false},
      {"dual, radio 2 to SP Tune", choice(0, 0, 1, 0, 0, 1, 0), choice(0, 0, 1, 0, 0, 1, 2), true},
      {"single, radio 2 fields differ", choice(0, 0, 0, 0, 0, 0, 0), choice(0, 0, 0, 0, 0, 2, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new choice is the first argument and the present set the second. The rule is one-way, so
    // swapping them would turn around cases such as UHF 0 to 4.
    EXPECT_EQ(model_change_keeps_data(c.to, set_of(c.from)), c.keeps);
  }
}

// A key keeps its function while the key editor still offers it for the new
// model: Intercom needs a dual head, Alphanumeric a model with names.
TEST(ModelChange, KeysTheNewModelLacksBecomeNotUsed) {
  // In the key lists 7 is Intercom, 6 Talk Around, 8 Alphanumeric, 1 Monitor and 0 not used. The
  // Basic models have four keys, yet the last two entries stay 6 and 1: functions are dropped by
  // what the model offers, not by its key count.
  struct Case {
    const char* what;
    int type, head;
    std::array<uint8_t, 6> keys;
  } cases[] = {
      {"Full 32ch, dual head: all stay", MODEL_FULL_32, 1, {7, 6, 8, 7, 6, 1}},
      {"Basic 32ch AN, dual head: all stay", MODEL_BASIC_32_AN, 1, {7, 6, 8, 7, 6, 1}},
      {"Basic 32ch, dual head: Alphanumeric goes", MODEL_BASIC_32, 1, {7, 6, 0, 7, 6, 1}},
      {"Basic 99ch, dual head: Alphanumeric goes", MODEL_BASIC_99, 1, {7, 6, 0, 7, 6, 1}},
      {"Full 160ch, single head: Intercom goes", MODEL_FULL_160, 0, {0, 6, 8, 0, 6, 1}},
      {"Basic 99ch, single head: both go", MODEL_BASIC_99, 0, {0, 6, 0, 0, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start is a dual head model with names, which offers both functions, so a key that turns
    // to 0 was cleared by the second choice.
    EditData d = set_of(choice(MODEL_FULL_160, 1, 0, 0, 0));
    d.key_func = {KF_INTERCOM, KF_TALK_AROUND, KF_ALPHANUMERIC, KF_INTERCOM, KF_TALK_AROUND, KF_MONITOR};
    apply_model_choice(choice(c.type, c.head, 0, 0, 0), d);
    EXPECT_EQ(d.key_func, c.keys);
  }
}

TEST(ModelChange, DualHeadGivesLettersDs) {
  EditData d = set_of(choice(MODEL_BASIC_32, 1, 0, BAND_UHF, 0));
  EXPECT_EQ(d.config_code, 1);
  // The two letters follow the three-digit band part, hence offset 3.
  EXPECT_EQ(field_text(d.model_code).substr(3, 2), "DS");
  EXPECT_EQ(d.model_id[3], '1');
}

TEST(WideNarrow, ColumnShownForAWideNarrowRangeInUse) {
  EXPECT_TRUE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_UHF, 5))));
  EXPECT_FALSE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_UHF, 4))));
  EXPECT_TRUE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_VHF_HI, 3))));
  // Radio 2 holds a W/N range here, but with a single band it is ignored; the next line changes
  // only the band setting and the column appears.
  EXPECT_FALSE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_UHF, 0, BAND_VHF_HI, 3))));
  EXPECT_TRUE(wide_narrow_shown(set_of(choice(0, 0, 1, BAND_UHF, 0, BAND_VHF_HI, 3))));
  EXPECT_FALSE(wide_narrow_shown(set_of(choice(0, 0, 1, BAND_VHF_LOW, 3, BAND_VHF_HI, 2))));
  // Ranges beyond the list, as a decoded image may hold them.
  EXPECT_TRUE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_VHF_HI, 9))));
  // An unlisted UHF range still counts as W/N here, although check_frequency refuses every
  // frequency tested on range 12. VHF Low has no W/N range, so a high number there changes
  // nothing, and neither does an unknown band.
  EXPECT_TRUE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_UHF, 12))));
  EXPECT_FALSE(wide_narrow_shown(set_of(choice(0, 0, 0, BAND_VHF_LOW, 7))));
  EXPECT_FALSE(wide_narrow_shown(set_of(choice(0, 0, 0, 255, 9))));
}

}  // namespace
}  // namespace marlo
