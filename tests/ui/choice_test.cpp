// The choice boxes: highlight, Enter, Esc, Alt and hot letters.
#include "ui/help_line.h"
#include "ui/list_box.h"
#include "ui/msg.h"
#include "ui/window.h"
#include "ui_fixture.h"

namespace marlo::test {
namespace {

// A stand-in for the help viewer: records the topic and leaves key_code as
// a user leaving it with Esc or Alt would.
int help_topic_seen = -1;
// Read when the hook is called, not when a box is started, so a test can still set it while the
// box waits for F1.
int16_t help_leaves_with = KEY_ALT;
void fake_help(int topic) {
  help_topic_seen = topic;
  key_code = help_leaves_with;
}

class ChoiceBox : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    help_hook = fake_help;
    help_topic_seen = -1;
    help_leaves_with = KEY_ALT;
  }
  void TearDown() override {
    UiTest::TearDown();
    help_hook = nullptr;
  }

  // Runs the no-scan-key warning ([ Ok ] at 30, [ Cancel ] at 40, row 17).
  void run_no_key(int start, int topic = 5) {
    // start and topic are captured by value because run_no_key returns while the box still waits
    // for keys; references to them would dangle. answer is reached through this and lasts as long
    // as the fixture.
    h.run([=, this] { answer = choice_box(msg_slot, msg_no_key_box(0), start, topic); });
  }
  // Looks at the two blanks just inside the brackets. [ Ok ] takes columns 30 to 35, so the
  // highlight runs from 31 to 34.
  bool ok_lit() { return h.attr_at(31, 17) == attr_select && h.attr_at(34, 17) == attr_select; }
  bool cancel_lit() { return h.attr_at(41, 17) == attr_select && h.attr_at(48, 17) == attr_select; }

  // In these tests choice_box gives 1 for the left button and 0 for the right one, so -1 shows
  // that no run has answered yet. It keeps its value from one run to the next within a test.
  int answer = -1;
};

TEST_F(ChoiceBox, HighlightMovesAndEnterAnswers) {
  run_no_key(0);
  EXPECT_EQ(h.text(17, 30, 20), "[ Ok ]    [ Cancel ]");
  EXPECT_TRUE(cancel_lit());
  EXPECT_FALSE(ok_lit());
  EXPECT_EQ(h.attr_at(40, 17), attr_msg_yel);  // the bracket keeps the box colour
  EXPECT_EQ(h.attr_at(49, 17), attr_msg_yel);
  // The hot letter of the other button in the hot colour; the box is yellow
  // text, so the hot letter is drawn green to stand out.
  EXPECT_EQ(h.ch_at(32, 17), 'O');
  EXPECT_EQ(h.attr_at(32, 17), (attr_msg_yel & 0xF0) | 2);
  h.right();
  EXPECT_TRUE(ok_lit());
  EXPECT_FALSE(cancel_lit());
  EXPECT_EQ(h.attr_at(42, 17), (attr_msg_yel & 0xF0) | 2);
  h.left();
  EXPECT_TRUE(cancel_lit());
  h.left();
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(key_code, KEY_ENTER);
  EXPECT_TRUE(ok_lit());  // shown once more with the final highlight
}

TEST_F(ChoiceBox, EscAndAltAnswerNoWithTheirCodes) {
  // Ok is lit at the start, so the 0 comes from the key and not from the highlighted button.
  run_no_key(1);
  h.esc();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(key_code, KEY_ESC);

  run_no_key(1);
  h.alt_tap();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(key_code, KEY_ALT);
}

TEST_F(ChoiceBox, HotLettersAnswerWhicheverButtonIsLit) {
  run_no_key(0);
  h.type("o");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(key_code, KEY_ENTER) << "a hot letter ends the box as Enter does";
  EXPECT_TRUE(ok_lit());

  run_no_key(1);
  h.type("C");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(key_code, KEY_ENTER);
  EXPECT_TRUE(cancel_lit());

  // Other keys change nothing; R is no answer in an Ok box.
  run_no_key(1);
  h.type("rx");
  keys("<U><F3>");
  EXPECT_FALSE(h.finished());
  EXPECT_TRUE(ok_lit());
  h.stop();
}

TEST_F(ChoiceBox, RetryBoxAnswersOnR) {
  h.run([this] { answer = choice_box(msg_slot, msg_link_error_box(-3), 0, 6); });
  EXPECT_EQ(h.text(14, 28, 24), "[ Retry ]     [ Cancel ]");
  EXPECT_EQ(h.attr_at(43, 14), attr_select);
  EXPECT_EQ(h.attr_at(50, 14), attr_select);
  EXPECT_EQ(h.attr_at(29, 14), attr_msg_red);
  EXPECT_EQ(h.attr_at(30, 14), (attr_msg_red & 0xF0) | attr_hot);
  h.type("r");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 1);
  for (int c = 29; c < 36; ++c) EXPECT_EQ(h.attr_at(c, 14), attr_select) << c;
}

