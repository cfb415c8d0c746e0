// The SX/NSX list window as drawn and moved, and its list of tones and codes.
#include "ui/tone_list.h"

#include "cmds_fixture.h"
#include "radio/tone_lists.h"

namespace marlo::test {
namespace {

class ToneList : public CmdsTest {
 protected:
  void open(int title = 0, int topic = 2) {
    h.run([=, this] { result = tone_list(10, topic, title); });
  }
  // The highlighted cell: where it is and what it shows.
  struct Lit {
    int col, row;
    std::string text;
  };
  Lit lit() {
    Lit found{-1, -1, ""};
    int count = 0;
    for (int r = 7; r <= 16; ++r)
      for (int c : {60, 66, 72})
        if (h.attr_at(c, r) == attr_select) {
          found = {c, r, h.text(r, c, 5)};
          ++count;
        }
    EXPECT_EQ(count, 1) << "one cell is highlighted";
    return found;
  }
  int result = 0;
};

TEST_F(ToneList, WindowAsDrawn) {
  open(0);
  const char* rows[] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA     Decode      \xBA",
      "\xC7\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
      "\xBA SX  \xB3    NSX    \xBA",
      "\xC7\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6",
      "\xBA 67.0\xB3" "D023N\xB3" "D023I\xBA",
      "\xBA 71.9\xB3" "D025N\xB3" "D025I\xBA",
  };
  for (int i = 0; i < 7; ++i) EXPECT_EQ(h.text(2 + i, 59, 19), rows[i]) << "row " << 2 + i;
  EXPECT_EQ(h.text(16, 59, 19), "\xBA 94.8\xB3" "D065N\xB3" "D065I\xBA");
  EXPECT_EQ(h.text(17, 59, 19), "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xBC");
  // Colours: the window, the first SX entry chosen, the shadow right and below.
  EXPECT_EQ(h.attr_at(59, 2), attr_window);
  EXPECT_EQ(h.attr_at(65, 7), attr_window);
  EXPECT_EQ(h.attr_at(66, 7), attr_window);
  for (int c = 60; c < 65; ++c) EXPECT_EQ(h.attr_at(c, 7), attr_select);
  EXPECT_NE(h.attr_at(78, 2), attr_shadow);  // nothing beside the top row
  for (int r = 3; r <= 17; ++r) EXPECT_EQ(h.attr_at(78, r), attr_shadow) << r;
  for (int c = 60; c <= 78; ++c) EXPECT_EQ(h.attr_at(c, 18), attr_shadow) << c;
  EXPECT_NE(h.attr_at(59, 18), attr_shadow);
  EXPECT_EQ(h.text(24), std::string("  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen") + std::string(25, ' '));
  EXPECT_EQ(h.attr_at(79, 24), attr_border);
  const Lit l = lit();
  EXPECT_EQ(l.text, " 67.0");
}

TEST_F(ToneList, TitleByChoice) {
  open(1);
  EXPECT_EQ(h.text(3, 59, 19), "\xBA     Encode      \xBA");
  h.esc();
  open(7);
  EXPECT_EQ(h.text(3, 59, 19), "\xBA                 \xBA");
}

// The list as data: every SX tone reads back from its own text to its
// exact tenths, and every NSX code gives a normal and an inverted word.
TEST(ToneListData, EntriesReadBackExactly) {
  for (uint16_t tenths : sx_tone_list) {
    const ToneEntry e = read_tone_text(tone_text(sx_word(tenths)));
    EXPECT_EQ(e.result, TONE_OK) << tenths;
    EXPECT_EQ(e.word, sx_word(tenths));
  }
  EXPECT_EQ(read_tone_text("71.9").word, 0xC000 + 719);
  for (const char* code : nsx_code_list) {
    EXPECT_EQ(tone_text(read_tone_text(std::string("D") + code + "N").word), std::string("D") + code + "N");
    EXPECT_EQ(tone_text(read_tone_text(std::string("D") + code + "I").word), std::string("D") + code + "I");
  }
}

struct Move {
  const char* keys;
  int col, row;         // the highlighted cell afterwards
  const char* lit;      // its text
  const char* first;    // the SX text in the first visible row
};

const Move moves[] = {
    {"", 60, 7, " 67.0", " 67.0"},
    {"<D>", 60, 8, " 71.9", " 67.0"},
    {"<U>", 60, 7, " 67.0", " 67.0"},                               // nothing above the first entry
    {"<D><D><D><D><D><D><D><D><D>", 60, 16, " 94.8", " 67.0"},     // the last visible row
    {"<D><D><D><D><D><D><D><D><D><D>", 60, 16, " 97.4", " 71.9"},  // scrolls one entry
    {"<D><D><D><D><D><D><D><D><D><D><U><U><U><U><U><U><U><U><U><U>", 60, 7, " 67.0", " 67.0"},
    {"<R>", 66, 7, "D023N", " 67.0"},
    {"<R><R>", 72, 7, "D023I", " 67.0"},
    {"<R><R><R>", 60, 7, " 67.0", " 67.0"},  // wraps among the three
    {"<L>", 72, 7, "D023I", " 67.0"},
    {"<PgDn>", 60, 7, " 97.4", " 97.4"},
    {"<F7><R>", 66, 7, "D071N", " 97.4"},
    {"<D><D><PgDn>", 60, 7, " 97.4", " 97.4"},  // paging goes to the first row
    {"<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><R>", 66, 7, "D662N", "     "},  // at most the last ten
    {"<PgDn><PgDn><PgUp>", 60, 7, " 97.4", " 97.4"},
    {"<PgDn><F8><F8>", 60, 7, " 67.0", " 67.0"},
    {"<End>", 60, 16, "     ", "     "},
    {"<End><R>", 66, 16, "D754N", "     "},
    {"<End><D><R><R>", 72, 16, "D754I", "     "},
    {"<End><U><U><U><U><U><U><U><U><U><U><R>", 66, 7, "D654N", "     "},
    {"<End><Home>", 60, 7, " 67.0", " 67.0"},
    {"<R><F1>", 66, 7, "D023N", " 67.0"},  // the help viewer left with Alt: the list goes on
};

class ToneListMoves : public ToneList, public ::testing::WithParamInterface<Move> {};

TEST_P(ToneListMoves, HighlightAndRows) {
  const Move& m = GetParam();
  open();
  press(m.keys);
  ASSERT_FALSE(h.finished());
  const Lit l = lit();
  EXPECT_EQ(l.col, m.col);
  EXPECT_EQ(l.row, m.row);
  EXPECT_EQ(l.text, m.lit);
  EXPECT_EQ(h.text(7, 60, 5), m.first);
  h.esc();
}

INSTANTIATE_TEST_SUITE_P(Keys, ToneListMoves, ::testing::ValuesIn(moves),
                         [](const ::testing::TestParamInfo<Move>& i) { return "case" + std::to_string(i.index); });

TEST_F(ToneList, EnterLeavesTheChosenText) {
  struct Case {
    const char* keys;
    const char* text;
  };
  for (const Case& c : {Case{"<R><D>\r", "D025N"}, Case{"<L><D><D>\r", "D026I"}, Case{"<End>\r", "     "},
                        Case{"\r", " 67.0"}}) {
    set_input("old text");
    open();
    press(c.keys);
    ASSERT_TRUE(h.finished()) << c.keys;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(key_code, KEY_ENTER);
    EXPECT_EQ(input(), c.text) << c.keys;
  }
}

TEST_F(ToneList, EscAndAltCancel) {
  for (bool esc : {true, false}) {
    set_input("keep");
    open();
    h.down();
    esc ? h.esc() : h.alt_tap();
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(key_code, esc ? KEY_ESC : KEY_ALT);
    EXPECT_EQ(input(), "keep");
  }
}

TEST_F(ToneList, HelpWithTheCallersTopic) {
  open(0, 7);
  h.fkey(1);
  EXPECT_EQ(help_topic_seen, 7);
  EXPECT_FALSE(h.finished());
  help_leaves_with = KEY_ESC;  // leaving the help viewer for the main screen ends the list
  h.fkey(1);
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(key_code, KEY_ESC);
}

}  // namespace
}  // namespace marlo::test
