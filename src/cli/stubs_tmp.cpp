/*
 * Four command entry points that ignore their options and return 2.
 */
#include "cli/cli.h"
namespace marlo {
int cli_read(const CliOptions&) { return 2; }
int cli_write(const CliOptions&) { return 2; }
int cli_verify(const CliOptions&) { return 2; }
int cli_ports(const CliOptions&) { return 2; }
}
