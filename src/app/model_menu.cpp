// The Model menu's dialogs, from the control head to the summary (model_menu.h).
#include "app/model_menu.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "files/data_files.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/list_box.h"
#include "ui/window.h"

namespace marlo {

namespace {

// Each dialog is drawn in its slot over the picture kept before it, so that
// Alt can take it away and show the step before.
struct StepSlots {
  // Slot the dialog is drawn in, and slot holding the picture from before it.
  int draw, kept;
};
constexpr StepSlots slots_head{30, 31};
constexpr StepSlots slots_band{32, 33};
// The radios share a drawing slot but not a kept one: radio 1's steps are still on the call stack,
// holding their pictures, while radio 2's run.
constexpr StepSlots slots_radio_band[radio_max] = {{34, 35}, {34, 46}};
constexpr StepSlots slots_range[radio_max] = {{36, 37}, {36, 47}};
constexpr StepSlots slots_scrambler[radio_max] = {{38, 39}, {38, 48}};
constexpr int slot_summary = 40;
constexpr int slot_warning = 42;

// done and leave unwind the whole chain; back makes the calling step repeat its question.
enum class Step { done, leave, back };

// The item's position is stored as head_config, so the order matters: 0 is single, 1 is dual.
ListBox head_box() {
  ListBox b{21, 3, 23, 6, attr_window, "Control Head", 6, 23, 0, {}, std::string(help_text_select), {}};
  b.items = {{"Single Control Head", 'S'}, {"Dual Control Head", 'D'}};
  return b;
}

ListBox band_config_box() {
  ListBox b{28, 7, 15, 6, attr_window, "Band", 10, 30, 0, {}, std::string(help_text_select), {}};
  b.items = {{"Single Band", 'S'}, {"Dual Band", 'D'}};
  return b;
}

ListBox radio_band_box(const ModelChoice& w, int r) {
  const int top = r == 0 ? 8 : 14;
  const char* title = w.band_config == 0 ? "Radio Band" : (r == 0 ? "Radio1 Band" : "Radio2 Band");
  ListBox b{15, top, 15, 7, attr_window, title, top + 3, 17, 0, {}, std::string(help_text_select), {}};
  b.items = {{"UHF", 'U'}, {"VHF Hi", 'H'}, {"VHF Low", 'L'}};
  return b;
}

// The row order of texts and places must match the items of radio_band_box, whose position is the
// band. Each entry's first character is its hot key, so the tenth UHF range answers to 0 and is
// stored as 9.
ListBox range_box(int band) {
  static const std::vector<std::string> texts[band_count] = {
      {"1:450 - 470", "2:470 - 490", "3:490 - 512", "4:403 - 430", "5: SP Tune", "6:450 - 470 W/N", "7:470 - 490 W/N",
       "8:490 - 512 W/N", "9:403 - 430 W/N", "0: SP Tune  W/N"},
      {"1:150 - 174", "2:136 - 156", "3: SP Tune", "4:150 - 174 W/N", "5:136 - 156 W/N", "6: SP Tune  W/N"},
      {"1:29.7 - 37", "2:35   - 43", "3:41   - 50", "4: SP Tune"},
  };
  struct Place {
    int top, width, height;
  };
  // Height is the number of ranges plus four: 10, 6 and 4 entries give 14, 10 and 8.
  static constexpr Place places[band_count] = {{9, 22, 14}, {12, 22, 10}, {12, 19, 8}};
  const Place& p = places[band];
  ListBox b{28, p.top, p.width, p.height, attr_window, band_name(band), p.top + 3, 30, 0, {},
            std::string(help_text_select), {}};
  for (const std::string& t : texts[band]) b.items.push_back({t, t[0]});
  return b;
}

Box scrambler_box() {
  return make_box(43, 9, 35, 9, attr_window,
                  {{11, 48, "Is a VOICE SCRAMBLER UNIT"}, {12, 45, "installed in this Radio(Deck) ?"}},
                  BoxButtons{15, 52, "Yes", "No", 4}, 0, help_text_select);
}

// The "Model Type" summary; with_buttons adds the Ok/Cancel line.
Box summary_box(const ModelChoice& w, bool with_buttons) {
  // With one radio and buttons, row runs from 12 to 14, the buttons go on row 15, row becomes 16
  // and the height is 16 + 2 - 5 = 13. A second radio adds two.
  constexpr int left = 26, top = 5, text_col = 29;
  // The height follows from the lines below.
  Box b = make_box(left, top, 37, 0, attr_window,
                   {{top + 1, left + (37 - 10) / 2, "Model Type"},
                    {top + 3, text_col, model_name_text(w.model_type)},
                    {top + 4, text_col, head_text(w.head_config)},
                    {top + 5, text_col, band_config_text(w.band_config)}},
                   {}, 0, help_text_select);
  int row = top + 7;
  const int radios = w.band_config == 1 ? 2 : 1;
  for (int r = 0; r < radios; ++r) {
    const char* label = radios == 1 ? "Radio Band" : (r == 0 ? "Radio1 Band" : "Radio2 Band");
    b.texts.push_back({row++, text_col, label});
    b.texts.push_back({row++, text_col + 2, band_text(w.radio_band[r], w.band_range[r])});
  }
  if (with_buttons) {
    b.buttons = ok_cancel(row + 1, left + (37 - 20) / 2);
    row += 2;
  }
  b.height = row + 2 - top;
  return b;
}

// Opens the help topic; true when the viewer was left with Esc, which asks
// for the main screen.
bool help() {
  // Without a hook key_code is still F1, so the list is simply asked again.
  if (help_hook) help_hook(help_topic_model);
  return key_code == KEY_ESC;
}

// One list dialog of the sequence: Enter or a hot key accepts into sel, Alt
// answers back, Esc leave. The list is drawn over the picture in under.
Step ask_list(KeptScreen& under, int slot, const ListBox& box, int& sel) {
  // Restoring the picture first removes whatever later steps left on the screen when the user came
  // back.
  under.back();
  for (;;) {
    switch (list_key(slot, box, sel)) {
      case ListKey::chosen: return Step::done;
      case ListKey::moved: break;
      case ListKey::other:
        if (key_code == KEY_ESC) return Step::leave;
        if (key_code == KEY_ALT) return Step::back;
        if (key_code == KEY_F1 && help()) return Step::leave;
        break;
    }
  }
}

// Declared early because radio 1's scrambler step starts radio 2's band step. The recursion ends
// there, as radio 2 fails the r == 0 test.
Step step_radio_band(ModelChoice& w, int r);

Step step_scrambler(ModelChoice& w, int r) {
  KeptScreen under(slots_scrambler[r].kept);
  for (;;) {
    under.back();
    const int yes = choice_box(slots_scrambler[r].draw, scrambler_box(), w.scrambler_fitted[r], help_topic_model);
    if (key_code == KEY_ESC) return Step::leave;
    if (key_code == KEY_ALT) {
      // Going back drops this answer in favour of the one in edit.
      w.scrambler_fitted[r] = edit.scrambler_fitted[r];
      return Step::back;
    }
    w.scrambler_fitted[r] = static_cast<uint8_t>(yes);
    if (r == 0 && w.band_config == 1) {
      const Step s = step_radio_band(w, 1);
      if (s == Step::back) continue;
      return s;
    }
    if (check_model_change(w) == 1) return Step::done;
    // A refused summary returns 0 whichever key refused it. Esc quits the chain; otherwise the
    // loop asks the scrambler question again.
    if (key_code == KEY_ESC) return Step::leave;
  }
}

Step step_range(ModelChoice& w, int r) {
  KeptScreen under(slots_range[r].kept);
  const ListBox box = range_box(w.radio_band[r]);
  for (;;) {
    // An index beyond this band's list falls back to the first range.
    int sel = w.band_range[r] < box.items.size() ? w.band_range[r] : 0;
    const Step s = ask_list(under, slots_range[r].draw, box, sel);
    if (s == Step::leave) return s;
    if (s == Step::back) {
      // Both values return to those in edit, so the band list reopens on the stored band, not the
      // one just tried.
      w.radio_band[r] = edit.radio_band[r];
      w.band_range[r] = edit.band_range[r];
      return s;
    }
    w.band_range[r] = static_cast<uint8_t>(sel);
    const Step next = step_scrambler(w, r);
    if (next != Step::back) return next;
  }
}

Step step_radio_band(ModelChoice& w, int r) {
  KeptScreen under(slots_radio_band[r].kept);
  for (;;) {
    int sel = w.radio_band[r] < band_count ? w.radio_band[r] : 0;
    const Step s = ask_list(under, slots_radio_band[r].draw, radio_band_box(w, r), sel);
    if (s != Step::done) return s;
    // The same band keeps the radio's range; another band starts at its first.
    w.band_range[r] = sel == edit.radio_band[r] ? edit.band_range[r] : 0;
    w.radio_band[r] = static_cast<uint8_t>(sel);
    const Step next = step_range(w, r);
    if (next != Step::back) return next;
  }
}

Step step_band_config(ModelChoice& w) {
  KeptScreen under(slots_band.kept);
  for (;;) {
    int sel = w.band_config;
    const Step s = ask_list(under, slots_band.draw, band_config_box(), sel);
    if (s != Step::done) return s;
    w.band_config = static_cast<uint8_t>(sel);
    const Step next = step_radio_band(w, 0);
    if (next != Step::back) return next;
  }
}

Step step_head(ModelChoice& w) {
  KeptScreen under(slots_head.kept);
  for (;;) {
    int sel = w.head_config;
    const Step s = ask_list(under, slots_head.draw, head_box(), sel);
    if (s != Step::done) return s;
    w.head_config = static_cast<uint8_t>(sel);
    Step next;
    if (w.head_config == 1) {
      w.band_config = 0;  // a dual control head set is always single band
      next = step_radio_band(w, 0);
      // Undoes the forced single band, so a later choice of a single head starts the band list
      // from the stored configuration.
      if (next == Step::back) w.band_config = edit.band_config;
    } else {
      next = step_band_config(w);
    }
    if (next != Step::back) return next;
  }
}

}  // namespace

// Compares next with edit, so it must run before the choice is applied. Band defaults are set only
// after the user has agreed.
int check_model_change(const ModelChoice& next) {
  if (model_change_keeps_data(next)) {
    if (choice_box(slot_summary, summary_box(next, true), 0, help_topic_model) != 1) return 0;
    // A second radio added to an unchanged first one gets its band's
    // defaults; so does one on a band of its own whatever radio 1 did, as a
    // radio never works with another band's step and IF.
    if (edit.band_config == 0 && next.band_config == 1 &&
        ((next.radio_band[0] == edit.radio_band[0] && next.band_range[0] == edit.band_range[0]) ||
         next.radio_band[1] != edit.radio_band[1]))
      apply_band_defaults(next.radio_band[1], 1);
    return 1;
  }
  show_box(slot_summary, summary_box(next, false));
  if (confirm_clear_all(slot_warning, help_topic_model) != 1) return 0;
  // Covers both radios, even when next uses a single band.
  for (int r = 0; r < radio_max; ++r) apply_band_defaults(next.radio_band[r], r);
  return 1;
}

void select_model(int type) {
  ModelChoice w = current_model_choice();
  w.model_type = static_cast<uint8_t>(type);
  if (step_head(w) == Step::done) apply_model_choice(w);
}

}  // namespace marlo
