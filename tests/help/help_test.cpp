// The help viewer: topics cut from the help file, the pages and separators,
// the scroll keys with their key-help lines, the failure boxes and F5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_viewer.h"
#include "print/print_fixture.h"
#include "ui/help_line.h"

namespace marlo::test {
namespace {

// Lines "<prefix> 1" .. "<prefix> n", each ended by CR LF.
std::string numbered(const std::string& prefix, int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + " " + std::to_string(i) + "\r\n";
  return s;
}

// Pads with blanks to the 80 columns of a full screen row, so that a whole row can be compared at
// once; a longer text would be cut to 80.
std::string padded(std::string_view s) {
  std::string line(s);
  line.resize(80, ' ');
  return line;
}

TEST(HelpFile, NameFollowsThePath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"A:\\MARLO", "A:\\MARLO\\MARLO.HLP"},
      {"A:\\", "A:\\MARLO.HLP"},  // a drive root gets no second backslash
      {"C:\\HELP\\X", "C:\\HELP\\X\\MARLO.HLP"},
  };
  for (const Case& c : cases) EXPECT_EQ(help_file_name(c.path), c.name) << c.path;
}

// A line that starts with a tab is a title and opens the next topic, counted from 0. The text
// before the first title belongs to no topic, and 0x1A ends the text, so the tab after it opens
// none.
TEST(HelpFile, ReadAsTextAndCutIntoTopics) {
  const std::string file = "ignored\r\n\tZero\r\nbody 0\r\n\tOne\r\nbody 1\r\nmore\r\n\tTwo\r\n\tThree\r\nx\r\n\tFour\r\n"
                           "last\r\n\x1A\tafter the end of the text";
  const std::string text = help_text_mode(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("after"), std::string::npos);

  // Topic 2 is followed at once by the next title: it is found, with an empty body. Five titles
  // make 0 to 4 valid, so 5 and -1 are the nearest numbers on either side that must be refused.
  struct Case {
    int topic;
    bool found;
    const char* title;
    const char* body;
  } cases[] = {
      {0, true, "Zero", "body 0\n"},  {1, true, "One", "body 1\nmore\n"}, {2, true, "Two", ""},
      {3, true, "Three", "x\n"},      {4, true, "Four", "last\n"},        {5, false, "", ""},
      {-1, false, "", ""},
  };
  for (const Case& c : cases) {
    HelpTopic t;
    ASSERT_EQ(help_cut_topic(text, c.topic, t), c.found) << c.topic;
    // When no topic is found only the return value counts; the title and body in that row are not
    // compared.
    if (!c.found) continue;
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.body, c.body);
  }

  HelpTopic t;
  ASSERT_TRUE(help_cut_topic("\t" + std::string(50, 'T') + "\nb\n", 0, t));
  EXPECT_EQ(t.title, std::string(39, 'T'));
}

// A page list holds the offset in the body at which each page starts. Each line here is 5
// characters, so 20 lines are 100: 45 lines give 0, 100 and 200, with 5 lines on the last page.
// Exactly 20 lines must not open an empty second page.
TEST(HelpFile, PagesEndAfterTwentyLinesOr1760Characters) {
  auto body = [](int lines) {
    std::string b;
    for (int i = 0; i < lines; ++i) b += "line\n";
    return b;
  };
  EXPECT_EQ(help_pages(body(20)), (std::vector<size_t>{0}));
  EXPECT_EQ(help_pages(body(21)), (std::vector<size_t>{0, 100}));
  EXPECT_EQ(help_pages(body(45)), (std::vector<size_t>{0, 100, 200}));
  EXPECT_EQ(help_pages(std::string(2000, 'x')), (std::vector<size_t>{0, 1760}));
  // 800 lines would fill 40 pages, but the list stops at 30.
  EXPECT_EQ(help_pages(body(20 * 40)).size(), 30u);  // the rest is not shown
}

// The title goes out first with an empty line after it, then the body with its own empty lines
// kept, and one form feed ends the print.
TEST(HelpFile, PrintBytesHaveACrAfterEveryLf) {
  HelpTopic t;
  ASSERT_TRUE(help_cut_topic("\tTitle\na\n\nb\n", 0, t));
  EXPECT_EQ(help_print_bytes(t), "Title\n\r\n\ra\n\r\n\rb\n\r\f");
}

