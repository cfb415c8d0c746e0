#pragma once
// A value from outside (a settings file, a text, a table, the command line)
// as a message quotes it: a hostile file's 4 MB key must not become a 4 MB
// line on the user's terminal. Every message that quotes such a value cuts
// it here.
#include <cstddef>
#include <string>
#include <string_view>

namespace marlo {

// The most bytes of a value a message quotes.
constexpr size_t excerpt_most = 40;

// The value whole when it has at most most bytes; else its first most bytes
// and "..." where the rest was left out.
std::string excerpt(std::string_view value, size_t most = excerpt_most);

}  // namespace marlo
