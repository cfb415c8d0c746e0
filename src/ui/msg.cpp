// The program's fixed message windows and the progress window (msg.h).
#include "ui/msg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace marlo {

namespace {

// The 40-column error box at (20, 8), seven rows, with one line of text.
Box error_box(int title_col, int text_col, std::string text, int beeps) {
  // Builds the fixed message windows as Box records and puts them on the screen. The msg_*_box
  // functions place their texts at absolute screen positions, and their msg_* partners pass the
  // record to show_box with msg_slot or to draw_box with the caller's slot. One-line errors go
  // through line_error, which also waits for a key. The progress window works in two stages:
  // progress_open draws it into a slot, and progress_update later writes straight onto the visible
  // screen, so the caller must have shown the slot before the first update.
  return make_box(20, 8, 40, 7, attr_msg_red, {{10, title_col, "ERROR !"}, {12, text_col, std::move(text)}}, {}, beeps);
}

// "ERROR !" with an 80-column line: lead spaces, the text, spaces to the end.
void line_error(int lead, std::string_view text) {
  // lead centres the text by hand: the 51-character receive frequency error with lead 14 ends
  // after 65 cells, and the resize adds the other 15.
  std::string line(static_cast<size_t>(lead), ' ');
  line += text;
  line.resize(screen_cols, ' ');
  save_scr(msg_slot);
  color_dsp(msg_slot, 0, screen_rows - 1, attr_msg_red, line);
  // The line must be loaded before the wait, or the user would be asked for a key without seeing
  // why. Nothing is put back after the key.
  load_scr(msg_slot);
  wait_key();
}

// The text on at most max_lines lines of at most width characters, broken
// at blanks (a word longer than a line is broken where the line ends). Text
// beyond the last line is left out and the last line ends in "...".
std::vector<std::string> wrap_text(std::string_view text, size_t width, size_t max_lines) {
  std::vector<std::string> lines;
  // For a text of blanks alone the search returns npos; the min turns that into the text's size,
  // as remove_prefix must not go past the end. The text is then empty and the loop ends.
  auto skip_blanks = [&text] { text.remove_prefix(std::min(text.find_first_not_of(' '), text.size())); };
  skip_blanks();
  while (!text.empty() && lines.size() < max_lines) {
    size_t cut = text.size();
    if (cut > width) {
      // One character more than width is examined, so a word that ends exactly at the limit stays
      // whole: with width 36, a blank at index 36 gives a cut of 36.
      const size_t blank = text.substr(0, width + 1).find_last_of(' ');
      // The cut is never 0 for a positive width, so each pass shortens the text and the loop ends.
      cut = blank != std::string_view::npos && blank > 0 ? blank : width;
    }
    std::string line(text.substr(0, cut));
    // A run of several blanks before the break leaves some at the line's end. They are dropped so
    // that a caller can centre the line by its size.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    text.remove_prefix(cut);
    skip_blanks();
  }
  // Text is left over only when max_lines stopped the loop. The second test covers max_lines 0,
  // where there is no last line to mark.
  if (!text.empty() && !lines.empty()) {
    std::string& last = lines.back();
    // Makes room for the three dots, so width must be at least 3 or the unsigned subtraction
    // wraps. With width 36, a last line of 35 is cut to 33 and ends at 36; one of 20 keeps its
    // text and grows to 23.
    last.resize(std::min(last.size(), width - 3));
    last.erase(last.find_last_not_of(' ') + 1);
    last += "...";
  }
  return lines;
}

}  // namespace

// The columns are worked out by hand, so a changed text needs a new one: these 28 characters from
// column 26 leave six cells on either side of the box, which spans columns 20 to 59.
Box msg_file_not_found_box() { return error_box(36, 26, "File not found. Hit any key.", 2); }
Box msg_disk_full_box() { return error_box(37, 29, "Disk full. Hit any key.", 2); }
Box msg_input_drive_box() { return error_box(36, 25, "Input Drive Name. Hit any key.", 2); }