TEST_F(ChoiceBox, BeepsOfTheBoxSoundOnce) {
  Box b = msg_write_warning_box(-4);
  // Beeps belong to the box description. Two arrow keys move the highlight, and a count still at 2
  // afterwards shows that moving it does not sound them again.
  b.beeps = 2;
  h.run([&] { answer = choice_box(40, b, 0); });
  h.right();
  h.left();
  h.enter();
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(answer, 0);
}

TEST_F(ChoiceBox, F1OpensTheTopicAndEscThereEndsTheBox) {
  run_no_key(1, 5);
  help_leaves_with = KEY_ESC;
  h.fkey(1);
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(help_topic_seen, 5);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(key_code, KEY_ESC);
}

TEST_F(ChoiceBox, AltInTheHelpViewerComesBackToTheBox) {
  run_no_key(1, 5);
  // Alt pressed in the box itself answers 0, but Alt left by the viewer is dropped, and the
  // highlight and the wait for a key go on as before.
  help_leaves_with = KEY_ALT;
  h.fkey(1);
  EXPECT_FALSE(h.finished());
  EXPECT_TRUE(ok_lit());
  h.enter();
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(answer, 1);
}

TEST_F(ChoiceBox, F1WithoutATopicDoesNothing) {
  run_no_key(1, -1);
  h.fkey(1);
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(help_topic_seen, -1);
  h.enter();
  EXPECT_EQ(answer, 1);
}

TEST_F(ChoiceBox, KeyHelpLineOfTheBoxOnRow24) {
  Box b = msg_write_warning_box(-3);
  b.key_help = std::string(help_text_select);
  h.run([&] { answer = choice_box(45, b, 1); });
  EXPECT_EQ(h.text(24), std::string(help_text_select) + std::string(80 - help_text_select.size(), ' '));
  h.esc();
}

