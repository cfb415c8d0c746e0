// Any bytes as MARLO.HLP, every topic: the text is read as a text file
// gives it (ended by 1Ah, at most its limit), a topic that is there has a title that fits its line and pages
// that cover its body in order, none longer than a page, and what F5 prints
// is the topic with its form feed.
#include <string>

#include "fuzz/fuzz_target.h"
#include "help/help_viewer.h"

using namespace marlo;

FUZZ_TARGET(help) {
  const std::string text = help_text_mode(data, size);
  FUZZ_CHECK(text.size() <= static_cast<size_t>(help_file_max));
  FUZZ_CHECK(text.find('\x1A') == std::string::npos);
  for (int topic = 0; topic <= HELP_SETUP + 2; ++topic) {
    HelpTopic t;
    if (!help_cut_topic(text, topic, t)) continue;
    FUZZ_CHECK(t.title.size() <= static_cast<size_t>(help_title_max));
    FUZZ_CHECK(t.body.find('\t') == std::string::npos);
    FUZZ_CHECK(!t.pages.empty() && t.pages.size() <= static_cast<size_t>(help_page_max));
    FUZZ_CHECK(t.pages[0] == 0);
    for (size_t p = 0; p < t.pages.size(); ++p) {
      const size_t begin = t.pages[p];
      const size_t end = p + 1 < t.pages.size() ? t.pages[p + 1] : t.body.size();
      FUZZ_CHECK(begin <= end && end <= t.body.size());
      if (p + 1 < t.pages.size()) FUZZ_CHECK(begin < end);
      const std::string page = t.body.substr(begin, end - begin);
      // The last of the most pages a topic has takes what is left.
      if (p + 1 == static_cast<size_t>(help_page_max)) continue;
      size_t lines = 0;
      for (char c : page) lines += c == '\n';
      FUZZ_CHECK(lines <= static_cast<size_t>(help_page_lines));
      FUZZ_CHECK(page.size() <= static_cast<size_t>(help_page_chars));
    }
    const std::string printed = help_print_bytes(t);
    FUZZ_CHECK(!printed.empty() && printed.back() == '\f');
    FUZZ_CHECK(printed.compare(0, t.title.size(), t.title) == 0);
  }
  return 0;
}
