// The commands that move whole channel records: channel, group, frequency
// and SX/NSX copy with their small dialogs, and channel insert and delete.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_ops.h"
#include "console/console.h"
#include "screen/screen.h"
#include "ui/field.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/window.h"

namespace marlo {

namespace {

constexpr int keep_slot = 5;     // the channel screen under a dialog
constexpr int dialog_slot = 10;
constexpr int channel_help = 2;

// ---- records -------------------------------------------------------------

// Channel `to` takes the record of channel `from`, with its 2-character label
// and its 12-character name where asked for.
void copy_record(int from, int to, bool label, bool name) {
  if (from == to) return;
  const Channel& src = edit.channel[static_cast<size_t>(from)];
  Channel& dst = edit.channel[static_cast<size_t>(to)];
  const auto old_label = dst.channel_label;
  const auto old_name = dst.channel_name;
  dst = src;
  if (!label) dst.channel_label = old_label;
  if (!name) dst.channel_name = old_name;
}

// The copies take the text that the model shows: the label on the Basic AN
// models, the name on the Full models, nothing on the others.
void copy_shown(int from, int to) {
  const int len = name_length(edit.model_type);
  copy_record(from, to, len == 2, len == 12);
}

// Insert and delete: channel `to` is reset, then takes channel `from` with
// both texts when `from` is programmed; a home or priority reference to
// `from` follows it.
void move_channel(int from, int to) {
  clear_channel(to);
  if (!edit.channel[static_cast<size_t>(from)].programmed()) return;
  copy_record(from, to, true, true);
  const auto moved = static_cast<uint8_t>(to);
  if (edit.home_channel == from) edit.home_channel = moved;
  for (auto& p : edit.priority_channel)
    if (p == from) p = moved;
}

// One past the last channel of the list that insert and delete work on: all
// channels of a Basic model, the current group of a Full model.
int list_end() {
  if (full_model()) return (edit.current_channel / group_size + 1) * group_size;
  return channel_count(edit.model_type);
}

// ---- dialogs ---------------------------------------------------------------

std::string separator(int width) { return "\xC7" + std::string(static_cast<size_t>(width - 2), '\xC4') + "\xB6"; }

// A copy dialog: its title line, a separator, an empty line, then its own
// lines, framed; values are drawn over the lines afterwards.
Box copy_dialog(int left, int width, std::string_view title, std::vector<std::string_view> lines) {
  std::vector<BoxText> texts = {{5, left + 1, std::string(title)}, {6, left, separator(width)}};
  int row = 8;
  for (std::string_view l : lines) texts.push_back({row++, left + 1, std::string(l)});
  return make_box(left, 4, width, row - 3, attr_window, std::move(texts), {}, 0, help_text_input);
}

std::string number_text(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%2d", n);
  return text;
}

void put_input(std::string_view text) {
  std::memset(input_buf, 0, sizeof input_buf);
  std::memcpy(input_buf, text.data(), std::min(text.size(), sizeof input_buf - 1));
}

// One input of a dialog, pre-filled with its default, until Enter: any other
// key that ends the input starts it again with the default, F1 opens the
// help first. False when the dialog is left: Esc, Alt, or the help viewer
// left for the main screen. The text stays in input_buf.
bool dialog_input(int col, int row, int width, int type, std::string_view def) {
  for (;;) {
    put_input(def);
    edit_field(col, row, attr_window, width, type);
    if (key_code == KEY_ENTER) return true;
    if (key_code == KEY_ESC || key_code == KEY_ALT) return false;
    if (key_code == KEY_F1 && help_hook) {
      help_hook(channel_help);
      if (key_code == KEY_ESC) return false;
    }
  }
}

// A number 1..last typed into a two-digit input; out of range beeps twice
// and asks again. -1 when the dialog is left.
int dialog_number(int col, int row, int def, int last) {
  for (;;) {
    if (!dialog_input(col, row, 2, field_whole, number_text(def))) return -1;
    const long n = std::strtol(input_buf, nullptr, 10);
    if (n >= 1 && n <= last) return static_cast<int>(n);
    beep(2);
  }
}

// Runs a dialog over the kept channel screen and puts the screen back
// however it ends.
template <class Run>
auto with_dialog(const Box& box, Run run) {
  KeptScreen under(keep_slot);
  show_box(dialog_slot, box);
  const auto result = run();
  under.back();
  return result;
}

}  // namespace

int channel_copy() {
  const int from = edit.current_channel;
  Box box = copy_dialog(55, 21, "   Channel Copy    ", {" CH    -> CH[    ] "});
  box.texts.push_back({8, 60, number_text(from + 1)});
  return with_dialog(box, [&] {
    const int to = dialog_number(70, 8, from + 1, channel_count(edit.model_type));
    if (to < 0) return 0;
    copy_shown(from, to - 1);
    update_channel_bookkeeping();
    return 1;
  });
}

int channel_copy_full() {
  const int from = edit.current_channel;
  const int group = from / group_size + 1, index = from % group_size + 1;
  Box box = copy_dialog(40, 36, "          Channel  Copy           ", {" GR    CH    -> GR[    ] CH[    ] "});
  box.texts.push_back({8, 45, number_text(group)});
  box.texts.push_back({8, 51, number_text(index)});
  box.texts.push_back({8, 70, number_text(index)});
  return with_dialog(box, [&] {
    const int to_group = dialog_number(61, 8, group, channel_count(edit.model_type) / group_size);
    if (to_group < 0) return 0;
    const int to_index = dialog_number(70, 8, index, group_size);
    if (to_index < 0) return 0;
    copy_shown(from, (to_group - 1) * group_size + to_index - 1);
    update_channel_bookkeeping();
    return 1;
  });
}

int group_copy() {
  if (!full_model()) return 0;
  const int from = edit.current_channel / group_size;
  Box box = copy_dialog(55, 21, "    Group Copy     ", {" GR    -> GR[    ] "});
  box.texts.push_back({8, 60, number_text(from + 1)});
  return with_dialog(box, [&] {
    const int to = dialog_number(70, 8, from + 1, channel_count(edit.model_type) / group_size) - 1;
    if (to < 0) return 0;
    for (int i = 0; i < group_size; ++i) copy_record(from * group_size + i, to * group_size + i, false, true);
    edit.group_del[static_cast<size_t>(to)] = edit.group_del[static_cast<size_t>(from)];
    edit.group_first[static_cast<size_t>(to)] = edit.group_first[static_cast<size_t>(from)];
    update_channel_bookkeeping();
    return 1;
  });
}

void freq_copy() {
  const std::string rx = freq_text(edit.current_channel, FreqSide::receive);
  Box box = copy_dialog(49, 30, "       Frequency Copy       ",
                        {"   Receive  ->  Transmit    ", "            ->[           ] "});
  box.texts.push_back({9, 52, rx});
  with_dialog(box, [&] {
    if (dialog_input(66, 9, 9, field_decimal, rx)) store_tx();
    return 0;
  });
}

void tone_copy() {
  const std::string decode = tone_text(edit.channel[edit.current_channel % channel_max], ToneSide::decode);
  Box box = copy_dialog(49, 30, "        SX/NSX Copy         ",
                        {"    Decode  ->   Encode     ", "            ->  [       ]   "});
  box.texts.push_back({9, 55, decode});
  with_dialog(box, [&] {
    if (dialog_input(68, 9, 5, field_tone, decode)) store_tone(ToneSide::encode);
    return 0;
  });
}

void channel_insert() {
  const int cur = edit.current_channel, end = list_end();
  if (cur >= end) return;
  if (edit.channel[static_cast<size_t>(end - 1)].programmed()) {
    beep(2);  // the list is full
    return;
  }
  for (int i = end - 1; i > cur; --i) move_channel(i - 1, i);
  clear_channel(cur);
  update_channel_bookkeeping();
}

void channel_delete() {
  const int cur = edit.current_channel, end = list_end();
  if (cur >= end) return;
  for (int i = cur; i < end - 1; ++i) move_channel(i + 1, i);
  clear_channel(end - 1);
  // After the last reset, so that a group whose last channel went is Del at once.
  update_channel_bookkeeping();
}

}  // namespace marlo
