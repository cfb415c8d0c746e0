// The programming report of the edit data, and File Print (report.h).
#include "print/report.h"

#include <cstdio>
#include <string>

#include "channels/channel_ops.h"
#include "channels/channel_screen.h"
#include "console/console.h"
#include "print/print_out.h"
#include "radio/channel_ref_text.h"
#include "radio/radio.h"
#include "radio/settings_text.h"

namespace marlo {

namespace {

// print_run uses this slot twice: first for the prompt, then as the under_slot of print_send,
// which keeps the picture below the boxes there. It must therefore differ from dialog_slot, where
// those boxes are drawn.
constexpr int prompt_slot = 30;
constexpr int dialog_slot = 35;

// Lines of the first page of the channel table, and of every further page.
int first_table_lines(int type) { return type == MODEL_FULL_160 ? 14 : type == MODEL_FULL_32 ? 22 : 28; }
// A further page carries only the header and the table heading, so it has room for more lines than
// the first, which shares its paper with the IF frequency and channel set sections.
constexpr int table_lines = 45;

// Decides more than the key labels: these types also get the group scan line, the Group Del/Add
// list, group-channel numbering and rules between groups in the table.
bool full_type(int type) { return type == MODEL_FULL_32 || type == MODEL_FULL_160; }

// The overload is chosen by the argument's type, not by fmt, and fmt is not a literal here that
// could be checked against it. An int needs a %d form and a frequency a %f form; a mismatch is
// undefined behaviour. Text beyond 63 characters is cut by snprintf.
std::string format(const char* fmt, int v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string format(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

std::string format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A label and its value on one line.
void print_value(std::string_view label, std::string_view value) {
  print_text(label, 0);
  print_text(value, 1);
}

// A text, or blanks of its width when it is empty.
std::string or_blanks(const std::string& text, size_t width) { return text.empty() ? std::string(width, ' ') : text; }

// Writes the report into print_buf section by section. It refers to the edit data without copying
// it, so that data must outlive the object and stay unchanged while the sections run. A new object
// starts again at page 1.
struct Report {
  const EditData& d;
  int page = 0;

  void header() {
    // Counted before printing, so the first header says 1. This is the page of the whole report;
    // the table's own "1/2" is counted apart in channel_information.
    ++page;
    print_newline();
    print_text("   BRISKEL MR-452/352/252 Radio Programming Information   ", 0);
    print_text(format("Page : %d", page), 1);
    print_newline();
    print_text(std::string(48, ' '), 0);
    // Only reads the shared date_line, so format_date_line must have run before the report is
    // built. All pages then carry the same time.
    print_text(date_line, 1);
    print_value("   Model Type       : ", field_text(d.model_code));
    print_value("   File Name        : ", field_text(d.file_name));
    print_value("   Embedded Message : ", field_text(d.embedded_message));
    print_newline();
  }

  static void section(const char* title) {
    print_rule('=');
    print_text(title, 1);
    print_underline('=');
  }

  void model_configuration() {
    section("     Model Type Configuration");
    print_value("     Control Head              | ", model_name_text(d.model_type));
    print_value("     Mobile Configuration      | ",
                std::string(head_text(d.head_config)) + "  " + band_config_text(d.band_config));
    // Only band_config 1 prints two radios; with any other value just entry 0 of the band arrays
    // is shown. if_frequency makes the same choice, so the two sections agree.
    if (d.band_config == 1) {
      for (int r = 0; r < 2; ++r)
        print_value(format("     Radio %d Band              | ", r + 1), band_text(d.radio_band[r], d.band_range[r]));
    } else {
      print_value("     Radio Band                | ", band_text(d.radio_band[0], d.band_range[0]));
    }
    print_underline('-');
  }

  void key_selection() {
    static const char* const basic[4] = {"     MON                       | ", "     SCN                       | ",
                                         "     OPT                       | ", "     D/A                       | "};
    static const char* const full[6] = {"     MON                       | ", "     SCN                       | ",
                                        "     KEY1                      | ", "     KEY2                      | ",
                                        "     KEY3                      | ", "     KEY4                      | "};
    section("     Key Selection");
    const bool f = full_type(d.model_type);
    const int keys = key_count(d.model_type);
    // key_max does not protect the label tables: basic has 4 entries and full has 6. key_count
    // must stay within the table chosen for the type, so a model with more keys needs more labels
    // here.
    for (int k = 0; k < keys && k < key_max; ++k) print_value(f ? full[k] : basic[k], key_func_text(d.key_func[k], d));
    print_underline('-');
  }

  void scan_information() {
    section("     Scan Information");
    print_value("     Resume Time A             |  ", resume_time_text(d.resume_time_a) + " sec");
    print_value("     OFF Hook Scan             |  ", yes_no_text(d.off_hook_scan));
    print_value("      Resume Time B            |  ", resume_time_text(d.resume_time_b) + " sec");
    print_value("     Priority 1                | ", priority_mode_text(d.priority_mode[0]));
    print_value("     Priority 2                | ", priority_mode_text(d.priority_mode[1]));
    if (full_type(d.model_type)) print_value("     Group Scan                | ", group_scan_text(d.group_scan));
    print_value("      Look Back Time A         | ", look_back_a_text(d.look_back_a) + " msec");
    print_value("      Look Back Time B         | ", look_back_b_text(d.look_back_b) + " msec");
    // The list in force follows the priority modes, as the editor shows it.
    EditData modes = d;
    // Works on the copy, because the update writes to its argument and printing must leave the
    // edit data as it is.
    update_revert_kind(modes);
    print_value("     Revert Channel            | ", revert_text(modes));
    print_underline('-');
  }

  void feature_options() {
    section("     Feature Option");
    print_value("     Time out Timer            | ", time_out_text(d.time_out_timer) + " sec");
    print_value("     Busy Channel lockout      | ", yes_no_text(d.busy_channel_lockout));
    print_value("     OFF Hook Decode Enable    | ", yes_no_text(d.off_hook_decode));
    print_value("     Power ON Tone             | ", yes_no_text(d.power_on_tone));
    print_value("     Control Tone              | ", yes_no_text(d.control_tone));
    print_value("     Warning Tone              | ", yes_no_text(d.warning_tone));
    print_value("     Roll Over                 | ", yes_no_text(d.roll_over));
    print_value("     Priority Temporary Delete | ", yes_no_text(d.priority_temp_delete));
    if (scrambler_present(d)) print_value("     Scramble Code Selectable  | ", yes_no_text(d.scramble_code_selectable));
    if (tx_audio_monitor_shown(d)) print_value("     TX Audio Monitor          | ", yes_no_text(d.tx_audio_monitor));

    print_text("     Operator Selectable Tone  ", 1);
    print_underline('-');
    print_text("        Code |  Decode  |  Encode    ||      Code |  Decode  |  Encode", 1);
    print_text("     --------------------------------||------------------------------------", 1);
    // An empty tone text becomes five blanks, so the columns to its right stay in place.
    auto tone = [](uint16_t w) { return or_blanks(tone_text(w), 5); };
    // Each row holds two codes, eight apart, in zero-based arrays. For k = 3 the left half is code
    // 3 from index 2 and the right half is code 11 from index 10.
    for (int k = 1; k <= 8; ++k) {
      print_text(format("         %2d  |   ", k), 0);
      print_text(tone(d.ost_decode[k - 1]) + "  |   " + tone(d.ost_encode[k - 1]), 0);
      print_text(format("    ||       %2d  |   ", k + 8), 0);
      print_text(tone(d.ost_decode[k + 7]) + "  |   " + tone(d.ost_encode[k + 7]), 1);
    }
    print_underline('-');
  }

  void if_frequency() {
    section("     IF Frequency");
    if (d.band_config == 1) {
      for (int r = 0; r < 2; ++r)
        print_value(format("     RADIO %d IF Frequency      | ", r + 1), format("%7.4f", d.if_mhz[r]) + " MHz");
    } else {
      print_value("     RADIO IF Frequency        | ", format("%7.4f", d.if_mhz[0]) + " MHz");
    }
    print_underline('-');
  }

  // g counts from 0, and the group's channels are the group_size entries from g * group_size on.
  // One programmed channel is enough. Both the Del/Add list and the line count of the table rely
  // on this test.
  bool group_programmed(int g) const {
    for (int i = 0; i < group_size; ++i)
      if (d.channel[static_cast<size_t>(g * group_size + i)].programmed()) return true;
    return false;
  }

  void channel_set() {
    section("     Channel Set Information");
    print_value("     Home Channel              | ", home_channel_text(d));
    print_value("     Priority 1                | ", priority_channel_text(0, d));
    print_value("     Priority 2                | ", priority_channel_text(1, d));
    if (full_type(d.model_type)) {
      print_underline('-');
      print_text("     Group Del/Add", 1);
      print_underline('-');
      const int groups = channel_count(d.model_type) / group_size;
      // Groups without a programmed channel are left out, so the printed numbers may have gaps.
      // They count from 1, while group_del is indexed from 0.
      for (int g = 0; g < groups; ++g)
        if (group_programmed(g))
          print_value(format("        Group %2d               | ", g + 1), d.group_del[static_cast<size_t>(g)] ? "Del" : "Add");
    }
    print_underline('-');
  }

  // The channel table's layout, fixed for the whole report.
  bool full = false, wn = false, scrambler = false, code = false;
  // channel_information sets these fields before the first heading. table_heading and channel_line
  // both read them, so a column added to one needs its counterpart in the other.
  int names = 0;  // 0, 2 or 12 characters of name

  void table_heading(int table_page, int table_pages) {
    print_rule('=');
    print_text("     Channel Information                                             ", 0);
    print_text(format("%d/%d", table_page, table_pages), 1);
    print_underline('=');
    const char* const first[3] = {full ? "  Group |" : "  CH    |", full ? "  & CH  |" : "  Number|",
                                  full ? "  Number|" : "        |"};
    const char* const middle[2][3] = {
        {"      Frequency       |     SX/NSX    |SCN|OPT", "----------------------|---------------|D/A|SIG",
         "  Receive   Transmit  | Decode Encode |   |   "},
        {"      Frequency       |   |     SX/NSX    |SCN|OPT", "----------------------|   |---------------|D/A|SIG",
         "  Receive   Transmit  |W/N| Decode Encode |   |   "}};
    // Both forms of the last entry have the same width, so the name column does not move when the
    // code is not printed.
    const std::string scr[3] = {"|Scrambler", "|---------", code ? "|V/SC Code" : "|V/SC     "};
    const char* const name[3] = {"|Channel", "|Name", "|"};
    for (int l = 0; l < 3; ++l) {
      std::string line = std::string(first[l]) + middle[wn ? 1 : 0][l];
      if (scrambler) line += scr[l];
      if (names) line += name[l];
      print_text(line, 1);
    }
    print_rule('-');
  }

  void channel_line(int ch) {
    const Channel& c = d.channel[static_cast<size_t>(ch)];
    // Both forms are seven characters wide, which puts the bar under the one in the heading.
    // Numbers count from 1: on a full type, ch equal to group_size prints as group 2, channel 1.
    std::string line = full ? format("  %2d-%2d", ch / group_size + 1, ch % group_size + 1) : format("    %2d ", ch + 1);
    line += " | ";
    // An empty transmit text still takes nine blanks, so the tone columns keep their place.
    line += freq_text(ch, FreqSide::receive, d) + "  " + or_blanks(freq_text(ch, FreqSide::transmit, d), 9);
    if (wn)
      line += std::string("  ") + (!wn_applies(ch) ? "---" : (c.wide_scramble & 0x08) ? "Nar" : "Wid") + "   ";
    else
      line += "    ";
    // Tones are padded to five characters for the same reason as in the tone table of
    // feature_options.
    line += or_blanks(tone_text(c, ToneSide::decode), 5) + "  " + or_blanks(tone_text(c, ToneSide::encode), 5) + "  ";
    line += std::string(c.scan_del ? "Del" : "Add") + " " + yes_no_text(c.opt_sig) + "  ";
    if (scrambler) {
      line += std::string(yes_no_text(c.scrambler_on)) + "  ";
      if (code) line += format("%2d", scramble_code(ch, wn));
    }
    print_text(line, 0);
    if (names == 2) {
      print_text("  ", 0);
      // The label is passed with a fixed length, so it needs no terminating zero; print_text still
      // stops early at a zero byte. That is also why the line end is printed separately below.
      print_text(std::string_view(c.channel_label.data(), 2), 0);
    } else if (names == 12) {
      print_text("  ", 0);
      print_text(std::string_view(c.channel_name.data(), 12), 0);
    }
    print_newline();
  }

  void channel_information() {
    full = full_type(d.model_type);
    wn = wide_narrow_shown(d);
    scrambler = scrambler_present(d);
    // The code column is printed only when the code is not selectable; otherwise the scrambler
    // column shows just yes or no.
    code = scrambler && d.scramble_code_selectable == 0;
    // The comparison depends on the order of the MODEL_ values: types below MODEL_BASIC_32_AN get
    // no name column.
    names = d.model_type >= MODEL_BASIC_32_AN ? name_length(d.model_type) : 0;

    const int channels = channel_count(d.model_type);
    int lines = 0, groups = 0;
    // programmed() adds 1 or 0, so this counts the channel lines to come.
    for (int ch = 0; ch < channels; ++ch) lines += d.channel[static_cast<size_t>(ch)].programmed();
    if (full)
      for (int g = 0; g < channels / group_size; ++g) groups += group_programmed(g);
    // The rules between groups take up lines too, one fewer than there are groups. 20 channels in
    // 3 groups make 22 lines. With nothing programmed on a full type the total is -1, which still
    // gives one page below.
    const int total = lines + (full ? groups - 1 : 0);
    const int first = first_table_lines(d.model_type);
    // With first = 28, a total of 28 gives 1 page, and a total of 30 gives 2 / 45 + 2 = 2 pages.
    const int pages = total <= first ? 1 : (total - first) / table_lines + 2;

    int table_page = 1, count = 0, last_group = -1;
    bool ended = false;
    // Counts one printed line; a full page goes on to the next one.
    auto count_line = [&] {
      // Called after a line has been printed, so the limit is reached by the line that fills the
      // page.
      if (++count < (table_page == 1 ? first : table_lines)) return;
      count = 0;
      // When the total equals first, pages is 1 and the last line itself lands here. ended then
      // keeps a needless page from being started.
      if (++table_page > pages) {
        ended = true;
        return;
      }
      print_rule('-');
      print_form_feed();
      // Raises the report's page number as well: the table starts on report page 2, so its page 2
      // is report page 3.
      header();
      table_heading(table_page, pages);
    };

    table_heading(1, pages);
    for (int ch = 0; ch < channels && !ended; ++ch) {
      if (!d.channel[static_cast<size_t>(ch)].programmed()) continue;
      const int group = ch / group_size;
      // last_group is -1 until a line has been printed, so no rule precedes the first group. The
      // rule is counted like a channel line, matching the total above, and may itself fill the
      // page.
      if (full && last_group >= 0 && group != last_group) {
        print_rule('-');
        count_line();
        if (ended) break;
      }
      last_group = group;
      channel_line(ch);
      count_line();
    }
    print_rule('-');
  }
};

}  // namespace

// Builds the whole report from edit into print_buf, replacing what was there. The first page holds
// the settings; the second starts with the IF frequency, and the channel table may run on to more.
// The closing form feed ejects the last page.
void build_report() {
  print_buf.clear();
  Report r{edit};
  r.header();
  r.model_configuration();
  r.key_selection();
  r.scan_information();
  r.feature_options();
  print_form_feed();
  r.header();
  r.if_frequency();
  r.channel_set();
  r.channel_information();
  print_form_feed();
}

void print_report() {
  // print_run calls this builder only after the prompt is accepted and the printer is ready, so a
  // cancelled run builds nothing. The date comes first because the header prints it.
  const int done = print_run(prompt_slot, dialog_slot, PRINT_REPORT, [] {
    format_date_line();
    build_report();
  });
  // A run that ended with its box, whatever the box said, goes back to the
  // main screen.
  if (done != 0) key_code = KEY_ESC;
}

}  // namespace marlo