// Runs the viewer on a help file put on the test's drive A:. A test writes the file, opens a
// topic, then sends keys through h and looks at the screen between them. The viewer is still
// running after open, until a key makes it return.
class HelpViewer : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    t.mkdirs("A/MARLO");
    set_path(help_path, "A:\\MARLO");
  }
  void write_help(const std::string& text) { put_file(t.a + "/MARLO/MARLO.HLP", text); }
  // A help file whose topic 1 has a body of n lines "Line 1" ...
  void write_lines(int n) { write_help("\tFirst\r\nfirst body\r\n\tThe Title\r\n" + numbered("Line", n) + "\tLast\r\n"); }
  void open(int topic) {
    // The topic is captured by value because open returns while the viewer still waits for keys.
    // The key is stored only after help_viewer has returned.
    h.run([this, topic] {
      help_viewer(topic);
      left_with = key_code;
    });
  }
  std::string row(int r) { return h.text(r, 0); }
  // As the tests use them, state 0 is a topic with nowhere to go, 1 has only text ahead, 2 has
  // text both ways and 3 has only text behind.
  void expect_help_line(int state) { EXPECT_EQ(h.text(24), padded(help_text_help[state])); }
  // Row r shows "Line n" from column 4.
  void expect_line(int r, int n) {
    const std::string want = "Line " + std::to_string(n);
    EXPECT_EQ(h.text(r, 4, static_cast<int>(want.size()) + 1), want + " ") << "row " << r;
  }
  // The mark is 13 characters, so 30 + 13 + 31 fills the 74 columns from 3 to 76, and the mark
  // itself starts at column 33.
  void expect_separator(int r, int page) {
    char want[16];
    std::snprintf(want, sizeof want, "< Page : %2d >", page);
    EXPECT_EQ(h.text(r, 3, 74), std::string(30, '-') + want + std::string(31, '-')) << "row " << r;
  }

  // Stays 99 until a viewer returns, and then keeps its value over the next open. Check
  // h.finished() first, or a test that opens twice may see the key of the round before.
  int left_with = 99;
};

TEST_F(HelpViewer, ShowsTheTopicInItsFrame) {
  write_lines(5);
  open(1);
  EXPECT_EQ(h.text(1, 2, 19), "\xC9\xCD< The Title >\xCD\xCD\xCD\xCD");
  // ch_at and attr_at take the column first, while text takes the row first. The corners put the
  // frame at columns 2 to 77 and rows 1 to 23.
  EXPECT_EQ(h.ch_at(77, 1), 0xBB);
  EXPECT_EQ(h.ch_at(2, 23), 0xC8);
  for (int i = 1; i <= 5; ++i) expect_line(i + 1, i);
  EXPECT_EQ(h.text(7, 3, 74), std::string(74, ' '));
  expect_separator(22, 1);
  EXPECT_EQ(h.attr_at(4, 2), attr_back2);
  EXPECT_EQ(h.attr_at(0, 24), attr_border);
  expect_help_line(0);
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(left_with, KEY_ALT);
}

TEST_F(HelpViewer, LongLinesAreCutAtTheFrame) {
  // Lines of 73, 74 and 300 characters, 17 short ones to fill the page, and
  // a long first line on the next page that shows below the separator.
  std::string body = std::string(73, 'A') + "\r\n" + std::string(74, 'B') + "\r\n" + std::string(300, 'C') + "\r\n";
  // The three long lines and these 17 make 20, so the line of D's is the first one of page 2.
  body += numbered("Line", 17) + std::string(90, 'D') + "\r\n";
  write_help("\tFirst\r\nfirst\r\n\t" + std::string(60, 'T') + "\r\n" + body);
  // Whatever was on the screen beside the frame stays as it was.
  for (int r = 0; r < 25; ++r) video_fill(78, r, '.', 2);
  open(1);
  auto expect_row = [&](int r, char c, int n) {
    EXPECT_EQ(h.text(r, 4, n), std::string(static_cast<size_t>(n), c)) << "row " << r;
    // Text that fills the row has the frame next to it, not a blank: 4 + 73 is column 77.
    if (n < help_line_shown) {
      EXPECT_EQ(h.ch_at(4 + n, r), ' ') << "row " << r;
    }
    EXPECT_EQ(h.ch_at(77, r), 0xBA) << "row " << r;  // the frame's right side
    EXPECT_EQ(h.text(r, 78, 2), "..") << "row " << r;
  };
  expect_row(2, 'A', 73);
  expect_row(3, 'B', 73);
  expect_row(4, 'C', 73);
  // The title is cut to 39 characters and closed inside the top line.
  EXPECT_EQ(h.text(1, 4, 43), "< " + std::string(39, 'T') + " >");
  EXPECT_EQ(h.ch_at(77, 1), 0xBB);
  // One line down moves the separator from row 22 to row 21, which frees row 22 for the first line
  // of page 2.
  h.down();
  expect_row(2, 'B', 73);
  EXPECT_EQ(h.text(21, 33, 13), "< Page :  1 >");
  expect_row(22, 'D', 73);
  h.alt_tap();
  ASSERT_TRUE(h.finished());
}

