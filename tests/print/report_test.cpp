// The programming report: two stored radio sets printed byte for byte, the
// paging of the channel table, the lines that depend on the configuration,
// and File Print as the user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "print/print_fixture.h"
#include "print/print_out.h"
#include "print/report.h"

namespace marlo::test {
namespace {

const std::string data_dir = std::string(MARLO_SOURCE_DIR) + "/tests/print/data/";

// Loads a data file as File Load does: the image, decoded, under its name.
void load(const std::string& name) {
  const std::string bytes = get_file(data_dir + name);
  ASSERT_FALSE(bytes.empty()) << name;
  mem_image.fill(0xFF);
  std::copy(bytes.begin(), bytes.end(), mem_image.begin());
  decode_image();
  set_field(edit.file_name, name);
}

std::string report() {
  date_line = date_line_text(fixed_time);
  build_report();
  return print_buf;
}

// The report's lines, the LF CR and the form feeds taken away.
std::vector<std::string> lines_of(const std::string& r) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : r) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r' && c != '\f') {
      cur.push_back(c);
    }
  }
  return out;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
  for (const auto& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

const std::string rule_minus(80, '-');

class Report : public PrintTest {};

TEST_F(Report, GoldenReportsOfTwoRadioSets) {
  for (const char* name : {"SHOP01.B34", "FLEET7.F14"}) {
    SCOPED_TRACE(name);
    load(name);
    const std::string got = report();
    const std::string golden = data_dir + name + ".txt";
    if (std::getenv("MARLO_UPDATE_GOLDEN")) put_file(golden, got);
    EXPECT_EQ(got, get_file(golden));
    // LF CR after every line; pages end with a form feed.
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] == '\n') {
        ASSERT_TRUE(i + 1 < got.size() && got[i + 1] == '\r') << i;
      }
    }
    EXPECT_EQ(got.back(), '\f');
  }
}

TEST_F(Report, ReportLeavesTheEditDataAsItWas) {
  load("FLEET7.F14");
  edit.current_channel = 37;
  edit.revert_kind = 0;  // not yet recomputed from the priority modes
  const EditData before = edit;
  report();
  EXPECT_EQ(std::memcmp(&before.channel, &edit.channel, sizeof edit.channel), 0);
  EXPECT_EQ(edit.current_channel, 37);
  EXPECT_EQ(edit.revert_kind, 0);
}

// Basic 32ch with the first n channels programmed.
void basic_with(int n) {
  load_radio_defaults();
  for (int ch = 0; ch < n; ++ch) {
    edit.channel[ch].radio_select = 0;
    freq_to_word(ch, FreqSide::receive, 451.0 + ch * 0.1);
  }
}

