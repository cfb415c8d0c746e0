// The one reader of outside files: the bound is exact, a record format takes
// the start of a longer file, the null device is an empty file, and a pipe
// is read no further than the bound.
#include "platform/host/bounded_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace marlo {
namespace {

namespace fs = std::filesystem;

TEST(BoundedRead, TheBoundIsExactAndARecordTakesTheStartOfALongerFile) {
  char tmpl[] = "/tmp/marlo-bounded-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, file = dir + "/f";
  std::ofstream(file) << "0123456789";
  struct Case {
    const char* name;
    std::string path;
    size_t max;
    Longer longer;
    HostFileResult result;
    std::string data, why;
  } cases[] = {
      {"exactly the bound", file, 10, Longer::refused, HostFileResult::ok, "0123456789", ""},
      {"one byte more", file, 9, Longer::refused, HostFileResult::failed, "", "larger than 9 bytes"},
      {"a record of a longer file", file, 4, Longer::first_part, HostFileResult::ok, "0123", ""},
      {"a record of a shorter file", file, 80, Longer::first_part, HostFileResult::ok, "0123456789", ""},
      {"the null device", "/dev/null", 10, Longer::refused, HostFileResult::ok, "", ""},
      {"a directory", dir, 10, Longer::first_part, HostFileResult::failed, "", "is a directory"},
      {"a missing file", dir + "/none", 10, Longer::refused, HostFileResult::not_found, "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = "left over", why;
    EXPECT_EQ(read_bounded(c.path, c.max, data, &why, c.longer), c.result);
    EXPECT_EQ(data, c.data);
    if (c.result != HostFileResult::ok) {
      EXPECT_EQ(why, c.why);
    }
  }
  fs::remove_all(dir);
}

TEST(BoundedRead, APipeIsReadNoFurtherThanTheBound) {
  for (size_t given : {size_t{999}, size_t{1000}, size_t{1001}, size_t{5000}}) {
    SCOPED_TRACE(given);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string bytes(given, 'x');
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(given));
    ::close(fds[1]);
    std::string data, why;
    const HostFileResult r = read_bounded_fd(fds[0], 1000, data, &why);
    if (given <= 1000) {
      EXPECT_EQ(r, HostFileResult::ok);
      EXPECT_EQ(data, bytes);
    } else {
      EXPECT_EQ(r, HostFileResult::failed);
      EXPECT_EQ(why, "larger than 1000 bytes");
      EXPECT_TRUE(data.empty());
      // Refused once the byte past the bound came: the rest is left unread.
      char rest[8192];
      EXPECT_EQ(::read(fds[0], rest, sizeof rest), static_cast<ssize_t>(given - 1001));
    }
    ::close(fds[0]);
  }
}

}  // namespace
}  // namespace marlo
