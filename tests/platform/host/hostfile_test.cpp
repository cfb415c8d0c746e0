// The whole-or-nothing write: a plain file is replaced by a renamed
// temporary file; a device stays the device it was.
#include "platform/host/hostfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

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

// A directory of its own per test, removed afterwards.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/marlo-hostfile-XXXXXX";
    path = ::mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A process id that no process has: a child that has ended and been reaped.
pid_t ended_pid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST(HostFile, TemporaryNamesAreKnownByTheirShape) {
  const struct {
    const char* name;
    long pid;
  } cases[] = {
      {".T.F14.4711.0.tmp", 4711},  {".MARLO.B34.12.99.tmp", 12}, {".port.bk.300.1.tmp", 300},
      {".backup.77.0.tmp", 77},     {"T.F14.4711.0.tmp", 0},      {".4711.0.tmp", 0},
      {".T.F14.4711.tmp", 0},       {".T.F14.47x1.0.tmp", 0},     {".T.F14.4711.0.TMP", 0},
      {".T.F14..0.tmp", 0},         {".T.F14.0.0.tmp", 0},        {".T.F14.99999999999.0.tmp", 0},
      {"", 0},                      {".tmp", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_pid(c.name), c.pid) << c.name;
}

// What a killed save left is removed by the next save into the folder, and
// nothing else: not a live process's file, not another name, not a link or a
// folder of that shape.
TEST(HostFile, ASaveRemovesOnlyTheTemporaryFilesOfEndedProcesses) {
  TempDir d;
  const std::string gone = std::to_string(ended_pid()), alive = std::to_string(getppid());
  const std::vector<std::string> kept = {
      ".OTHER.F14." + alive + ".0.tmp", "T.F14." + gone + ".0.tmp", ".T.F14." + gone + ".tmp",
      ".LINK.F14." + gone + ".0.tmp",   ".DIR.F14." + gone + ".0.tmp", "OLD.F14",
  };
  for (const std::string& n : kept) put(d / n, "x");
  std::filesystem::remove(d / kept[3]);
  std::filesystem::create_symlink("OLD.F14", d / kept[3]);
  std::filesystem::remove(d / kept[4]);
  std::filesystem::create_directory(d / kept[4]);
  put(d / (".T.F14." + gone + ".0.tmp"), "left by a killed save");
  put(d / (".OLD.F14." + gone + ".3.tmp"), "left by another");

  const uint8_t data[3] = {7, 8, 9};
  ASSERT_EQ(write_file_atomic(d / "T.F14", data, sizeof data), HostFileResult::ok);
  std::vector<std::string> expect = kept;
  expect.push_back("T.F14");
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(names_in(d.path), expect);
  EXPECT_EQ(std::filesystem::file_size(d / "T.F14"), 3u);
}

// A new file takes a free name and never one that is taken; replacing puts
// it over the old file. Nothing else is left in the folder either way.
TEST(HostFile, ANewFileTakesAFreeNameOrReplacesAsAsked) {
  TempDir d;
  put(d / "TAKEN", "old");
  const uint8_t data[4] = {1, 2, 3, 4};
  NewFile f;
  ASSERT_TRUE(new_file_write(f, d.path + "/", "TAKEN", data, sizeof data, 0640));
  EXPECT_EQ(new_file_publish(f, d / "TAKEN", false), 0);
  EXPECT_EQ(new_file_publish(f, d / "FREE", false), 1);
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"FREE", "TAKEN"}));
  EXPECT_EQ(std::filesystem::file_size(d / "FREE"), 4u);
  EXPECT_EQ(std::filesystem::status(d / "FREE").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);

  ASSERT_TRUE(new_file_write(f, d.path + "/", "TAKEN", data, sizeof data));
  EXPECT_EQ(new_file_publish(f, d / "TAKEN", true), 1);
  EXPECT_EQ(std::filesystem::file_size(d / "TAKEN"), 4u);
  ASSERT_TRUE(new_file_write(f, d.path + "/", "X", data, sizeof data));
  new_file_discard(f);
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"FREE", "TAKEN"}));
}