// The plain list loop shares the boxes' keys: Up and Down wrap, a hot
// letter chooses at once, Esc (also in the help viewer) and Alt end it.
TEST_F(ChoiceBox, ListLoopMovesChoosesAndLeaves) {
  ListBox box{20, 5, 20, 7, attr_window, "Pick", 7, 23, 0, {{"First", 'F'}, {"sEcond", 'E'}, {"Third", 'T'}}, {}, {}};
  // One run per row. From item 0 Up wraps to 2, and three Downs go 1, 2, 0. A hot letter ends the
  // list with KEY_LETTER, where a button box ends with KEY_ENTER, and leaving without a choice
  // gives -1.
  struct Case {
    const char* name;
    const char* keys;
    int16_t help_leaves_with;
    int answer;
    int16_t code;
  } cases[] = {
      {"Up wraps, Enter", "<U>\r", KEY_ALT, 2, KEY_ENTER},
      {"Down twice wraps back", "<D><D><D>\r", KEY_ALT, 0, KEY_ENTER},
      {"hot letter", "e", KEY_ALT, 1, KEY_LETTER},
      {"Alt in the help viewer stays", "<F1><D>\r", KEY_ALT, 1, KEY_ENTER},
      {"Esc in the help viewer ends", "<F1>", KEY_ESC, -1, KEY_ESC},
      {"Alt", "<D><Alt>", KEY_ALT, -1, KEY_ALT},
      {"Esc", "x\x1b", KEY_ALT, -1, KEY_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    help_leaves_with = c.help_leaves_with;
    h.run([&] { answer = list_choose(30, box, 0, 5); });
    keys(c.keys);
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(key_code, c.code);
  }
  EXPECT_EQ(help_topic_seen, 5);
}

using Windows = UiTest;

TEST_F(Windows, ShadowIsCutAtTheScreenEdge) {
  // A window touching the right edge, as the Help menu does: no shadow
  // column, the row below from one column right of the left edge to col 79.
  h.run([] {
    save_scr(20);
    // Left 63 and width 17 put the right frame at column 79, so a shadow column would fall at 80.
    // Top 1 and height 4 end the window on row 4, and its shadow lies on row 5.
    draw_window(20, 63, 1, 17, 4, attr_menu, Line::single_line);
    load_scr(20);
  });
  EXPECT_EQ(h.text(1, 63, 17), "\xDA" + std::string(15, '\xC4') + "\xBF");
  EXPECT_EQ(h.text(2, 63, 17), "\xB3" + std::string(15, ' ') + "\xB3");
  EXPECT_EQ(h.text(4, 63, 17), "\xC0" + std::string(15, '\xC4') + "\xD9");
  EXPECT_EQ(h.attr_at(63, 5), 0);
  for (int c = 64; c < 80; ++c) EXPECT_EQ(h.attr_at(c, 5), attr_shadow) << c;
  EXPECT_EQ(h.attr_at(0, 6), 0);  // nothing wrapped onto the next row
  EXPECT_EQ(h.attr_at(0, 2), 0);

  // One at the bottom: no shadow row, the column stops at row 24.
  h.run([] {
    save_scr(20);
    // Rows 20 to 24 are taken by the window, so the shadow row would be 25, below the screen.
    draw_window(20, 0, 20, 10, 5, attr_window);
    load_scr(20);
  });
  for (int r = 21; r < 25; ++r) EXPECT_EQ(h.attr_at(10, r), attr_shadow) << r;
  EXPECT_EQ(h.attr_at(10, 20), 0);
}

struct LineCase {
  const char* name;
  void (*draw)(int slot);
  const char* text;
};

// The text is given without its trailing blanks. Scan arguments 1 and 5 add Space to the keys, 0,
// 2, 6 and 7 do not. Help arguments run from 0 with neither F7 nor F8, through 1 with F7 and 2
// with both, to 3 with F8.
const LineCase help_lines[] = {
    {"select", help_line_select, "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen"},
    {"path", [](int s) { help_line_path(s, false); }, "  Enter:Input  Alt:Abort  ESC:Main Screen"},
    {"path f9", [](int s) { help_line_path(s, true); }, "  Enter:Input  F9:Directory  Alt:Abort  ESC:Main Screen"},
    {"input", help_line_input, "  Enter:Input  Alt:Abort  ESC:Main Screen"},
    {"scan 0", [](int s) { help_line_scan(s, 0); }, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"scan 2", [](int s) { help_line_scan(s, 2); }, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"scan 6", [](int s) { help_line_scan(s, 6); }, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"scan 7", [](int s) { help_line_scan(s, 7); }, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"scan 1", [](int s) { help_line_scan(s, 1); }, "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"scan 5", [](int s) { help_line_scan(s, 5); }, "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"keys", help_line_keys, "  Arrows:Move  Space,F2:Select  F10:OPT AUX Sel  Alt:Abort  ESC:Main Screen"},
    {"if", help_line_if, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"feature space", [](int s) { help_line_feature(s, true); },
     "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"feature", [](int s) { help_line_feature(s, false); }, "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen"},
    {"tone", help_line_tone, "  Arrows:Move  Enter:Input  F2:SX/NSX List  Alt:Abort  ESC:Main Screen"},
    {"color", help_line_color, "  Arrows:Move  Enter:Select  F10:Default  Alt:Abort  ESC:Main Screen"},
    {"help 0", [](int s) { help_line_help(s, 0); }, "  Arrows:Move  F5:Print  Alt:Abort  ESC:Main Screen"},
    {"help 1", [](int s) { help_line_help(s, 1); }, "  Arrows:Move  F5:Print  F7:Next  Alt:Abort  ESC:Main Screen"},
    {"help 2", [](int s) { help_line_help(s, 2); },
     "  Arrows:Move  F5:Print  F7:Next  F8:Prev  Alt:Abort  ESC:Main Screen"},
    {"help 3", [](int s) { help_line_help(s, 3); }, "  Arrows:Move  F5:Print  F8:Prev  Alt:Abort  ESC:Main Screen"},
    {"memmap", help_line_memmap, "  Up/Dn Arrows:Move  F9:Data Change  Alt:Abort  ESC:Main Screen"},
};

using HelpLines = UiTest;

// Each line replaces the whole of row 24: what an earlier, longer line left
// there never shows.
TEST_F(HelpLines, EachLineIsPaddedToTheWholeRow) {
  for (const LineCase& c : help_lines) {
    SCOPED_TRACE(c.name);
    h.run([&] {
      save_scr(0);
      // A row full of # first, so a cell the line fails to write shows up as # in the comparison.
      color_dsp(0, 0, 24, attr_back, std::string(80, '#'));
      load_scr(0);
      save_scr(0);
      c.draw(0);
      load_scr(0);
    });
    const std::string text = c.text;
    EXPECT_EQ(h.text(24), text + std::string(80 - text.size(), ' '));
    for (int col = 0; col < 80; ++col) ASSERT_EQ(h.attr_at(col, 24), attr_border) << col;
  }
}

TEST_F(HelpLines, ALongerTextIsCutAtTheRowEnd) {
  h.run([] {
    save_scr(0);
    help_line(0, std::string(90, 'K'));
    load_scr(0);
  });
  EXPECT_EQ(h.text(24), std::string(80, 'K'));
}

}  // namespace
}  // namespace marlo::test