Box msg_path_not_found_box() {
  // The path shows between the brackets (path fields take 28 characters);
  // a longer text is cut before the closing bracket, never let out of the box.
  std::string path(input_buf, static_cast<size_t>(std::min(input_length(), 29)));
  // The path starts at column 26 and the closing bracket stands at 55, so 29 characters just fit.
  // The path is listed after the bracket line because both lie on row 14, and the blanks drawn
  // second would cover it.
  return make_box(20, 8, 40, 9, attr_msg_red,
                  {{10, 36, "ERROR !"},
                   {12, 28, "Drive or Path not found."},
                   {13, 34, "Hit any key."},
                   {14, 24, "[" + std::string(30, ' ') + "]"},
                   {14, 26, path}},
                  {}, 2);
}

Box msg_disk_error_box(int flag) {
  return flag == 1 ? error_box(36, 26, "Write Protect. Hit any key.", 0)
                   : error_box(36, 25, "Disk not insert. Hit any key.", 0);
}

Box msg_printer_not_ready_box() {
  return make_box(20, 8, 40, 9, attr_msg_red, {{10, 36, "ERROR !"}, {12, 22, "Printer not ready. Retry or Cancel ?"}},
                  retry_cancel(14, 28));
}

Box msg_no_key_box(int which) {
  // Any which other than 0 gets the voice scrambler text.
  return make_box(16, 8, 49, 12, attr_msg_yel,
                  {{10, 35, "WARNING !"},
                   which == 0 ? BoxText{12, 30, "There is no SCAN KEY"} : BoxText{12, 24, "There is no VOICE SCRAMBLER KEY"},
                   {13, 30, "on the Control Head."},
                   {15, 33, "Are you sure ?"}},
                  ok_cancel(17, 30));
}

Box msg_opt_key_unassigned_box() {
  return make_box(16, 8, 53, 12, attr_msg_yel,
                  {{10, 38, "WARNING !"},
                   {12, 18, "OPT(OPERATOR SELECTABLE TONE)key is not assigned."},
                   {14, 23, "Ok   : Continue and assign OPT key later."},
                   {15, 21, "Cancel : Quit this setting."}},
                  ok_cancel(17, 33));
}

Box msg_no_com2_box() {
  return make_box(20, 8, 40, 8, attr_msg_red,
                  {{10, 29, "There is no COM2 port."}, {11, 30, "COM1 port now selected."}, {13, 34, "Hit any key."}},
                  {}, 2);
}

Box msg_help_not_found_box() { return error_box(36, 24, "Help file not found. Hit any key.", 2); }

Box msg_no_memory_box(int variant) {
  // The variants differ by one exclamation mark; any value but 1 gets the single one.
  return make_box(20, 8, 42, 5, attr_msg_red,
                  {{10, 25, variant == 1 ? "Memory not enough !! Hit any key." : "Memory not enough ! Hit any key.", true}});
}

Box msg_loading_help_box() {
  return make_box(20, 8, 42, 5, attr_window, {{10, 22, "Please wait for loading the HELP file.", true}});
}

Box msg_mono_display_box() {
  return make_box(20, 8, 40, 10, attr_msg_red,
                  {{10, 37, "ERROR !"},
                   {12, 30, "Can not Setup Color."},
                   {13, 25, "This Display is Monochrome CRT."},
                   {15, 34, "Hit any key."}},
                  {}, 2);
}

Box msg_no_home_channel_box() {
  return make_box(20, 9, 40, 10, attr_msg_red,
                  {{11, 36, "ERROR !"},
                   {13, 24, "Home Channel is not programmed."},
                   {14, 27, "Program it and try again."},
                   {16, 34, "Hit any key."}});
}

