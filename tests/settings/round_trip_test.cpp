// Whatever keys reach the settings editors, the edit data they leave is data
// the memory image holds exactly: encoding then decoding gives it back, and
// the ties between the settings hold after every key.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/screen/headless.h"
#include "radio/radio.h"
#include "radio/settings_text.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "ui/window.h"

namespace marlo {
namespace {

using Key = std::function<void(Headless&)>;

// The pool is built once, on the first call. A key is drawn by a uniform index into it, so how
// often an entry occurs is its weight: of the 44 entries three are Enter, while Esc and Alt have
// one each.
const std::vector<Key>& key_pool() {
  static const std::vector<Key> pool = [] {
    std::vector<Key> v = {
        [](Headless& h) { h.up(); },        [](Headless& h) { h.down(); },     [](Headless& h) { h.left(); },
        [](Headless& h) { h.right(); },     [](Headless& h) { h.enter(); },    [](Headless& h) { h.fkey(2); },
        [](Headless& h) { h.shift_fkey(2); }, [](Headless& h) { h.fkey(10); }, [](Headless& h) { h.fkey(7); },
        [](Headless& h) { h.fkey(8); },     [](Headless& h) { h.pgup(); },     [](Headless& h) { h.pgdn(); },
        [](Headless& h) { h.home(); },      [](Headless& h) { h.end(); },      [](Headless& h) { h.fkey(1); },
        [](Headless& h) { h.ctrl_fkey(10); }, [](Headless& h) { h.del(); },
    };
    // Leaving is rarer than the rest, so that the editors get deep.
    for (int i = 0; i < 2; ++i) v.push_back([](Headless& h) { h.enter(); });
    v.push_back([](Headless& h) { h.esc(); });
    v.push_back([](Headless& h) { h.alt_tap(); });
    // Each lambda owns its text as a std::string, which h.type can use long after this loop has
    // ended.
    for (const char* t : {"0", "1", "2", "3", "5", "7", "9", ".", " ", "Y", "N", "O", "C", "D", "I", "E", "A", "X",
                          "T", "Q", "M", "S", "\b"})
      v.push_back([s = std::string(t)](Headless& h) { h.type(s); });
    return v;
  }();
  return pool;
}

// The settings fields, compared one by one so that a failure names the field.
void expect_same_settings(const EditData& a, const EditData& b) {
// EXPECT lets the comparison go on, so one failing step lists all the fields that differ.
#define SAME(f) EXPECT_EQ(a.f, b.f) << #f
  SAME(key_func);
  SAME(opt_kind);
  SAME(aux_kind);
  SAME(resume_time_a);
  SAME(resume_time_b);
  SAME(off_hook_scan);
  SAME(priority_mode);
  SAME(group_scan);
  SAME(look_back_a);
  SAME(look_back_b);
  SAME(revert_kind);
  SAME(revert_choice);
  SAME(time_out_timer);
  SAME(busy_channel_lockout);
  SAME(off_hook_decode);
  SAME(power_on_tone);
  SAME(control_tone);
  SAME(warning_tone);
  SAME(roll_over);
  SAME(priority_temp_delete);
  SAME(scramble_code_selectable);
  SAME(tx_audio_monitor);
  SAME(ost_decode);
  SAME(ost_encode);
#undef SAME
}

// The ties the editors keep, and every tone a text that reads back as itself.
void expect_settings_sound(const EditData& d) {
  EXPECT_NE(d.opt_kind, d.aux_kind);
  EXPECT_LT(d.opt_kind, 3);
  EXPECT_LT(d.aux_kind, 3);
  for (uint8_t f : d.key_func) EXPECT_LT(f, key_func_count);
  // Resume times count in steps of 0.02 s: 115 is 2.3 s, and the top value 250 is 5.0 s.
  EXPECT_LE(d.resume_time_a, 250);
  EXPECT_LE(d.resume_time_b, 250);
  EXPECT_LE(d.time_out_timer, 15);
  // Mode 0 is None: Priority 2 cannot be set without Priority 1.
  if (d.priority_mode[0] == 0) {
    EXPECT_EQ(d.priority_mode[1], 0);
  }
  // Mode 2 is Selected CH, which only one of the two priorities may hold.
  EXPECT_FALSE(d.priority_mode[0] == 2 && d.priority_mode[1] == 2);
  // The revert kind follows from the priority modes. Working it out again on a copy must give the
  // stored kind, or an editor changed a mode without updating it. The returned n is the bound for
  // the choice kept under that kind.
  EditData copy = d;
  const int n = update_revert_kind(copy);
  EXPECT_EQ(copy.revert_kind, d.revert_kind);
  EXPECT_LT(d.revert_choice[d.revert_kind], n);
  for (uint8_t flag : {d.off_hook_scan, d.group_scan, d.busy_channel_lockout, d.off_hook_decode, d.power_on_tone,
                       d.control_tone, d.warning_tone, d.roll_over, d.priority_temp_delete, d.scramble_code_selectable,
                       d.tx_audio_monitor})
    EXPECT_LE(flag, 1);
  for (int k = 0; k < ost_max; ++k)
    for (uint16_t w : {d.ost_decode[k], d.ost_encode[k]}) {
      if (w == word_none) continue;
      const std::string text = tone_text(w);
      // ASSERT leaves only this function; the key loop notices the failure through HasFailure.
      ASSERT_FALSE(text.empty()) << std::hex << w;
      EXPECT_EQ(read_tone_text(text).word, w) << text;
    }
}

class RoundTripTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    console_reset();
    screen_reset();
    key_mods_on = 1;
    help_hook = nullptr;
    load_radio_defaults();
  }
  void TearDown() override {
    // The editor loop given to h.run has no end of its own, so it is stopped before the console
    // and screen state it uses is reset.
    h.stop();
    console_reset();
    screen_reset();
  }
  Headless h;
};

