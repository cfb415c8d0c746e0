// Printer output: the bytes of the output operations, the date line, and the
// dialogs of a print run with the printer ready, not ready, and failing half
// way.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "print/print_fixture.h"
#include "platform/keys/keymap.h"
#include "platform/process_watch.h"
#include "print/print_out.h"

namespace marlo::test {
namespace {

TEST(PrintOutput, BytesOfTheOperations) {
  print_buf.clear();
  // The explicit length of 5 carries the zero byte into print_text; a plain literal would already
  // end after AB. A second argument of 0 adds no line end, 1 adds one.
  print_text(std::string_view("AB\0CD", 5), 0);  // up to the zero byte
  print_text("\xB3x", 1);
  print_newline();
  print_rule('-');
  print_underline('=');
  print_form_feed();
  // The first LF CR ends the text line and the second is print_newline's own. The underline is 5
  // blanks and 70 characters, so it stops five columns short of the 80-column rule.
  EXPECT_EQ(print_buf, "AB\xB3x\n\r\n\r" + std::string(80, '-') + "\n\r     " + std::string(70, '=') + "\n\r\f");
  print_buf.clear();
}

TEST(PrintOutput, DateLine) {
  struct Case {
    LocalTime t;
    const char* line;
  } cases[] = {
      {{2026, 1, 2, 0, 5}, "Jan. 2 2026    0:05 AM"},  // midnight prints as 0
      {{2026, 5, 31, 12, 30}, "May  31 2026   12:30 PM"},
      {{2025, 12, 24, 23, 59}, "Dec. 24 2025   11:59 PM"},
      {{2026, 6, 9, 11, 0}, "Jun. 9 2026   11:00 AM"},
      {{2026, 9, 10, 13, 7}, "Sep. 10 2026    1:07 PM"},
      {{2026, 13, 1, 8, 15}, " 1 2026    8:15 AM"},  // no name for another month number
  };
  // The hour is right-aligned in two columns: 13:07 becomes 1:07 with four blanks before it, 11:00
  // has three. Noon stays 12, and May takes a blank where the other names have a period.
  for (const Case& c : cases) EXPECT_EQ(date_line_text(c.t), c.line);
  set_fixed_local_time(LocalTime{2026, 2, 3, 15, 45});
  format_date_line();
  EXPECT_EQ(date_line, "Feb. 3 2026    3:45 PM");
  // A plain TEST has no PrintTest teardown, so the fixed clock must be taken off here or it would
  // outlast the test.
  set_fixed_local_time(std::nullopt);
}

class PrintRun : public PrintTest {
 protected:
  // A report print run of "TEXT", the way File Print runs it.
  void start_run(int kind = PRINT_REPORT) {
    // The run is still waiting at its prompt when start_run returns, so kind is captured by value;
    // a reference to the parameter would dangle.
    h.run([this, kind] {
      done = print_run(30, 35, kind, [] { print_text("TEXT", 1); print_form_feed(); });
      left_with = key_code;
    });
  }
  bool shows(int row, const std::string& text) { return h.text(row).find(text) != std::string::npos; }