TEST_F(HelpViewer, TwentyLinesAreOnePageAndDownDoesNothing) {
  write_lines(20);
  open(1);
  expect_help_line(0);
  h.down();
  h.fkey(7);
  expect_line(2, 1);
  expect_separator(22, 1);
  expect_help_line(0);
  EXPECT_EQ(h.beeps(), 1);  // F7 without a further page
}

TEST_F(HelpViewer, DownScrollsThroughTheSeparatorIntoTheNextPage) {
  write_lines(45);
  open(1);
  expect_help_line(1);
  for (int i = 0; i < 20; ++i) h.down();
  expect_separator(2, 1);
  for (int i = 1; i <= 20; ++i) expect_line(i + 2, i + 20);
  expect_help_line(2);
  h.down();
  for (int i = 1; i <= 20; ++i) expect_line(i + 1, i + 20);
  expect_separator(22, 2);
  h.up();  // back over the page boundary
  expect_separator(2, 1);
  expect_line(3, 21);
}

TEST_F(HelpViewer, PageKeysHomeAndEnd) {
  write_lines(45);
  open(1);
  h.down();
  h.down();
  h.down();
  expect_line(2, 4);
  expect_help_line(2);  // an offset counts as a way back
  h.pgup();             // with an offset: the top of the same page only
  expect_line(2, 1);
  expect_help_line(1);
  h.pgdn();
  expect_line(2, 21);
  h.fkey(7);
  expect_line(2, 41);
  expect_line(6, 45);
  EXPECT_EQ(h.text(7, 3, 74), std::string(74, ' '));
  expect_separator(22, 3);
  expect_help_line(3);
  h.down();  // nothing after the last page
  expect_line(2, 41);
  h.fkey(8);
  expect_line(2, 21);
  h.home();
  expect_line(2, 1);
  h.pgup();  // page 0, offset 0: nothing
  expect_line(2, 1);
  h.end();
  expect_line(2, 41);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(left_with, KEY_ESC);
}

TEST_F(HelpViewer, EscReleasesTheKeptScreenAltShowsIt) {
  write_lines(3);
  for (bool alt : {false, true}) {
    // Written anew in each round, as Esc does not bring it back. It covers columns 0 to 4 and the
    // frame's left side is at column 2, so an open viewer always breaks the word.
    video_text(0, 5, "UNDER");
    screen_present();
    open(1);
    EXPECT_NE(h.text(5, 0, 5), "UNDER");
    alt ? h.alt_tap() : h.esc();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(left_with, alt ? KEY_ALT : KEY_ESC);
    // Esc leaves the viewer's picture for the caller to replace.
    EXPECT_EQ(h.text(5, 0, 5) == "UNDER", alt);
  }
}