TEST_P(RoundTripTest, RandomKeysLeaveDataTheImageHoldsExactly) {
  const int type = GetParam();
  ModelChoice c = current_model_choice();
  // The bits of the type spread the other choices over the models: type 1 gives head 1 without
  // scrambler, type 2 head 0 with one, type 3 both.
  c.model_type = static_cast<uint8_t>(type);
  c.head_config = static_cast<uint8_t>(type % 2);
  c.scrambler_fitted[0] = static_cast<uint8_t>(type / 2 % 2);
  apply_model_choice(c);
  // Keys able to open every part: Scan, an OPT and an AUX key.
  edit.key_func[1] = KF_SCAN;

  // Leaving one editor with Esc or Alt opens the next, so the program never finishes and every key
  // finds an editor waiting.
  h.run([] {
    void (*const editors[3])() = {key_selection_editor, scan_information_editor, feature_option_editor};
    for (int i = 0;; i = (i + 1) % 3) editors[i]();
  });
  // The seed is fixed for each model, so a failing step comes up again when the test is rerun.
  std::mt19937 rng(1234u + static_cast<unsigned>(type));
  const std::vector<Key>& pool = key_pool();
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  // What the keys reached, so that a driver that never gets deep fails.
  std::set<int> revert_kinds, time_outs, key_funcs, kinds;
  int tones = 0;
  for (int step = 0; step < 3000; ++step) {
    pool[pick(rng)](h);
    ASSERT_FALSE(h.finished());
    const EditData now = edit;
    MemImage img{};
    encode_image(now, img);
    // Since back starts as a copy, a difference can only come from a field decode_image writes.
    EditData back = now;
    decode_image(img, back);
    SCOPED_TRACE("step " + std::to_string(step));
    expect_same_settings(now, back);
    expect_settings_sound(now);
    // Stops at the first bad step, as the same data would otherwise fail again after each later
    // key.
    if (::testing::Test::HasFailure()) return;
    revert_kinds.insert(now.revert_kind);
    time_outs.insert(now.time_out_timer);
    for (uint8_t f : now.key_func) key_funcs.insert(f);
    // One number for each pair of kinds: OPT 1 with AUX 2 gives 5.
    kinds.insert(now.opt_kind * 3 + now.aux_kind);
    // Adds one for each slot with a decode or encode tone, counted anew after every key; the sum
    // is only recorded, not checked.
    for (int k = 0; k < ost_max; ++k) tones += now.ost_decode[k] != word_none || now.ost_encode[k] != word_none;
  }
  EXPECT_GE(revert_kinds.size(), 3u);
  EXPECT_GE(time_outs.size(), 5u);
  EXPECT_GE(key_funcs.size(), 10u);
  EXPECT_GE(kinds.size(), 2u);
  RecordProperty("tone_cells_set", tones);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, RoundTripTest, ::testing::Range(0, static_cast<int>(model_type_count)));

}  // namespace
}  // namespace marlo
