// The radio simulator's command line: a mistake is one line in the
// program's own words and exit status 2, as marlo gives.
#include <gtest/gtest.h>

#include <regex>

#include "cli/cli_support.h"

namespace marlo::test {
namespace {

TEST(RadioSimOptions, ABadCommandLineIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string says;  // a piece the line must hold
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--slwo-ms", "3"}, "unknown option --slwo-ms ("},  // the option, not the value after it
      {{"--slow-ms", "abc"}, "--slow-ms: 'abc' is not a whole number from 0 to 1000000"},
      {{"--slow-ms", "-1"}, "--slow-ms: '-1' is not a whole number"},
      {{"--stop-after-block", "2.5"}, "--stop-after-block: '2.5' is not a whole number"},
      {{"--no-ack-after", "0"}, "--no-ack-after: '0' is not a whole number from 1 to"},
      {{"--no-ack-after", "99999999999999999999"}, "is not a whole number"},
      {{"--image"}, "--image needs a value"},
      {{"stray"}, "unexpected argument stray"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cmd{MARLO_RADIO_SIM};
    cmd.insert(cmd.end(), c.args.begin(), c.args.end());
    const Ran r = run_program(cmd);
    const std::string what = c.args[0];
    EXPECT_EQ(r.status, 2) << what << ": " << r.err;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err.rfind("marlo-radio-sim: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << what << ": " << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": one line: " << r.err;
    EXPECT_LT(r.err.size(), 160u) << what << ": " << r.err;
  }
}

TEST(RadioSimOptions, HelpIsNoError) {
  const Ran r = run_program({MARLO_RADIO_SIM, "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--slow-ms"), std::string::npos);
  // Each value named by what it is, as marlo's help does, not by the parser's type.
  EXPECT_FALSE(std::regex_search(r.out, std::regex("\\b(TEXT|INT|REQUIRED)\\b|Print this help"))) << r.out;
}

}  // namespace
}  // namespace marlo::test
