#pragma once
// Printer output: the operations a report and a help topic are printed with,
// the date line of the report header, and the dialogs around a print run
// (the print prompt, the printer-not-ready question, "Now Printing." and the
// completion box).
//
// The output of one run is built in print_buf and handed to the printer as
// one job at the end (print_send); nothing is sent character by character.
// Lines end with LF then CR, pages with a form feed, text is code page 437.
#include <functional>
#include <string>
#include <string_view>

#include "platform/process/date_time.h"

namespace marlo {

// The bytes of the run being built.
extern std::string print_buf;

// The text up to its end or its first zero byte; then LF CR when eol is 1.
void print_text(std::string_view text, int eol);
void print_newline();            // LF, CR
void print_rule(char c);         // c 80 times, LF, CR
void print_underline(char c);    // 5 blanks, c 70 times, LF, CR
void print_form_feed();          // FF

// The date line of the report header, made once per report.
extern std::string date_line;
// "%s %d %d   %2d:%02d %s": month name, day, year, hour on a 12-hour clock,
// minute, AM or PM.
std::string date_line_text(const LocalTime& t);
// Fills date_line from the date and time now.
void format_date_line();

// What a run prints: 0 the programming report, 1 a help topic. Only the
// report's dialogs open help (topic 3) on F1.
enum : int { PRINT_REPORT = 0, PRINT_HELP = 1 };

// "Edit Data Print Out." / "Help File Print Out." with Ok first. Returns 1 to
// print, 0 not to; Esc and Alt leave their key code.
int print_prompt(int slot, int kind);
// Two beeps and "Printer not ready. Retry or Cancel ?" with Cancel first.
// Returns 1 for Retry, 0 for Cancel (Esc and Alt leave their key code).
int printer_not_ready_dialog(int slot, int kind);
// The readiness loop before a run: while the printer is not ready, the
// not-ready dialog; 1 when ready, 0 when the run is abandoned.
int printer_wait_ready(int slot, int kind);

// Sends print_buf as one job: "Now Printing." in box_slot while it goes.
// Esc meanwhile ends a printer command that does not end (and says so with
// "Print Out Stopped. Hit any key."); other keys typed meanwhile are thrown
// away. "Now Printing." is then taken away (under_slot keeps the picture
// under it) and the end is shown: one beep, "Print Out Complete. Hit any
// key." and a key wait. A printer that has gone away meanwhile gets the
// not-ready dialog in box_slot (Retry sends the whole run again); any other
// failure shows "Print error." with why, and a key wait. Returns 1 when
// printed, -1 when the run ended otherwise with its box (failed or
// stopped), 0 when it was not sent; key_code is the last key (0 when a box
// was left with Esc).
int print_send(int under_slot, int box_slot, int kind);

// A whole print run: the prompt in prompt_slot, the readiness loop in
// dialog_slot, then build fills print_buf (from empty) and print_send sends
// it ("Now Printing." and the boxes after it in dialog_slot). Returns as
// print_send does (0 also when the prompt or the readiness loop ended the
// run); key_code is the last key of the run.
int print_run(int prompt_slot, int dialog_slot, int kind, const std::function<void()>& build);

}  // namespace marlo
