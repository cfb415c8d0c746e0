// DOS drives on the host: names, paths, listings, reads and writes.
#include "platform/host/drives.h"

#include <gtest/gtest.h>

#include "platform/host/temp_drive.h"

namespace marlo {
namespace {

using test::crit_calls;
using test::get_file;
using test::host_exists;
using test::host_names;
using test::put_file;

// Collects the matches of a pattern in the order the drive layer hands them out, so the exact
// vectors in the tests check order as well as content. A first search that fails gives an empty
// vector: no match, no such folder and no drive all look the same here.
std::vector<std::string> find_all(const std::string& pattern) {
  std::vector<std::string> out;
  DriveFind f;
  std::string n;
  for (bool ok = drive_find_first(pattern, f, n); ok; ok = drive_find_next(f, n)) out.push_back(n);
  return out;
}

// Byte i is seed + 7 * i modulo 256, so seed 3 starts 3, 10, 17. Two images with different seeds
// differ at every position: seeds 5 and 77 are always 72 apart, so a mixture of old and new
// content cannot pass for either.
std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// Gives an image the type get_file returns. The iterator range keeps zero bytes, which a C string
// constructor would stop at.
std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(DriveNames, EightThreeNamesAndPatterns) {
  // The lengths are tried on both sides of the limit: 12345678.123 fills eight and three exactly,
  // 123456789.B34 and TEST.B345 are one too long. A dot needs something on each side of it, and a
  // wildcard is no part of a name.
  struct Case {
    const char* name;
    bool valid;
  } names[] = {
      {"MARLO.B34", true},  {"test.b34", true},   {"A", true},           {"12345678.123", true},
      {"123456789.B34", false}, {"TEST.B345", false}, {"TEST.", false},   {".B34", false},
      {"A B.B34", false},   {"TWO.DOT.B34", false}, {"X~1_$.F12", true}, {"Q*.B34", false},
      {"", false},          {"Ü.B34", false},
  };
  for (const auto& c : names) EXPECT_EQ(valid_83_name(c.name), c.valid) << c.name;

  // A missing extension counts as an empty one: "*" after the dot accepts it, so ?EST.* takes TEST
  // and *.* takes A, while .B34 does not. Each ? before the dot stands for one character here, so
  // TESTS fails on its fifth letter.
  struct Match {
    const char* pattern;
    const char* name;
    bool matches;
  } matches[] = {
      {"*.B34", "TEST.B34", true},     {"*.B34", "test.b34", true},  {"*.B34", "TEST.B33", false},
      {"*.B34", "TEST", false},        {"MARLO.HLP", "marlo.hlp", true}, {"MARLO.HLP", "MARLO.HL", false},
      {"?EST.*", "TEST.F12", true},    {"?EST.*", "TEST", true},      {"?EST.*", "TESTS.F12", false},
      {"*.*", "A", true},              {"T*.F1?", "TOP.F12", true},   {"T*.F1?", "TOP.F22", false},
  };
  for (const auto& m : matches) EXPECT_EQ(match_83(m.pattern, m.name), m.matches) << m.pattern << " " << m.name;
}

TEST(Drives, PathsResolveWithoutRegardToCase) {
  // Must come before any drive call: its constructor maps A: and C: into a fresh tree, clears
  // injected faults and recorded critical errors, and registers the routine that crit_calls
  // reports from.
  test::TempDrives t;
  std::string data = t.mkdirs("A/Marlo/data");
  put_file(data + "/Test.B34", "hello");
  std::string host;
  ASSERT_EQ(drive_resolve("A:\\MARLO\\DATA\\TEST.B34", host), HostFileResult::ok);
  // The result is spelled as the host has it, not as the caller asked, since a case-sensitive host
  // would not find the upper-case path.
  EXPECT_EQ(host, data + "/Test.B34");
  ASSERT_EQ(drive_resolve("a:\\marlo\\\\DATA\\", host), HostFileResult::ok);  // doubled and trailing
  EXPECT_EQ(host, data);
  EXPECT_EQ(drive_access("A:\\"), HostFileResult::ok);
  EXPECT_EQ(drive_access("A:\\MARLO\\DATA"), HostFileResult::ok);
  EXPECT_EQ(drive_access("A:\\MARLO\\NONE"), HostFileResult::not_found);
  // A file is no directory on the way.
  EXPECT_EQ(drive_access("A:\\MARLO\\DATA\\TEST.B34\\X"), HostFileResult::not_found);

  uint8_t buf[16] = {};
  // The result is the number of bytes the file had, 5, not the 16 the buffer could take.
  EXPECT_EQ(drive_read("A:\\marlo\\DATA\\test.b34", buf, 16), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "hello");
  // A path that is not found is an ordinary result; only trouble with the drive itself may reach
  // the critical-error routine.
  EXPECT_TRUE(crit_calls().empty());
}

TEST(Drives, DotComponentsNeverLeaveTheDrive) {
  test::TempDrives t;
  t.mkdirs("A/MARLO");
  // Lies beside the A folder, one level above the root of the drive, so a ".." that was followed
  // to the host would really find a file.
  put_file(t.root + "/SECRET.B34", "x");
  std::string host;
  // Dot components are refused as such, not worked out: "A:\." and "A:\MARLO\.\" would stay inside
  // the drive and are still not found.
  for (const char* p : {"A:\\MARLO\\..\\..\\SECRET.B34", "A:\\..", "A:\\.", "A:\\MARLO\\.\\", "A:../SECRET.B34"})
    EXPECT_EQ(drive_resolve(p, host, true), HostFileResult::not_found) << p;
  uint8_t b[4];
  EXPECT_EQ(drive_read("A:\\..\\SECRET.B34", b, 4), -1);
  // Which error comes back is left open; what counts is that the write fails and that no file
  // appears above the drive.
  EXPECT_NE(drive_write("A:\\..\\EVIL.B34", b, 4), HostFileResult::ok);
  EXPECT_FALSE(host_exists(t.root + "/EVIL.B34"));
}

TEST(Drives, ListingsHoldOnlyNormalFilesWithEightThreeNames) {
  test::TempDrives t;
  std::string d = t.mkdirs("A/MARLO/DATA");
  // Dup.B34 and DUP.B34 are two host files with one DOS name, and must come out as a single entry.
  // The long name, the blank, the second dot and the leading dot each make a name that DOS could
  // not hold.
  for (const char* n : {"GOOD.B34", "x.b34", "Dup.B34", "DUP.B34", "toolongname.B34", "a b.B34", "TWO.DOT.B34",
                        ".hidden.B34", "OTHER.B33", "NOEXT"})
    put_file(d + "/" + n, "1");
  // The name fits the pattern, so only the check for a normal file keeps this folder out of the
  // listing.
  t.mkdirs("A/MARLO/DATA/DIR.B34");
  ::symlink((d + "/GOOD.B34").c_str(), (d + "/LINK.B34").c_str());
  ::symlink("/nonexistent", (d + "/DANGLE.B34").c_str());
  // Names come out in upper case and sorted. A link to a normal file counts as one, a link to
  // nothing is left out.
  EXPECT_EQ(find_all("A:\\MARLO\\DATA\\*.B34"), (std::vector<std::string>{"DUP.B34", "GOOD.B34", "LINK.B34", "X.B34"}));
  EXPECT_EQ(find_all("a:\\marlo\\data\\*.b33"), (std::vector<std::string>{"OTHER.B33"}));
  EXPECT_TRUE(find_all("A:\\MARLO\\DATA\\*.F12").empty());
  EXPECT_TRUE(find_all("A:\\NOWHERE\\*.B34").empty());
  EXPECT_TRUE(crit_calls().empty());
  // A name found is a name that resolves.
  uint8_t b[2];
  // The listing said X.B34 while the host file is x.b34, so this read needs the lookup that
  // ignores case. The file holds one byte.
  EXPECT_EQ(drive_read("A:\\MARLO\\DATA\\X.B34", b, 2), 1);
}

TEST(Drives, UnmappedOrMissingDriveIsNotReady) {
  test::TempDrives t;
  // Two ways of not being there: C: is mapped to a folder that does not exist, B: and Q: are not
  // mapped at all.
  drives_set({{'A', t.a}, {'C', t.root + "/gone"}});
  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_EQ(drive_access("B:\\"), HostFileResult::not_ready);
  EXPECT_EQ(drive_access("C:\\DATA"), HostFileResult::not_ready);
  EXPECT_EQ(drive_write("B:\\X.B34", b, 4), HostFileResult::not_ready);
  EXPECT_EQ(drive_read("Q:\\X.B34", b, 4), -1);
  EXPECT_EQ(drive_free_space("B:\\"), -1);
  std::string n;
  DriveFind f;
  EXPECT_FALSE(drive_find_first("B:\\*.B34", f, n));
  // One call for each of the six operations above, all with DI 2. The round brackets matter: they
  // make six elements of value 2, where braces would make the two elements 6 and 2.
  EXPECT_EQ(crit_calls(), (std::vector<uint16_t>(6, 2)));
  EXPECT_EQ(drive_access("A:\\"), HostFileResult::ok);
  // Still six, so the access to A: that succeeded raised none.
  EXPECT_EQ(crit_calls().size(), 6u);
}

TEST(Drives, WritesCreateUpperCaseNamesAndReplaceExistingOnes) {
  test::TempDrives t;
  std::string d = t.mkdirs("A/MARLO/DATA");
  auto img = bytes(512, 3);
  ASSERT_EQ(drive_write("A:\\marlo\\data\\new.b34", img.data(), img.size()), HostFileResult::ok);
  EXPECT_EQ(host_names(d), (std::vector<std::string>{"NEW.B34"}));
  EXPECT_EQ(get_file(d + "/NEW.B34"), as_string(img));

  // The mixed case is the point: the save below asks for OLD.F12 and must replace this file under
  // its own spelling. A second entry in the listing would show that a new file was made beside it.
  put_file(d + "/Old.F12", "old content");
  auto img2 = bytes(4096, 9);
  ASSERT_EQ(drive_write("A:\\MARLO\\DATA\\OLD.F12", img2.data(), img2.size()), HostFileResult::ok);
  EXPECT_EQ(host_names(d), (std::vector<std::string>{"NEW.B34", "Old.F12"}));
  EXPECT_EQ(get_file(d + "/Old.F12"), as_string(img2));

  // Into a directory that is not there: the open fails, no critical error.
  EXPECT_EQ(drive_write("A:\\MARLO\\NONE\\X.B34", img.data(), img.size()), HostFileResult::not_found);
  EXPECT_TRUE(crit_calls().empty());
}

// File Save keeps the file as the user made it: its mode, and a link that
// stays in the drive is written through. A link that leads out of the drive
// (to another folder, to a device) is only a name there: it is replaced by
// the file, and what it named is untouched. The same when the drive's
// folder is itself reached through a link.
TEST(Drives, ASaveKeepsTheModeAndFollowsOnlyLinksThatStayInTheDrive) {
  for (bool linked_drive : {false, true}) {
    SCOPED_TRACE(linked_drive ? "drive reached through a link" : "drive folder");
    // Built inside the loop, so each pass starts from an untouched tree and the default mapping.
    test::TempDrives t;
    std::string d = t.mkdirs("A/DATA");
    t.mkdirs("A/KEEP");
    if (linked_drive) {
      ::symlink(t.a.c_str(), (t.root + "/ALINK").c_str());
      // From here A: goes through ALINK, while d and t.a still spell the real folder, so the
      // checks below look at the files without the link.
      drives_set({{'A', t.root + "/ALINK"}});
    }
    put_file(d + "/PRIV.F14", "private");
    ::chmod((d + "/PRIV.F14").c_str(), 0600);
    put_file(t.a + "/KEEP/T.F14", "inside");
    // Outside the A folder but in the temporary tree, so it is a neighbour the drive must not
    // reach.
    put_file(t.root + "/OUTSIDE.F14", "outside");
    ::symlink("../KEEP/T.F14", (d + "/IN.F14").c_str());
    ::symlink((t.root + "/OUTSIDE.F14").c_str(), (d + "/OUT.F14").c_str());
    ::symlink("/dev/null", (d + "/DEV.F14").c_str());
    auto img = bytes(4096, 4);
    for (const char* name : {"PRIV.F14", "IN.F14", "OUT.F14", "DEV.F14"})
      ASSERT_EQ(drive_write(std::string("A:\\DATA\\") + name, img.data(), img.size()), HostFileResult::ok) << name;
    struct stat st {};
    ASSERT_EQ(::stat((d + "/PRIV.F14").c_str(), &st), 0);
    // The mask leaves the permission bits alone; st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(get_file(d + "/PRIV.F14"), as_string(img));
    // lstat looks at the link itself. With stat the link would be followed, and a link wrongly
    // replaced by a file could not be told from one that was kept.
    ASSERT_EQ(::lstat((d + "/IN.F14").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(get_file(t.a + "/KEEP/T.F14"), as_string(img));
    for (const char* name : {"OUT.F14", "DEV.F14"}) {
      // These two were links before the save; a regular file here proves that the link was
      // replaced and not written through.
      ASSERT_EQ(::lstat((d + "/" + name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
      EXPECT_EQ(get_file(d + "/" + name), as_string(img)) << name;
    }
    EXPECT_EQ(get_file(t.root + "/OUTSIDE.F14"), "outside");
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // The exact list also shows that no save left a temporary file in the folder.
    EXPECT_EQ(host_names(d), (std::vector<std::string>{"DEV.F14", "IN.F14", "OUT.F14", "PRIV.F14"}));
    EXPECT_EQ(host_names(t.a + "/KEEP"), (std::vector<std::string>{"T.F14"}));
    EXPECT_TRUE(crit_calls().empty());
  }
}

TEST(Drives, DeleteRemovesTheFileWhateverItsCase) {
  test::TempDrives t;
  std::string d = t.mkdirs("A/DATA");
  put_file(d + "/Gone.B34", "x");
  // A folder with a valid file name: deleting it must report not_found and leave it in place.
  t.mkdirs("A/DATA/SUB.B34");
  EXPECT_EQ(drive_delete("A:\\DATA\\GONE.B34"), HostFileResult::ok);
  EXPECT_FALSE(host_exists(d + "/Gone.B34"));
  EXPECT_EQ(drive_delete("A:\\DATA\\GONE.B34"), HostFileResult::not_found);
  EXPECT_EQ(drive_delete("A:\\DATA\\SUB.B34"), HostFileResult::not_found);
  EXPECT_TRUE(host_exists(d + "/SUB.B34"));
  EXPECT_TRUE(crit_calls().empty());
}

TEST(Drives, ReadOnlyMediumIsWriteProtectedAndKeepsItsFiles) {
  test::TempDrives t;
  std::string d = t.mkdirs("A/DATA");
  // Has to be written before the folder becomes read-only, when it can take no more files.
  put_file(d + "/KEEP.B34", "kept");
  // The fault is injected only if neither a read-only mount nor chmod worked. The expectations
  // below are the same either way, and the recorded property tells which medium a run had.
  if (!t.make_read_only(d)) drive_faults().read_only = true;
  RecordProperty("medium", drive_faults().read_only ? "injected" : "real");
  auto img = bytes(512, 1);
  EXPECT_EQ(drive_write("A:\\DATA\\KEEP.B34", img.data(), img.size()), HostFileResult::write_protect);
  EXPECT_EQ(drive_write("A:\\DATA\\NEW.B34", img.data(), img.size()), HostFileResult::write_protect);
  EXPECT_EQ(drive_delete("A:\\DATA\\KEEP.B34"), HostFileResult::write_protect);
  // One call each for the overwrite, the new file and the delete. DI is 0 for write protection,
  // where a drive that is not ready gives 2.
  EXPECT_EQ(crit_calls(), (std::vector<uint16_t>{0, 0, 0}));
  EXPECT_EQ(get_file(d + "/KEEP.B34"), "kept");
  EXPECT_EQ(host_names(d), (std::vector<std::string>{"KEEP.B34"}));
  // Reading still works.
  uint8_t b[8];
  EXPECT_EQ(drive_read("A:\\DATA\\KEEP.B34", b, 8), 4);
}

// A write that runs out of room: the old file stays byte for byte, no
// temporary file is left, and the result is disk_full without a critical
// error. On a real small file system where one can be mounted, and with a
// file size limit that makes the kernel refuse the write part way.
TEST(Drives, FullDiskLeavesTheOldFileAsItWas) {
  for (bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "small tmpfs" : "file size limit");
    test::TempDrives t;
    std::string d = t.mkdirs("A/DATA");
    // Without the right to mount, this pass is skipped and the file size limit alone covers the
    // case. The mount has to precede the first write, since it hides what the folder held before.
    if (tmpfs && !t.mount_small(d)) continue;
    auto old_img = bytes(4096, 5);
    ASSERT_EQ(drive_write("A:\\DATA\\FULL.F12", old_img.data(), old_img.size()), HostFileResult::ok);
    auto new_img = bytes(4096, 77);
    HostFileResult r;
    if (tmpfs) {
      // The old file is already in place, so the filler takes only the room that is left and the
      // save has nowhere to put its new copy.
      test::fill_up(d);
      r = drive_write("A:\\DATA\\FULL.F12", new_img.data(), new_img.size());
      ::unlink((d + "/FILLER").c_str());
    } else {
      // 1000 is below the 4096 bytes of the image, so the save cannot complete. The limit ends
      // with this block; the repeated write further down depends on that.
      test::FileSizeLimit limit(1000);
      r = drive_write("A:\\DATA\\FULL.F12", new_img.data(), new_img.size());
    }
    EXPECT_EQ(r, HostFileResult::disk_full);
    EXPECT_EQ(get_file(d + "/FULL.F12"), as_string(old_img));
    EXPECT_EQ(host_names(d), (std::vector<std::string>{"FULL.F12"}));
    EXPECT_TRUE(crit_calls().empty());
    // With room again the same write goes through.
    EXPECT_EQ(drive_write("A:\\DATA\\FULL.F12", new_img.data(), new_img.size()), HostFileResult::ok);
    EXPECT_EQ(get_file(d + "/FULL.F12"), as_string(new_img));
  }
}

TEST(Drives, FreeSpaceIsTheFileSystemsFreeSpace) {
  test::TempDrives t;
  EXPECT_GT(drive_free_space("a:"), 0);
  if (t.mount_small(t.a)) {
    int64_t free_bytes = drive_free_space("A:\\");
    EXPECT_GT(free_bytes, 0);
    // 16384 is the 16k that mount_small asks for by default.
    EXPECT_LE(free_bytes, 16384);
    test::fill_up(t.a);
    EXPECT_LT(drive_free_space("A:\\"), 5000);
  }
  // A directory on another file system counts that one's space.
  std::string small = t.mkdirs("C/SMALL");
  if (t.mount_small(small)) {
    test::fill_up(small);
    EXPECT_LT(drive_free_space("C:\\SMALL"), 5000);
    // NEW does not exist, so the space is that of the nearest folder that does, the full SMALL.
    EXPECT_LT(drive_free_space("c:\\small\\NEW"), 5000);
    EXPECT_GT(drive_free_space("C:\\"), 5000);
    // Nothing below the root exists here, so the answer is the root's and not that of SMALL.
    EXPECT_GT(drive_free_space("C:\\NOWHERE\\DEEP"), 5000);
  }
}

TEST(Drives, FirstStartMakesTheDefaultPathsAndTheHelpFile) {
  test::TempDrives t;
  // The parent folders are missing too, so the first start has to make the whole chain.
  std::string a = t.root + "/share/marlo/A";  // not there yet
  drives_set({{'A', a}});
  put_file(t.root + "/installed.hlp", "\tGeneral help\n");
  drives_first_start(t.root + "/installed.hlp");
  EXPECT_EQ(drive_access("A:\\MARLO\\DATA"), HostFileResult::ok);
  EXPECT_EQ(get_file(a + "/MARLO/MARLO.HLP"), "\tGeneral help\n");

  // A later start keeps what the user has, whatever its case.
  put_file(a + "/MARLO/MARLO.HLP", "edited");
  drives_first_start(t.root + "/installed.hlp");
  EXPECT_EQ(get_file(a + "/MARLO/MARLO.HLP"), "edited");

  drives_set({{'A', t.a}});
  // The folder exists in lower case; the start must use it and not put a second one, MARLO, beside
  // it.
  t.mkdirs("A/marlo");
  drives_first_start("");
  EXPECT_EQ(host_names(t.a), (std::vector<std::string>{"marlo"}));
  EXPECT_EQ(host_names(t.a + "/marlo"), (std::vector<std::string>{"DATA"}));
  EXPECT_TRUE(crit_calls().empty());
}

// The stand-ins for media a test cannot make: they fail as those would.
TEST(Drives, InjectedFaultsActAsTheMediaWould) {
  test::TempDrives t;
  std::string d = t.mkdirs("A/DATA");
  put_file(d + "/KEEP.B34", "kept");
  auto img = bytes(512, 1);
  // The folder itself stays writable, so the refusals below can only come from this flag.
  drive_faults().read_only = true;
  EXPECT_EQ(drive_write("A:\\DATA\\KEEP.B34", img.data(), img.size()), HostFileResult::write_protect);
  EXPECT_EQ(drive_delete("A:\\DATA\\KEEP.B34"), HostFileResult::write_protect);
  EXPECT_EQ(crit_calls(), (std::vector<uint16_t>{0, 0}));
  // Clears read_only first, so that the second half sees one fault alone.
  drive_faults() = DriveFaults{};
  drive_faults().not_ready = true;
  uint8_t b[4];
  EXPECT_EQ(drive_read("A:\\DATA\\KEEP.B34", b, 4), -1);
  EXPECT_EQ(drive_access("A:\\DATA"), HostFileResult::not_ready);
  // The record runs on through the test: two write-protect calls from the first half, then two
  // not-ready calls.
  EXPECT_EQ(crit_calls(), (std::vector<uint16_t>{0, 0, 2, 2}));
  EXPECT_EQ(get_file(d + "/KEEP.B34"), "kept");
}

}  // namespace
}  // namespace marlo
