// Backup files: named by time and direction, whole or not at all, never
// written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "link/link_support.h"
#include "platform/host/backup.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with it.
struct TempDir {
  TempDir() {
    // mkdtemp replaces the X characters in place, so the template must be a writable array; path
    // stays empty if it fails.
    char tmpl[] = "/tmp/marlo-backup-XXXXXX";
    if (::mkdtemp(tmpl)) path = tmpl;
  }
  ~TempDir() {
    // The error_code form reports a failed removal without throwing, which in a destructor would
    // end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(BackupTest, NamesCarryDateTimeDirectionCopyAndExtension) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and the name begins
  // 20261222.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 22;
  t.tm_hour = 14;
  t.tm_min = 30;
  t.tm_sec = 5;
  EXPECT_EQ(backup_name(t, "read", ".F12"), "20261222-143005-read.F12");
  EXPECT_EQ(backup_name(t, "write", ".B34", 2), "20261222-143005-write-2.B34");
}

TEST(BackupTest, ASecondBackupInTheSameSecondGetsTheNextCopyNumber) {
  TempDir tmp;
  fs::path dir = tmp.path / "new" / "backups";  // created when missing
  const std::vector<uint8_t> one(512, 0xA5), two{1, 2, 3}, three(4096, 0);
  // One fixed time for all three calls forces the names to clash, whatever the speed of the
  // machine.
  const std::time_t when = 1'800'000'000;
  std::string p1 = save_backup(dir.string(), "read", ".B34", one.data(), one.size(), when);
  std::string p2 = save_backup(dir.string(), "read", ".B34", two.data(), two.size(), when);
  std::string p3 = save_backup(dir.string(), "read", ".B34", three.data(), three.size(), when);
  ASSERT_FALSE(p1.empty());
  // Dropping the last four characters removes ".B34", so the copy number is checked between the
  // stem and the extension without spelling out the date.
  EXPECT_EQ(p2.substr(0, p2.size() - 4), p1.substr(0, p1.size() - 4) + "-2");
  EXPECT_EQ(p3.substr(0, p3.size() - 4), p1.substr(0, p1.size() - 4) + "-3");
  EXPECT_EQ(read_file(p1), one) << "the first backup is never written over";
  EXPECT_EQ(read_file(p2), two);
  EXPECT_EQ(read_file(p3), three);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 3) << "no temporary file left";
}

TEST(BackupTest, AFolderThatCannotBeMadeGivesTheReason) {
  TempDir tmp;
  // A plain file stands where a parent directory is needed, so creating "backups" below it fails
  // even for a user with full rights.
  fs::path file = tmp.path / "plain";
  std::ofstream(file) << "x";
  const uint8_t b = 0;
  std::string why;
  EXPECT_EQ(save_backup((file / "backups").string(), "read", ".B34", &b, 1, &why), "");
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
  EXPECT_EQ(save_backup("", "read", ".B34", &b, 1, &why), "");
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace marlo::test