TEST_F(Report, ChannelTablePages) {
  struct Case {
    int channels;
    std::vector<std::string> headings;  // the "n/m" of every table heading
  } cases[] = {
      {0, {"1/1"}}, {28, {"1/1"}}, {29, {"1/2", "2/2"}}, {32, {"1/2", "2/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    basic_with(c.channels);
    const auto lines = lines_of(report());
    std::vector<std::string> headings;
    for (const auto& l : lines)
      if (l.rfind("     Channel Information", 0) == 0) headings.push_back(l.substr(l.find_last_of(' ') + 1));
    EXPECT_EQ(headings, c.headings);
    // The table closes with one rule after its heading rule (none between
    // when there is no channel).
    const auto heading_rule = std::find(lines.begin(), lines.end(), std::string("        |  Receive   Transmit  | Decode Encode |   |   "));
    ASSERT_NE(heading_rule, lines.end());
    if (c.channels == 0) {
      EXPECT_EQ(*(heading_rule + 1), rule_minus);
      EXPECT_EQ(*(heading_rule + 2), rule_minus);
      EXPECT_EQ(heading_rule + 3, lines.end());
    }
    EXPECT_EQ(lines.back(), rule_minus);
  }
}

TEST_F(Report, AFullContinuationPageStillGetsItsHeading) {
  // Basic 99ch: 28 on the first table page and 45 on the second fill both.
  load_radio_defaults();
  ModelChoice m = current_model_choice();
  m.model_type = MODEL_BASIC_99;
  apply_model_choice(m);
  for (int ch = 0; ch < 73; ++ch) freq_to_word(ch, FreqSide::receive, 451.0 + ch * 0.1);
  const std::string r = report();
  // Pages: the first, the second with table page 1, table pages 2 and 3.
  std::vector<std::string> pages;
  for (size_t start = 0, ff; (ff = r.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(r.substr(start, ff - start));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_NE(pages[2].find("    73  | "), std::string::npos);
  const auto last = lines_of(pages[3]);
  ASSERT_EQ(last.size(), 16u);  // header, heading, closing rule
  EXPECT_EQ(last[1], "   BRISKEL MR-452/352/252 Radio Programming Information   Page : 4");
  EXPECT_EQ(last[9], "     Channel Information                                             3/3");
  EXPECT_EQ(last[14], rule_minus);
  EXPECT_EQ(last[15], rule_minus);
}

TEST_F(Report, GroupsAreParted) {
  load_radio_defaults();
  ModelChoice m = current_model_choice();
  m.model_type = MODEL_FULL_160;
  apply_model_choice(m);
  for (int ch : {0, 1, 32, 33}) freq_to_word(ch, FreqSide::receive, 451.0 + ch * 0.1);
  update_channel_bookkeeping();
  const auto lines = lines_of(report());
  const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("   1- 1", 0) == 0; });
  ASSERT_NE(first, lines.end());
  EXPECT_EQ(*(first - 1), rule_minus);  // the heading's rule, no group rule before the first
  EXPECT_EQ((first + 1)->substr(0, 7), "   1- 2");
  EXPECT_EQ(*(first + 2), rule_minus);
  EXPECT_EQ((first + 3)->substr(0, 7), "   3- 1");
  EXPECT_EQ(count_of(lines, "        Group  1               | Add"), 1);
  EXPECT_EQ(count_of(lines, "        Group  3               | Add"), 1);
  EXPECT_FALSE(has_line_starting(lines, "        Group  2"));
}

TEST_F(Report, LinesThatFollowTheConfiguration) {
  load_radio_defaults();  // Basic 32ch, single head, no scrambler
  edit.time_out_timer = 15;
  auto lines = lines_of(report());
  EXPECT_EQ(count_of(lines, "     Time out Timer            | OFF sec"), 1);
  EXPECT_FALSE(has_line_starting(lines, "     TX Audio Monitor"));
  EXPECT_FALSE(has_line_starting(lines, "     Scramble Code Selectable"));
  EXPECT_FALSE(has_line_starting(lines, "     Group Scan"));
  EXPECT_EQ(count_of(lines, "  CH    |      Frequency       |     SX/NSX    |SCN|OPT"), 1);

  ModelChoice m = current_model_choice();
  m.model_type = MODEL_FULL_32;
  m.head_config = 1;
  m.scrambler_fitted = {1, 0};
  apply_model_choice(m);
  edit.scramble_code_selectable = 1;
  lines = lines_of(report());
  EXPECT_EQ(count_of(lines, "     TX Audio Monitor          | No "), 1);
  EXPECT_EQ(count_of(lines, "     Scramble Code Selectable  | Yes"), 1);
  EXPECT_EQ(count_of(lines, "     Group Scan                | Single"), 1);
  EXPECT_EQ(count_of(lines, "  Number|  Receive   Transmit  | Decode Encode |   |   |V/SC     |"), 1);
}

TEST_F(Report, FilePrintSendsTheReport) {
  load("SHOP01.B34");
  h.run([] { print_report(); });
  EXPECT_NE(h.text(11).find("Edit Data Print Out."), std::string::npos);
  h.enter();
  EXPECT_NE(h.text(15).find("Print Out Complete. Hit any key."), std::string::npos);
  h.type("x");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_ESC);  // back to the main screen
  EXPECT_EQ(printed(), get_file(data_dir + "SHOP01.B34.txt"));
}

TEST_F(Report, AFailedOrStoppedPrintAlsoGoesBackToTheMainScreen) {
  load("SHOP01.B34");
  struct Case {
    const char* body;
    bool never_ends;  // stopped with Esc while "Now Printing." is shown
    int row;
    const char* box;
  };
  for (const Case& c : {Case{"cat >/dev/null; echo 'lp: no such printer' >&2; exit 1", false, 12, "Print error. Hit any key."},
                        Case{"exec sleep 1000", true, 15, "Print Out Stopped. Hit any key."}}) {
    SCOPED_TRACE(c.body);
    config().printer = script("lp.sh", c.body);
    h.run([] { print_report(); });
    if (c.never_ends) {
      h.send(KeyEvent{KeyEvent::Kind::stroke, 0x1C, 0x0D, 0});  // Ok
      h.settle_busy();
      EXPECT_NE(h.text(15).find("Now Printing."), std::string::npos);
      h.esc();
    } else {
      h.enter();  // Ok; settles once the command has ended and its box waits
    }
    EXPECT_NE(h.text(c.row).find(c.box), std::string::npos);
    h.type("x");
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
  }
}

}  // namespace
}  // namespace marlo::test