// Whatever failed, Enter on the box must leave as Alt does, with the screen below restored and
// dos_error back at 0.
TEST_F(HelpViewer, EveryFailureShowsItsBoxAndGoesBack) {
  struct Case {
    const char* name;
    std::function<void()> set_up;
    int topic;
    int row;
    std::string text;
  };
  // write_lines makes topics 0 to 2, so 3 is the first one past the end. The two memory boxes
  // differ only in "!" and "!!", which tells which buffer failed.
  const std::vector<Case> cases = {
      {"topic past the last", [this] { write_lines(3); }, 3, 12, "Help file not found. Hit any key."},
      {"missing file", [] {}, 0, 12, "Help file not found. Hit any key."},
      {"drive not mapped", [] { set_path(help_path, "B:\\MARLO"); }, 0, 12, "Disk not insert. Hit any key."},
      {"no file buffer", [this] { write_lines(3); help_alloc_fail(1); }, 0, 10, "Memory not enough ! Hit any key."},
      {"no topic buffer", [this] { write_lines(3); help_alloc_fail(2); }, 0, 10, "Memory not enough !! Hit any key."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path and the file are reset before set_up runs, so that each case starts without a help
    // file and its own change is the last one.
    set_path(help_path, "A:\\MARLO");
    std::remove((t.a + "/MARLO/MARLO.HLP").c_str());
    c.set_up();
    video_text(0, 5, "UNDER");
    screen_present();
    open(c.topic);
    EXPECT_NE(h.text(c.row).find(c.text), std::string::npos) << h.text(c.row);
    h.enter();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(left_with, KEY_ALT);
    EXPECT_EQ(h.text(5, 0, 5), "UNDER");
    EXPECT_EQ(dos_error, 0);
    // Turns the forced failure off again, or it could reach the next case.
    help_alloc_fail(0);
  }
}

// No help file is written here, so the box for a missing file comes up; Esc leaves it with
// KEY_ESC, where Enter gives KEY_ALT.
TEST_F(HelpViewer, EscOnAnOpenErrorGoesToTheMainScreen) {
  video_text(0, 5, "UNDER");
  screen_present();
  open(0);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(left_with, KEY_ESC);
}

TEST_F(HelpViewer, DriveRootPathTakesTheFileFromTheRoot) {
  put_file(t.a + "/MARLO.HLP", "\tRoot Topic\r\nfrom the root\r\n");
  set_path(help_path, "A:\\");
  open(0);
  EXPECT_EQ(h.text(1, 4, 14), "< Root Topic >");
  EXPECT_EQ(h.text(2, 4, 13), "from the root");
}

TEST_F(HelpViewer, F5PrintsTheWholeTopic) {
  // 25 lines are more than the page on the screen, so the output shows that the print takes the
  // whole body and puts no form feed between pages.
  write_lines(25);
  open(1);
  h.fkey(5);
  EXPECT_NE(h.text(11).find("Help File Print Out."), std::string::npos);
  h.enter();  // Ok is the default
  EXPECT_NE(h.text(15).find("Print Out Complete. Hit any key."), std::string::npos);
  h.enter();
  std::string want = "The Title\n\r\n\r";
  for (int i = 1; i <= 25; ++i) want += "Line " + std::to_string(i) + "\n\r";
  want += "\f";
  EXPECT_EQ(printed(), want);
  // The viewer goes on where it was.
  ASSERT_FALSE(h.finished());
  expect_line(2, 1);
  h.alt_tap();
  EXPECT_TRUE(h.finished());
}

TEST_F(HelpViewer, AfterAFailedPrintTheViewerGoesOn) {
  write_lines(3);
  // The command reads all its input before it fails, so the error comes from its exit status and
  // not from a pipe closed early. Its message on stderr is shown in the box.
  config().printer = script("lp.sh", "cat >/dev/null; echo 'lp: no such printer' >&2; exit 1");
  open(1);
  h.fkey(5);
  h.enter();
  EXPECT_NE(h.text(12).find("Print error. Hit any key."), std::string::npos);
  EXPECT_NE(h.text(14).find("lp: no such printer"), std::string::npos);
  h.type("x");
  ASSERT_FALSE(h.finished());
  expect_line(2, 1);
  expect_help_line(0);
  h.alt_tap();
  ASSERT_TRUE(h.finished());
}

TEST_F(HelpViewer, EscInThePrintDialogsClosesTheViewer) {
  write_lines(3);
  config().printer = t.root + "/no/such/dir/report.txt";  // never ready
  // Round 0 presses Esc in the first print dialog, round 1 in the one that asks for Retry or
  // Cancel.
  for (int at : {0, 1}) {
    open(1);
    h.fkey(5);
    if (at == 1) {
      h.enter();  // Ok: then the printer is not ready
      EXPECT_NE(h.text(12).find("Printer not ready. Retry or Cancel ?"), std::string::npos);
    }
    h.esc();
    ASSERT_TRUE(h.finished()) << at;
    EXPECT_EQ(left_with, KEY_ESC);
  }
  open(1);
  h.fkey(5);
  h.type("c");  // Cancel goes back to the topic
  ASSERT_FALSE(h.finished());
  expect_line(2, 1);
  h.alt_tap();
}

}  // namespace
}  // namespace marlo::test
