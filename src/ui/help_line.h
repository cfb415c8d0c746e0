#pragma once
// Key-help lines: the bottom row that tells the user which keys a screen
// takes. The texts are data; help_line draws any of them.
#include <string_view>

namespace marlo {

constexpr std::string_view help_text_select = "  Arrows:Move  Enter:Select  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_input = "  Enter:Input  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_keys = "  Arrows:Move  Space,F2:Select  F10:OPT AUX Sel  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_if = "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_sel = "  Up/Dn Arrws:Move  F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_space_sel = "  Up/Dn Arrws:Move  Space,F2,<-,->:Sel  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_tone = "  Arrows:Move  Enter:Input  F2:SX/NSX List  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_color = "  Arrows:Move  Enter:Select  F10:Default  Alt:Abort  ESC:Main Screen";
constexpr std::string_view help_text_memmap = "  Up/Dn Arrows:Move  F9:Data Change  Alt:Abort  ESC:Main Screen";
// The help viewer's lines by page state: 0 no other page, 1 a next page,
// 2 a next and a previous page, 3 a previous page only.
constexpr std::string_view help_text_help[4] = {
    "  Arrows:Move  F5:Print  Alt:Abort  ESC:Main Screen",
    "  Arrows:Move  F5:Print  F7:Next  Alt:Abort  ESC:Main Screen",
    "  Arrows:Move  F5:Print  F7:Next  F8:Prev  Alt:Abort  ESC:Main Screen",
    "  Arrows:Move  F5:Print  F8:Prev  Alt:Abort  ESC:Main Screen",
};

// Draws text on row 24 of the open slot in attr_border, padded with spaces
// to 80 characters (cut there if longer), so nothing of an earlier line stays.
void help_line(int slot, std::string_view text);

void help_line_select(int slot);
// "  Enter:Input", "  F9:Directory" when f9, "  Alt:Abort  ESC:Main Screen".
void help_line_path(int slot, bool f9);
void help_line_input(int slot);
// By the kind of the current Scan Information line: kinds 0, 2, 6 and 7 take
// no Space.
void help_line_scan(int slot, int kind);
void help_line_keys(int slot);
void help_line_if(int slot);
void help_line_feature(int slot, bool with_space);
void help_line_tone(int slot);
void help_line_color(int slot);
// state 0..3 as for help_text_help; other values draw state 0.
void help_line_help(int slot, int state);
void help_line_memmap(int slot);

}  // namespace marlo