Box msg_no_priority_channel_box(int which) {
  // The reason line depends on which, so the texts after it are added one by one. A value outside
  // 1 to 3 leaves row 13 without a reason.
  Box b = make_box(20, 9, 40, 10, attr_msg_red, {{11, 36, "ERROR !"}});
  if (which == 1) b.texts.push_back({13, 24, "Priority1 Ch is not programmed."});
  if (which == 2) b.texts.push_back({13, 24, "Priority2 Ch is not programmed."});
  if (which == 3) b.texts.push_back({13, 23, "Priority1, 2 Ch is not programmed."});
  b.texts.push_back({14, 27, "Program it and try again."});
  b.texts.push_back({16, 34, "Hit any key."});
  return b;
}

void msg_file_not_found() { show_box(msg_slot, msg_file_not_found_box()); }
void msg_disk_full() { show_box(msg_slot, msg_disk_full_box()); }
void msg_input_drive() { show_box(msg_slot, msg_input_drive_box()); }
// The record is built during this call, so input_buf must still hold the rejected path.
void msg_path_not_found() { show_box(msg_slot, msg_path_not_found_box()); }
void msg_disk_error(int flag) { show_box(msg_slot, msg_disk_error_box(flag)); }
void msg_printer_not_ready() { show_box(msg_slot, msg_printer_not_ready_box()); }
void msg_no_key(int which) { show_box(msg_slot, msg_no_key_box(which)); }
void msg_opt_key_unassigned() { show_box(msg_slot, msg_opt_key_unassigned_box()); }
void msg_no_com2() { show_box(msg_slot, msg_no_com2_box()); }
void msg_help_not_found() { show_box(msg_slot, msg_help_not_found_box()); }
void msg_no_memory(int variant) { show_box(msg_slot, msg_no_memory_box(variant)); }
void msg_loading_help() { show_box(msg_slot, msg_loading_help_box()); }
void msg_mono_display() { show_box(msg_slot, msg_mono_display_box()); }
void msg_no_home_channel() { show_box(msg_slot, msg_no_home_channel_box()); }
void msg_no_priority_channel(int which) { show_box(msg_slot, msg_no_priority_channel_box(which)); }

void line_error_freq(int which) {
  if (which == 0) {
    line_error(14, "ERROR ! First input RX Frequency data. Hit any key.");
  } else if (which == 1) {
    line_error(23, "ERROR ! Invalid Data. Hit any key.");
  } else {
    // The other two branches wait inside line_error; this one draws nothing and needs its own
    // wait.
    wait_key();
  }
}

void line_error_tx_first() { line_error(14, "ERROR ! First input TX Frequency data. Hit any key."); }
void line_error_no_scrambler() { line_error(13, "ERROR ! There is no VOICE SCRAMBLER UNIT. Hit any key."); }

Box msg_now_printing_box() { return make_box(27, 13, 36, 5, attr_window, {{15, 38, "Now Printing.", true}}); }
Box msg_print_complete_box() {
  // Same position and size as msg_now_printing_box, so this box covers that one completely. The
  // stopped box does the same.
  return make_box(27, 13, 36, 5, attr_window, {{15, 29, "Print Out Complete. Hit any key."}});
}

Box msg_print_stopped_box() {
  return make_box(27, 13, 36, 5, attr_window, {{15, 29, "Print Out Stopped. Hit any key."}});
}

Box msg_print_error_box(std::string_view why) {
  Box b = make_box(20, 8, 40, 9, attr_msg_red, {{10, 36, "ERROR !"}, {12, 27, "Print error. Hit any key."}}, {}, 2);
  int row = 14;
  // Each line is centred in the 40 columns from column 20: 36 characters start at 22 and end at
  // 57, clear of the frame, and 25 characters start at 27. Two lines fill rows 14 and 15, the last
  // ones above the bottom border on row 16.
  for (const std::string& line : wrap_text(why, 36, 2))
    b.texts.push_back({row++, 20 + (40 - static_cast<int>(line.size())) / 2, line});
  return b;
}

