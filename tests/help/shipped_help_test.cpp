// The help file that is installed with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "help/help_viewer.h"

namespace marlo {
namespace {

std::string shipped() {
  std::ifstream in(std::string(MARLO_SOURCE_DIR) + "/data/MARLO.HLP", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ShippedHelp, EightTopicsInPagesOfTwentyShortLines) {
  const std::string raw = shipped();
  ASSERT_FALSE(raw.empty());
  ASSERT_LE(raw.size(), 2u * help_file_max);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\n') {
      ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "a bare LF at byte " << i;
    }
  }
  const std::string text = help_text_mode(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
  ASSERT_LT(text.size(), static_cast<size_t>(help_file_max));

  const char* const titles[8] = {"General help", "Keyboard help", "The channel screen", "The File menu",
                                 "The Model menu", "The Edit menu", "The Program menu", "The Setup menu"};
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(titles[n]);
    HelpTopic t;
    ASSERT_TRUE(help_cut_topic(text, n, t));
    EXPECT_EQ(t.title, titles[n]);
    // The whole title line, not a title cut to fit.
    EXPECT_NE(text.find("\t" + t.title + "\n"), std::string::npos);
    EXPECT_LE(t.title.size(), 39u);
    std::istringstream lines(t.body);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), static_cast<size_t>(help_line_shown)) << line;
    // Every page but the last is 20 whole lines, so the separator follows
    // the text's own page break.
    for (size_t p = 1; p < t.pages.size(); ++p) {
      const std::string page = t.body.substr(t.pages[p - 1], t.pages[p] - t.pages[p - 1]);
      EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 20) << "page " << p;
    }
  }
  HelpTopic none;
  EXPECT_FALSE(help_cut_topic(text, 8, none));

  // What the text tells about keys, as this program has them: the
  // stand-ins for Alt and Ctrl; Alt with a letter is no way into the menus;
  // the warning before a write is about an empty radio, not empty data; on
  // the numeric lines of Scan Information Space types instead of stepping.
  struct Claim {
    int topic;
    const char* text;
  };
  const Claim claims[] = {
      {HELP_KEYBOARD, "F12         Alt pressed and released alone"},
      {HELP_KEYBOARD, "Ctrl+Space  the same as F12"},
      {HELP_KEYBOARD, "F11         Ctrl held"},
      {HELP_KEYBOARD, "Alt held with a\nletter does not open a menu"},
      {HELP_PROGRAM, "or an empty\nradio, gives a warning"},
      // Where the cable is: the ports command, the com1 setting, the udev rule.
      {HELP_PROGRAM, "the command marlo ports"},
      {HELP_PROGRAM, "setting com1 in ~/.config/marlo/marlo.ini"},
      {HELP_PROGRAM, "99-marlo-cable.rules"},
      {HELP_SETUP, "The command marlo ports"},
      {HELP_SETUP, "99-marlo-cable.rules"},
      {HELP_EDIT, "F2 or Right give the next\nvalue (Space too on the choice lines)"},
      // The Load list holds every model's files; F9 lists them only from
      // save As's name box; the data path is the path dialog's last one,
      // kept at Exit; a path, a name or the message is typed over.
      {HELP_FILE, "the list shows\nthe data files of every model"},
      {HELP_FILE, "F9 in the file name box of save As lists the data files"},
      {HELP_FILE, "The data path is the one the\npath dialog last took, and Exit keeps it in port.bk"},
      {HELP_KEYBOARD, "paths, file names and the message: the\n              old text is typed over"},
      // The printer command runs through the shell; Esc stops it.
      {HELP_FILE, "The command is run by /bin/sh"},
      {HELP_FILE, "Esc while \"Now Printing.\" is shown\nstops a command that does not end"},
  };
  for (const Claim& c : claims) {
    HelpTopic t;
    ASSERT_TRUE(help_cut_topic(text, c.topic, t));
    EXPECT_NE(t.body.find(c.text), std::string::npos) << c.topic << ": " << c.text;
  }
  // What the program does not do.
  for (const char* wrong : {"of the model type in use are listed", "In the path dialog F9",
                            "The Setup menu sets the data path", "Typing      the first character replaces the old value"})
    EXPECT_EQ(text.find(wrong), std::string::npos) << wrong;
}

}  // namespace
}  // namespace marlo
