// The TOML library's compiled part, built into the program rather than
// loaded as a shared library at every start of a command.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