Box msg_write_warning_box(int reason) {
  // Row 12 is kept for the reason; a value other than -3 or -4 leaves it empty, while the RESET
  // hint and the buttons still appear.
  Box b = make_box(20, 8, 40, 12, attr_msg_yel, {{10, 35, "WARNING !"}}, ok_cancel(17, 30));
  if (reason == -3) b.texts.push_back({12, 22, "Model Type Mismatch. Over Write OK ?"});
  if (reason == -4) b.texts.push_back({12, 29, "Data Empty. Write OK ?"});
  b.texts.push_back({14, 22, "( Press RESET key on the radio to"});
  b.texts.push_back({15, 29, "reset programing mode.      )"});
  return b;
}

Box msg_link_error_box(int reason) {
  return make_box(19, 8, 42, 9, attr_msg_red,
                  {{10, 36, "ERROR !"},
                   reason == -3 ? BoxText{12, 21, "Model Type Mismatch. Retry or Cancel ?"}
                                : BoxText{12, 22, "Check Connection.  Retry or Cancel ?"}},
                  retry_cancel(14, 28));
}

Box msg_transfer_done_box(int direction) {
  return make_box(20, 9, 41, 7, attr_window,
                  {direction == 0 ? BoxText{11, 27, "Done Reading The Radio Data."}
                                  : BoxText{11, 29, "Done Writing The PC Data."},
                   {13, 35, "Hit any key."}},
                  {}, 1);
}

void msg_now_printing(int slot) { draw_box(slot, msg_now_printing_box()); }
void msg_print_complete(int slot) { draw_box(slot, msg_print_complete_box()); }
void msg_write_warning(int slot, int reason) { draw_box(slot, msg_write_warning_box(reason)); }
void msg_link_error(int slot, int reason) { draw_box(slot, msg_link_error_box(reason)); }

void msg_transfer_done(int slot, int direction) {
  const Box b = msg_transfer_done_box(direction);
  // The count is read from the record, so it is set in one place, msg_transfer_done_box.
  beep(b.beeps);
  draw_box(slot, b);
}

void progress_open(int slot, int direction) {
  // The empty bar is 32 cells from column 29. progress_update scales to the same 32 cells and
  // fills from the same column, so these numbers must change together.
  draw_box(slot, make_box(27, 8, 36, 6, attr_window,
                          {{9, 38, direction == 0 ? "Now Data Reading." : "Now Data Writing.", true},
                           {11, 29, "Block"},
                           {11, 60, "%"},
                           {12, 29, std::string(32, '\xB0')}}));
  // The separator joins the double frame with a single line.
  color_line(slot, 27, 10, attr_window, "\xC7\xC4\xB6", 36);
}

void progress_update(uint32_t total, uint32_t done) {
  // The clamp keeps the percentage within 100 and the bar within its 32 cells.
  if (done > total) done = total;
  // Counts whole blocks and stops at 100: 1000 bytes show 7, and anything from 12800 bytes up
  // shows 100.
  const uint32_t block = std::min<uint32_t>(done / 128, 100);
  // The product is taken in 64 bits because done * 100 would overflow 32 bits above about 42.9
  // million bytes. With total 4096 and done 1024 this gives 25 percent, and the bar below gets 8
  // cells. The test of total avoids a division by zero.
  const uint32_t percent = total ? static_cast<uint32_t>(uint64_t{done} * 100 / total) : 0;
  const uint32_t bar = total ? static_cast<uint32_t>(uint64_t{done} * 32 / total) : 0;
  char num[8];
  // The fixed width of three lets a new number fully overwrite the one before it. The values stay
  // at 100 or less, so num has room to spare.
  std::snprintf(num, sizeof num, "%3u", static_cast<unsigned>(block));
  video_text(34, 11, num);
  std::snprintf(num, sizeof num, "%3u", static_cast<unsigned>(percent));
  video_text(56, 11, num);
  // Only the filled part is written, and the cells to its right are not reset. A smaller done than
  // in the call before would leave the longer bar standing.
  video_fill(29, 12, 0xDB, static_cast<int>(bar));
  screen_present();
}

}  // namespace marlo