TEST(HostFile, AWriteToAPipeLeavesThePipe) {
  TempDir d;
  const std::string fifo = d / "OUT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const uint8_t data[3] = {'a', 'b', 'c'};
  EXPECT_EQ(write_file_atomic(fifo, data, sizeof data), HostFileResult::ok);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(names_in(d.path), std::vector<std::string>{"OUT"});
}

// A save keeps the permissions of the file it replaces, whatever the umask
// would give a new one, and its owner and group where this user may give
// them (root: any; others: a group of their own).
TEST(HostFile, ASaveKeepsTheModeOwnerAndGroupOfTheFileItReplaces) {
  TempDir d;
  const mode_t old_mask = ::umask(022);
  const uint8_t data[2] = {5, 6};
  for (mode_t mode : {0600, 0640, 0666, 0400, 0750}) {
    const std::string file = d / "KEEP.F14";
    put(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    EXPECT_EQ(write_file_atomic(file, data, sizeof data), HostFileResult::ok) << std::oct << mode;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(st.st_size, 2);
  }
  ::umask(old_mask);

  // Another owner and group: root may give both; anyone a group of theirs.
  const std::string file = d / "OWNED.F14";
  put(file, "old");
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 65534 : ::geteuid();
  gid_t group = root ? 65534 : ::getegid();
  for (int i = 0; !root && i < count; ++i)
    if (groups[i] != ::getegid()) group = groups[i];
  ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
  EXPECT_EQ(write_file_atomic(file, data, sizeof data), HostFileResult::ok);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"KEEP.F14", "OWNED.F14"}));
}

// A link, or a chain of them, relative or absolute, is written through: the
// link stays, the file it names is replaced in its own folder (keeping its
// mode), a link to no file makes the file it names. A loop is refused and
// changes nothing.
TEST(HostFile, ALinkIsWrittenThroughIntoTheFileItNames) {
  TempDir d;
  std::filesystem::create_directory(d / "real");
  const std::string target = d / "real/T.F14";
  put(target, "old");
  ::chmod(target.c_str(), 0600);
  const std::vector<std::pair<std::string, std::string>> links = {
      {"REL.F14", "real/T.F14"}, {"ABS.F14", target}, {"CHAIN.F14", "REL.F14"}};
  for (const auto& [name, to] : links) std::filesystem::create_symlink(to, d / name);
  uint8_t data[3] = {1, 2, 3};
  for (const auto& [name, to] : links) {
    ++data[0];
    ASSERT_EQ(write_file_atomic(d / name, data, sizeof data), HostFileResult::ok) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(d / name)) << name;
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(data, data + 3)) << name;
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << name;
  }
  std::filesystem::create_symlink("real/NEW.F14", d / "DANGLING.F14");
  EXPECT_EQ(write_file_atomic(d / "DANGLING.F14", data, sizeof data), HostFileResult::ok);
  EXPECT_EQ(std::filesystem::file_size(d / "real/NEW.F14"), 3u);
  EXPECT_TRUE(std::filesystem::is_symlink(d / "DANGLING.F14"));

  std::filesystem::create_symlink("LOOP2", d / "LOOP1");
  std::filesystem::create_symlink("LOOP1", d / "LOOP2");
  int error = 0;
  EXPECT_NE(write_file_atomic(d / "LOOP1", data, sizeof data, {}, &error), HostFileResult::ok);
  EXPECT_EQ(error, ELOOP);
  EXPECT_EQ(names_in(d.path),
            (std::vector<std::string>{"ABS.F14", "CHAIN.F14", "DANGLING.F14", "LOOP1", "LOOP2", "REL.F14", "real"}));
  EXPECT_EQ(names_in(d / "real"), (std::vector<std::string>{"NEW.F14", "T.F14"}));
}

}  // namespace
}  // namespace marlo
