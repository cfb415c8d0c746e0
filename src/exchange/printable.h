#pragma once
// Text that came from a file, a radio or the user, made safe to print on a
// terminal: a name holding escape sequences must never retitle or clear the
// user's screen. Every command passes such text through here before it goes
// to standard output or standard error.
#include <string>
#include <string_view>

namespace marlo {

// The text with every byte below 32 (tab and newline too), 127 and every
// byte above 126 written as \xNN; everything else as it stands, and the
// control bytes in keep (the layout of a listing: "\n") too.
std::string printable(std::string_view text, std::string_view keep = {});

// Text of several lines: printable, the line breaks kept.
std::string printable_lines(std::string_view text);

}  // namespace marlo
