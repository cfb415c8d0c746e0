// Printer output of reports and help topics, and the dialogs of a print run (print_out.h).
#include "print/print_out.h"

#include <cstdio>

#include "console/console.h"
#include "platform/printer/printer.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

std::string print_buf;
std::string date_line;

namespace {

constexpr int help_topic_file = 3;

int help_topic_of(int kind) { return kind == PRINT_REPORT ? help_topic_file : -1; }

// A box of msg.h shown in a slot of the caller's choice, then a key wait.
void show_and_wait(int slot, const Box& box) {
  if (box.beeps > 0) beep(box.beeps);
  save_scr(slot);
  draw_box(slot, box);
  load_scr(slot);
  wait_key();
}

}  // namespace

void print_text(std::string_view text, int eol) {
  // Without a zero byte find() gives npos, and substr() then takes the whole text.
  print_buf.append(text.substr(0, text.find('\0')));
  if (eol == 1) print_newline();
}

void print_newline() { print_buf.append("\n\r"); }

void print_rule(char c) {
  print_buf.append(80, c);
  print_newline();
}

void print_underline(char c) {
  print_buf.append(5, ' ');
  print_buf.append(70, c);
  print_newline();
}

void print_form_feed() { print_buf.push_back('\f'); }

std::string date_line_text(const LocalTime& t) {
  static const char* const months[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "Jun.",
                                         "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  // A month outside 1 to 12 prints as nothing instead of reading past the table.
  const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "";
  // 15 becomes 3 and 12 stays 12; AM or PM is chosen from the 24-hour value.
  const int hour = t.hour > 12 ? t.hour - 12 : t.hour;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %d %d   %2d:%02d %s", month, t.day, t.year, hour, t.minute,
                t.hour >= 12 ? "PM" : "AM");
  return std::string(buf).substr(0, 80);
}

void format_date_line() { date_line = date_line_text(local_time_now()); }

int print_prompt(int slot, int kind) {
  const Box box = make_box(20, 9, 36, 7, attr_window,
                           {{11, 28, kind == PRINT_HELP ? "Help File Print Out." : "Edit Data Print Out."}},
                           ok_cancel(13, 28), 0, help_text_select);
  return choice_box(slot, box, 1, help_topic_of(kind));
}

int printer_not_ready_dialog(int slot, int kind) {
  Box box = msg_printer_not_ready_box();
  box.beeps = 2;
  return choice_box(slot, box, 0, help_topic_of(kind));
}

int printer_wait_ready(int slot, int kind) {
  // The printer is asked again after each Retry. An answer other than 1, a key code included,
  // gives the run up.
  while (printer_ready() != 1)
    if (printer_not_ready_dialog(slot, kind) != 1) return 0;
  return 1;
}

int print_send(int under_slot, int box_slot, int kind) {
  // The picture under "Now Printing.", to take the box away before the next.
  KeptScreen under(under_slot);
  for (;;) {
    save_scr(box_slot);
    msg_now_printing(box_slot);
    load_scr(box_slot);
    PrintJob job;
    platform_print_start(job, reinterpret_cast<const uint8_t*>(print_buf.data()), print_buf.size());
    // Keys while it runs: Esc ends a command that does not end by itself;
    // the others are not kept for the boxes that follow.
    while (job.running()) {
      // Waits for the job and the keyboard together. stop() does not leave the loop: it goes on
      // until running() turns false, and only then is the result read.
      if (key_or_ready(job.wait_fd(), job.wait_events()))
        job.step();
      else if (keys_discard())
        job.stop();
    }
    (void)keys_discard();
    under.back();
    switch (job.result()) {
      case PrintResult::ok:
        beep(1);
        show_and_wait(box_slot, msg_print_complete_box());
        return 1;
      case PrintResult::not_ready:
        if (printer_not_ready_dialog(box_slot, kind) == 1) {
          under.back();
          // Goes on with the outer loop, where a new PrintJob sends print_buf from its first byte.
          continue;
        }
        return 0;
      case PrintResult::stopped:
        beep(1);
        show_and_wait(box_slot, msg_print_stopped_box());
        return -1;
      case PrintResult::failed:
        // Leaves only the switch; the other results have returned or gone round again, so what
        // follows is for failures.
        break;
    }
    show_and_wait(box_slot, msg_print_error_box(job.detail()));
    return -1;
  }
}

int print_run(int prompt_slot, int dialog_slot, int kind, const std::function<void()>& build) {
  if (print_prompt(prompt_slot, kind) != 1) return 0;
  if (printer_wait_ready(dialog_slot, kind) != 1) return 0;
  // The print functions only append, so bytes left here would come out ahead of the new run.
  print_buf.clear();
  build();
  // The prompt's slot is free again: it keeps the picture under the boxes.
  const int done = print_send(prompt_slot, dialog_slot, kind);
  print_buf.clear();
  return done;
}

}  // namespace marlo