  // print_run gives 1 when complete, 0 when cancelled and -1 when failed or stopped. As -1 is also
  // the starting value, it means something only once the run has finished.
  int done = -1;
  int left_with = 99;
};

TEST_F(PrintRun, PromptThenNowPrintingThenComplete) {
  start_run();
  EXPECT_TRUE(shows(11, "Edit Data Print Out."));
  // text takes the row first, attr_at the column first. Ok starts at column 28 and Cancel at 28 +
  // 6 + 4 = 38, so columns 29 and 39 below lie inside the two buttons.
  EXPECT_EQ(h.text(13, 28, 20), "[ Ok ]    [ Cancel ]");
  EXPECT_EQ(h.attr_at(29, 13), attr_select);  // Ok first
  EXPECT_EQ(h.attr_at(39, 13), attr_window);
  EXPECT_EQ(h.text(24, 0, 55), "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen");
  h.clear_beeps();
  h.enter();
  EXPECT_TRUE(shows(15, "Print Out Complete. Hit any key."));
  EXPECT_EQ(h.beeps(), 1);
  EXPECT_EQ(printed(), "TEXT\n\r\f");
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(done, 1);
}

TEST_F(PrintRun, PromptAnswers) {
  struct Case {
    const char* keys;
    int kind;
    int16_t left_with;
  } cases[] = {
      {"c", PRINT_REPORT, KEY_ENTER},
      {"<R>\r", PRINT_REPORT, KEY_ENTER},
      {"\x1b", PRINT_HELP, KEY_ESC},
      {"<Alt>", PRINT_REPORT, KEY_ALT},
  };
  // Each case must end its run before the next one starts, since all of them share the one
  // headless screen and the members done and left_with.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start_run(c.kind);
    EXPECT_TRUE(shows(11, c.kind == PRINT_HELP ? "Help File Print Out." : "Edit Data Print Out."));
    // A string_view compares characters, where the bare pointers would compare addresses. The two
    // bracketed entries stand for keys sent by their own calls; the others are typed as they are.
    std::string_view k = c.keys;
    if (k == "<R>\r") {
      h.right();
      EXPECT_EQ(h.attr_at(39, 13), attr_select);
      h.enter();
    } else if (k == "<Alt>") {
      h.alt_tap();
    } else {
      h.type(k);
    }
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(left_with, c.left_with);
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(PrintRun, HelpOnlyFromTheReportPrompt) {
  int shown = -1;
  // The hook lambda captures nothing, so it reaches the local variable through a static pointer.
  // TearDown clears the hook after the local is gone.
  static int* topic;
  topic = &shown;
  help_hook = [](int t) { *topic = t; };
  start_run(PRINT_HELP);
  h.fkey(1);
  EXPECT_EQ(shown, -1);
  h.esc();
  start_run(PRINT_REPORT);
  h.fkey(1);
  EXPECT_EQ(shown, 3);
  h.esc();
}

TEST_F(PrintRun, NotReadyCancelIsTheDefault) {
  // The parent directories do not exist, so the file cannot be created and the run stops at the
  // ready check, before any printing.
  config().printer = t.root + "/no/such/dir/REPORT.TXT";
  start_run();
  h.clear_beeps();
  h.enter();
  EXPECT_TRUE(shows(12, "Printer not ready. Retry or Cancel ?"));
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.attr_at(43, 14), attr_select);  // Cancel first
  EXPECT_EQ(h.attr_at(29, 14), attr_msg_red);
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(done, 0);
}

TEST_F(PrintRun, RetryOnceThePrinterIsReady) {
  const std::string dir = t.root + "/later";
  config().printer = dir + "/REPORT.TXT";
  start_run();
  h.enter();
  EXPECT_TRUE(shows(12, "Printer not ready. Retry or Cancel ?"));
  h.type("r");  // still not ready: asked again
  EXPECT_TRUE(shows(12, "Printer not ready. Retry or Cancel ?"));
  ::mkdir(dir.c_str(), 0777);
  // A failed retry puts the highlight back on Cancel, so Left is needed before Enter can choose
  // Retry.
  h.left();
  h.enter();  // Retry
  EXPECT_TRUE(shows(15, "Print Out Complete. Hit any key."));
  EXPECT_EQ(get_file(dir + "/REPORT.TXT"), "TEXT\n\r\f");
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(left_with, KEY_ESC);
}

TEST_F(PrintRun, CommandGetsTheRunAndItsErrorIsShown) {
  const std::string kept = t.root + "/KEPT.TXT";
  // script puts a bar before the path, which makes the printer a command; the run arrives on its
  // standard input, and cat copies it to a file for comparison.
  config().printer = script("ok.sh", "cat > '" + kept + "'");
  start_run();
  h.enter();
  EXPECT_TRUE(shows(15, "Print Out Complete. Hit any key."));
  EXPECT_EQ(get_file(kept), "TEXT\n\r\f");
  h.enter();

  struct Case {
    const char* body;
    const char* why;
  } cases[] = {
      {"cat >/dev/null; echo '  lp: printer office is off line  ' >&2; echo more >&2; exit 1",
       "lp: printer office is off line"},
      {"cat >/dev/null; exit 3", "fails.sh ended with status 3"},
      {"kill -9 $$", "Killed"},  // what the shell that ran it says
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    config().printer = script("fails.sh", c.body);
    start_run();
    h.clear_beeps();
    h.enter();
    EXPECT_TRUE(shows(12, "Print error. Hit any key."));
    EXPECT_FALSE(shows(15, "Print Out Complete."));
    // What the command wrote to standard error is shown without its outer blanks; a silent command
    // is reported by its name and exit status instead.
    EXPECT_TRUE(shows(14, c.why)) << h.text(14);
    EXPECT_EQ(h.beeps(), 2);
    h.enter();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(done, -1);
    EXPECT_EQ(left_with, KEY_ALT);
  }
}

TEST_F(PrintRun, TheReasonIsShownWholeInScreenCharacters) {
  // Typographic quotes, a character beyond ASCII, an escape sequence, and
  // more than two lines of the box can hold.
  config().printer = script("fails.sh",
                            "cat >/dev/null\n"
                            "printf 'lp: \\342\\200\\230office\\342\\200\\231 is not \\303\\274p\\n' >&2\n"
                            "printf '\\033]0;x\\007no paper in tray 2, and the second tray is jammed too\\n' >&2\n"
                            "exit 1");
  start_run();
  h.enter();
  EXPECT_EQ(h.text(10, 36, 7), "ERROR !");
  EXPECT_EQ(h.text(12, 27, 25), "Print error. Hit any key.");
  // Centred in the box, broken at a blank, cut with "..." at its end.
  EXPECT_EQ(h.text(14, 20, 40), "\xBA lp: 'office' is not ?p ]0;x no paper \xBA");
  EXPECT_EQ(h.text(15, 20, 40), "\xBA in tray 2, and the second tray is... \xBA");
  EXPECT_EQ(h.attr_at(22, 14), attr_msg_red);
  // "Now Printing." (columns 27 to 62, rows 13 to 17) is gone: nothing of
  // its frame stays beside or below the error box.
  for (int r = 13; r <= 17; ++r)
    for (int c = 60; c <= 62; ++c) EXPECT_FALSE(h.ch_at(c, r) >= 0xB3 && h.ch_at(c, r) <= 0xDA) << c << "," << r;
  // 0xCD is the double horizontal frame character, which would betray the old box's bottom edge.
  for (int c = 27; c <= 62; ++c) EXPECT_NE(h.ch_at(c, 17), 0xCD) << c;
  h.type("x");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(done, -1);
}

TEST_F(PrintRun, EscStopsACommandThatNeverEnds) {
  const std::string pid_file = t.root + "/PID";
  // exec replaces the shell with sleep under the same process number, so the number written to the
  // file is that of the process Esc has to end.
  config().printer = script("never.sh", "echo $$ > '" + pid_file + "'\nexec sleep 1000");
  start_run();
  // h.enter would wait for the program to want a key again, which cannot happen while this command
  // runs; the stroke is sent alone and settle_busy waits instead.
  h.send(KeyEvent{KeyEvent::Kind::stroke, 0x1C, 0x0D, 0});  // Ok
  h.settle_busy();
  EXPECT_EQ(h.text(15, 38, 13), "Now Printing.");
  const int pid = pid_written(pid_file);
  ASSERT_GT(pid, 0);
  // Keys typed while it prints are thrown away, not kept for the box after.
  for (uint8_t ch : {'x', '\r', ' '}) h.send(KeyEvent{KeyEvent::Kind::stroke, scan_of_char(ch), ch, 0});
  h.settle_busy();
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(15, 38, 13), "Now Printing.");
  // Signal 0 delivers nothing and only tests that the process exists.
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
  h.clear_beeps();
  h.esc();
  EXPECT_TRUE(process_ended(pid));
  ASSERT_FALSE(h.finished());
  EXPECT_EQ(h.text(15, 27, 36), "\xBA Print Out Stopped. Hit any key.  \xBA");
  EXPECT_EQ(h.attr_at(29, 15), attr_window);
  EXPECT_EQ(h.beeps(), 1);
  h.type("x");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(done, -1);
  // The key that closes a failure or stop box is not passed on: x here and Enter after a print
  // error both leave KEY_ALT.
  EXPECT_EQ(left_with, KEY_ALT);
  EXPECT_EQ(printed(), "");
}

TEST_F(PrintRun, FullDiskLosesNothingPrintedBefore) {
  put_file(printer_file, "EARLIER REPORT\f");
  {
    // The earlier report takes 15 bytes and the new one needs 7, so the write fails part way,
    // after 3 of them.
    FileSizeLimit limit(18);  // room for three more bytes only
    start_run();
    h.enter();
    EXPECT_TRUE(shows(12, "Print error. Hit any key."));
    EXPECT_TRUE(shows(14, "Disk full."));
    h.enter();
  }
  // Any part of the new report that reached the file must be taken off again, back to the 15 bytes
  // it had.
  EXPECT_EQ(printed(), "EARLIER REPORT\f");
  EXPECT_EQ(done, -1);

  // This device opens normally and fails only on writing, so the run passes the ready check and
  // must report the error from the write itself.
  config().printer = "/dev/full";  // a device that is always full
  start_run();
  h.enter();
  EXPECT_TRUE(shows(14, "Disk full."));
  h.enter();
  EXPECT_EQ(done, -1);
}

}  // namespace
}  // namespace marlo::test
