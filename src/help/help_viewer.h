#pragma once
// The help viewer: one topic of the help file MARLO.HLP in the help path,
// shown full screen in pages of 20 lines, scrolled by line or by page, and
// printed with F5.
//
// The file is plain text; each topic is introduced by a TAB. A topic's first
// line is its title, the rest up to the next TAB is its body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlo {

// Topics, as the screens ask for them.
enum : int {
  HELP_GENERAL = 0,
  HELP_KEYBOARD = 1,
  HELP_CHANNEL = 2,
  HELP_FILE = 3,
  HELP_MODEL = 4,
  HELP_EDIT = 5,
  HELP_PROGRAM = 6,
  HELP_SETUP = 7,
};

constexpr int help_file_max = 30000;    // characters of the file read
constexpr int help_title_max = 39;      // characters of a title
// Characters of a body line shown: from column 4 up to the frame's right
// side at column 77. A longer line is cut there, whatever the file holds.
constexpr int help_line_shown = 73;
constexpr int help_page_lines = 20;
constexpr int help_page_chars = 1760;
constexpr int help_page_max = 30;

// The help path, a backslash unless the path is a drive root of three
// characters ("A:\"), and MARLO.HLP.
std::string help_file_name(std::string_view path);

// The file's bytes as a text file gives them: CR LF as LF, ended by the first
// 1Ah, at most help_file_max characters.
std::string help_text_mode(const uint8_t* bytes, size_t n);

struct HelpTopic {
  std::string title;        // at most help_title_max characters
  std::string body;
  std::vector<size_t> pages;  // start of every page within the body
};

// Topic n of the text (after its (n + 1)-th TAB), cut into pages. False when
// the text has fewer topics.
bool help_cut_topic(std::string_view text, int topic, HelpTopic& t);
// The starts of the pages of a body: a page ends after its 20th LF or its
// 1760th character; at most help_page_max pages.
std::vector<size_t> help_pages(std::string_view body);

// The bytes F5 sends: the title, LF CR twice, the body with a CR after every
// LF, a form feed.
std::string help_print_bytes(const HelpTopic& t);

// Shows the topic until Esc (key_code 0: the caller goes back to the main
// screen) or Alt (key_code -3: back to the calling screen, also after an
// error box).
void help_viewer(int topic);

// For tests: while set to 1 or 2, the file buffer (1) or the topic buffer
// (2) cannot be had.
void help_alloc_fail(int which);

}  // namespace marlo
