// The whole-or-nothing write: a plain file is replaced by a renamed
// temporary file; a device stays the device it was.
#include "platform/hostfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace marlo {
namespace {

TEST(HostFile, AWriteToADeviceLeavesTheDevice) {
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(write_file_atomic("/dev/null", data, sizeof data), HostFileResult::ok);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  char tmpl[] = "/tmp/marlo-hostfile-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  EXPECT_EQ(write_file_atomic(dir, data, sizeof data), HostFileResult::failed);  // a directory is no file
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  const std::string file = dir + "/F.BIN";
  EXPECT_EQ(write_file_atomic(file, data, sizeof data), HostFileResult::ok);
  EXPECT_EQ(std::filesystem::file_size(file), 4u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace marlo
