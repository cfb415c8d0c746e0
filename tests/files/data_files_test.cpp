// Data files: names, bytes saved and loaded, and the File menu's commands on them.
#include "files/data_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "files/fixture.h"

namespace marlo {
namespace {

using test::get_file;
using test::host_exists;
using test::host_names;
using test::put_file;

// A Full 160ch set on VHF Low with a few channels, as a dealer would have it.
void make_full_160_vhf_low() {
  ModelChoice c = current_model_choice();
  c.model_type = MODEL_FULL_160;
  c.radio_band = {BAND_VHF_LOW, BAND_VHF_LOW};
  c.band_range = {1, 0};
  apply_model_choice(c);
  reset_band_defaults();
  // Channels go in after the model and the band defaults are applied, so that neither step can
  // overwrite them.
  freq_to_word(0, FreqSide::receive, 38.5);
  freq_to_word(0, FreqSide::transmit, 39.0);
  freq_to_word(150, FreqSide::receive, 42.0);
  edit.channel[0].tone_decode = sx_word(1000);
  set_field(edit.embedded_message, "FLEET 7");
}

// A backslash is put between path and name only when the path does not already end in one. The
// base stops at the first dot and at eight characters, so LONGNAME1 loses its 1 and A.B.C gives A.
TEST(FileNames, FullNamesAndBases) {
  EXPECT_EQ(full_name("A:\\MARLO\\DATA", "X.B34"), "A:\\MARLO\\DATA\\X.B34");
  EXPECT_EQ(full_name("A:\\", "X.B34"), "A:\\X.B34");
  EXPECT_EQ(full_name("C:\\", "X.B34"), "C:\\X.B34");
  EXPECT_EQ(file_base("TEST.B34"), "TEST");
  EXPECT_EQ(file_base("LONGNAME1.B34"), "LONGNAME");
  EXPECT_EQ(file_base("NOEXT"), "NOEXT");
  EXPECT_EQ(file_base("A.B.C"), "A");
}

// --- transfers --------------------------------------------------------------

TEST_F(FilesTest, SavedFilesHoldTheModelsBytesUnderItsExtension) {
  ASSERT_EQ(write_data_file("MARLO.B34"), FILE_OK);
  // The length follows the model: 512 bytes for the set the test starts with, 4096 for Full 160ch
  // below.
  EXPECT_EQ(get_file(data + "/MARLO.B34"), encoded(512));

  make_full_160_vhf_low();
  // Choosing the model has already renamed the set: the base MARLO stays and the extension follows
  // the model and band.
  EXPECT_EQ(field_text(edit.file_name), "MARLO.F12");
  ASSERT_EQ(write_data_file("MARLO.F12"), FILE_OK);
  EXPECT_EQ(get_file(data + "/MARLO.F12"), encoded(4096));
}

TEST_F(FilesTest, LoadThenSaveGivesTheSameBytes) {
  make_full_160_vhf_low();
  const std::string bytes = encoded(4096);
  put_file(data + "/FLEET.F12", bytes);
  // Going back to the defaults in between means that the model, band and name checked below can
  // only have come from the file.
  load_initial_defaults();
  set_path(data_path, "A:\\MARLO\\DATA");

  ASSERT_EQ(read_data_file("FLEET.F12"), FILE_OK);
  EXPECT_EQ(edit.model_type, MODEL_FULL_160);
  EXPECT_EQ(edit.radio_band[0], BAND_VHF_LOW);
  EXPECT_EQ(field_text(edit.file_name), "FLEET.F12");
  // A second name is used so that the comparison reads what was written, not the file put there by
  // the test.
  ASSERT_EQ(write_data_file("AGAIN.F12"), FILE_OK);
  EXPECT_EQ(get_file(data + "/AGAIN.F12"), bytes);
}

TEST_F(FilesTest, ShortFilesLeaveTheRestOfTheImageZero) {
  make_full_160_vhf_low();
  const std::string full = encoded(4096);
  put_file(data + "/SHORT.F12", full.substr(0, 1024));  // says Full 160ch, holds 1024 bytes
  put_file(data + "/SMALL.B34", std::string(512, '\x11'));
  for (const char* name : {"SHORT.F12", "SMALL.B34"}) {
    SCOPED_TRACE(name);
    // Filled with 0xFF so that a byte the read leaves alone shows up instead of passing for zero.
    mem_image.fill(0xFF);
    ASSERT_EQ(read_data_file(name), FILE_OK);
    const size_t n = get_file(data + "/" + name).size();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mem_image.data()), n), get_file(data + "/" + name));
    // ASSERT ends the test at the first wrong byte; EXPECT could report thousands of them.
    for (size_t i = n; i < mem_image.size(); ++i) ASSERT_EQ(mem_image[i], 0) << i;
  }
}

TEST_F(FilesTest, AFailedOpenChangesNothing) {
  make_full_160_vhf_low();
  // The image is built first so that the comparison is against the bytes of a real set, and a read
  // that cleared the buffer before opening the file would be caught.
  encode_image();
  const MemImage image = mem_image;
  EXPECT_EQ(read_data_file("NONE.F12"), FILE_OPEN_FAILED);
  EXPECT_EQ(mem_image, image);
  EXPECT_EQ(edit.model_type, MODEL_FULL_160);
  EXPECT_EQ(field_text(edit.file_name), "MARLO.F12");
  EXPECT_EQ(h.beeps(), 0);
}

// A name listed as a data file that is a FIFO by the time it is loaded (the
// list holds regular files only) is a file that cannot be opened: nothing
// loads, no message, the list again; the load never waits for a writer.
TEST_F(FilesTest, ADataFileThatBecameAFifoLoadsNothingAndShowsTheListAgain) {
  make_full_160_vhf_low();
  put_file(data + "/FLEET.F12", encoded(4096));
  load_initial_defaults();
  encode_image();
  const MemImage image = mem_image;
  h.run([] { file_load(); });
  h.enter();
  ASSERT_EQ(h.text(11, 46, 9), "FLEET.F12");
  ASSERT_TRUE(std::filesystem::remove(data + "/FLEET.F12"));
  ASSERT_EQ(::mkfifo((data + "/FLEET.F12").c_str(), 0600), 0);
  h.enter();
  h.enter();  // Ok
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(h.text(9, 47, 9), "Directory");
  EXPECT_EQ(h.text(11, 46, 9), "FLEET.F12");
  EXPECT_EQ(mem_image, image);
  EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
  EXPECT_EQ(h.beeps(), 0);
  h.esc();
  EXPECT_TRUE(h.finished());
}

// 410 data files match, 390 B34 and 20 F12, but the list stops at 400. B34 is searched first, so
// all its names get in and only ten places are left for F12. Sorting then moves those ten to the
// front: A00000 to A00009 take indexes 0 to 9 and B00000 comes at index 10.
TEST_F(FilesTest, TheListHoldsAtMost400NamesInPatternOrderThenSorted) {
  char name[16];
  for (int i = 0; i < 390; ++i) {
    // Names are created from the highest number down, so creation order cannot pass for sorted
    // order.
    std::snprintf(name, sizeof name, "/B%05d.B34", 389 - i);
    put_file(data + name, "x");
  }
  for (int i = 0; i < 20; ++i) {
    std::snprintf(name, sizeof name, "/A%05d.F12", i);  // sorts first, found last
    put_file(data + name, "x");
  }
  put_file(data + "/NOTDATA.TXT", "x");
  const std::vector<std::string> list = data_file_list();
  ASSERT_EQ(list.size(), 400u);
  EXPECT_EQ(list.front(), "A00000.F12");
  EXPECT_EQ(list[9], "A00009.F12");
  EXPECT_EQ(list[10], "B00000.B34");
  EXPECT_EQ(list.back(), "B00389.B34");
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

// --- Save -----------------------------------------------------------------

TEST_F(FilesTest, SaveAsksStartingOnCancelAndWritesOnOk) {
  h.run([] { file_save(); });
  EXPECT_EQ(h.text(10, 26, 16), "Save File Name :");
  EXPECT_EQ(h.text(10, 43, 9), "MARLO.B34");
  // attr_at and ch_at take the column first and then the row, the other way round from text: this
  // is column 42 on row 12.
  EXPECT_EQ(h.attr_at(42, 12), attr_select);  // " Cancel "
  EXPECT_NE(h.attr_at(32, 12), attr_select);
  h.enter();  // Cancel
  EXPECT_TRUE(h.finished());
  EXPECT_FALSE(host_exists(data + "/MARLO.B34"));

  h.run([] { file_save(); });
  // The letter picks Ok at once, in either case and without Enter, although Cancel is the button
  // selected.
  h.type("o");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(get_file(data + "/MARLO.B34"), encoded(512));
}

TEST_F(FilesTest, SaveOverAnExistingFileWarnsFirst) {
  // The host name is in lower case while the program uses MARLO.B34. The two must count as the
  // same file: the warning appears, and the save writes into marlo.b34 instead of leaving a second
  // file beside it.
  put_file(data + "/marlo.b34", "old");
  h.run([] { file_save(); });
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.text(10, 31, 20), "WARNING OVER WRITE !");
  EXPECT_EQ(h.text(12, 43, 9), "MARLO.B34");
  EXPECT_EQ(h.attr_at(31, 10), attr_msg_yel);
  EXPECT_EQ(h.attr_at(42, 14), attr_select);
  // The warning starts on Cancel, so Left is needed before Enter means Ok.
  h.left();
  h.enter();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(host_names(data), (std::vector<std::string>{"marlo.b34"}));
  EXPECT_EQ(get_file(data + "/marlo.b34"), encoded(512));
}

// Save onto a name that is a FIFO (made there by another program) is a file
// that cannot be opened: nothing is written, the confirmation again, and
// the save never waits for a reader.
TEST_F(FilesTest, SaveOntoAFifoWritesNothingAndAsksAgain) {
  ASSERT_EQ(::mkfifo((data + "/MARLO.B34").c_str(), 0600), 0);
  h.run([] { file_save(); });
  h.type("o");
  EXPECT_FALSE(h.finished());
  EXPECT_TRUE(std::filesystem::is_fifo(data + "/MARLO.B34"));
  EXPECT_EQ(host_names(data), std::vector<std::string>{"MARLO.B34"});
  h.esc();
  EXPECT_TRUE(h.finished());
}

TEST_F(FilesTest, SaveKeepsTheLoadedBaseWithTheNewModelsExtension) {
  put_file(data + "/TEST.B34", encoded(512));
  ASSERT_EQ(read_data_file("TEST.B34"), FILE_OK);
  // Only the model changes after the load. The base TEST stays, the extension becomes F34, and the
  // file grows from 512 to 1024 bytes.
  ModelChoice c = current_model_choice();
  c.model_type = MODEL_FULL_32;
  apply_model_choice(c);
  h.run([] { file_save(); });
  EXPECT_EQ(h.text(10, 43, 8), "TEST.F34");
  h.type("O");
  EXPECT_EQ(get_file(data + "/TEST.F34"), encoded(1024));
  EXPECT_EQ(field_text(edit.file_name), "TEST.F34");
}

// A set whose radio-1 band the program does not know has no extension of its
// own: it is saved under the extension of the file it came from, so that it
// can be listed, loaded and deleted again; with none known it is not saved.
TEST_F(FilesTest, ASetWithAnUnknownBandKeepsTheExtensionItWasLoadedWith) {
  std::string bytes = encoded(512);
  bytes[178] = static_cast<char>(bytes[178] | 0x30);  // radio 1: band bits 11
  put_file(data + "/BAND3.B34", bytes);
  ASSERT_EQ(read_data_file("BAND3.B34"), FILE_OK);
  ASSERT_EQ(edit.radio_band[0], 255);
  // With the file gone the save meets no overwrite warning, and the BAND3.B34 found afterwards
  // must be the one just written.
  remove((data + "/BAND3.B34").c_str());

  h.run([] { file_save(); });
  // The blank at the end of the expected text proves that nothing follows the extension.
  EXPECT_EQ(h.text(10, 43, 10), "BAND3.B34 ");
  h.type("O");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(host_names(data), (std::vector<std::string>{"BAND3.B34"}));
  EXPECT_EQ(get_file(data + "/BAND3.B34"), encoded(512));
  EXPECT_EQ(data_file_list(), (std::vector<std::string>{"BAND3.B34"}));

  h.run([] { file_save_as(); });
  // The first Enter accepts the path as it is and leads to the name box.
  h.enter();
  h.type("COPY");
  // Typing overwrites: COPY over BAND3 leaves COPY3 with the cursor on the 3, which Del removes.
  h.del();
  h.enter();
  EXPECT_EQ(h.text(10, 43, 9), "COPY.B34 ");
  h.type("O");
  ASSERT_TRUE(h.finished());
  EXPECT_EQ(data_file_list(), (std::vector<std::string>{"BAND3.B34", "COPY.B34"}));

  h.run([] { file_new(); });
  h.type("O");
  ASSERT_TRUE(h.finished());
  // New puts the base back to MARLO, but the band is still unknown, as the refusals below show, so
  // the B34 is carried over from the previous name.
  EXPECT_EQ(field_text(edit.file_name), "MARLO.B34");

  // No data file extension known at all: nothing is written.
  set_field(edit.file_name, "NOEXT");
  for (auto cmd : {file_save, file_save_as}) {
    h.clear_beeps();
    h.run([cmd] { cmd(0); });
    // Save refuses at once, while save As first has its path and its name box to get through, one
    // Enter each.
    if (cmd == file_save_as) {
      h.enter();
      h.enter();
    }
    EXPECT_TRUE(screen_has("Radio band not known.")) << h.text(11);
    EXPECT_TRUE(screen_has("Not saved. Hit any key.")) << h.text(12);
    EXPECT_EQ(h.beeps(), 2);
    h.type("x");
    ASSERT_TRUE(h.finished());
  }
  // The refused commands added no file, neither one that the list shows nor, by the host's count,
  // one that it would hide.
  EXPECT_EQ(data_file_list(), (std::vector<std::string>{"BAND3.B34", "COPY.B34"}));
  EXPECT_EQ(host_names(data).size(), 2u);
}

TEST_F(FilesTest, SaveToAWriteProtectedDiskShowsTheErrorAndEnds) {
  put_file(data + "/MARLO.B34", "old");
  // Where the host directory cannot be made read-only, the drive fault flag makes the write fail
  // with the same message.
  if (!t.make_read_only(data)) drive_faults().read_only = true;
  h.run([] { file_save(); });
  h.type("O");
  EXPECT_EQ(h.text(12, 26, 27), "Write Protect. Hit any key.");
  EXPECT_EQ(h.beeps(), 4);  // the overwrite warning's two, the critical error's two
  h.type("x");
  EXPECT_TRUE(h.finished());
  // The error is cleared once it has been shown, so it cannot be taken for a failure of the next
  // file operation.
  EXPECT_EQ(dos_error, 0);
  EXPECT_EQ(get_file(data + "/MARLO.B34"), "old");
}

TEST_F(FilesTest, SaveToAnUnmappedDriveSaysTheDiskIsNotIn) {
  set_path(data_path, "B:\\DATA");
  h.run([] { file_save(); });
  // The message is there before any key is sent, so an unmapped drive is noticed before the save
  // is offered for confirmation.
  EXPECT_EQ(h.text(12, 25, 29), "Disk not insert. Hit any key.");
  EXPECT_EQ(h.beeps(), 2);
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_ESC);
}

// A save that runs out of room says so, leaves the old file byte for byte
// and offers the confirmation again.
TEST_F(FilesTest, SaveOnAFullDiskKeepsTheOldFileAndSaysDiskFull) {
  // The full disk is a small tmpfs filled to the brim where one can be mounted, otherwise a limit
  // on file size. Both must lead to the same message, and the property records which of them was
  // used.
  const bool tmpfs = t.mount_small(data);
  RecordProperty("medium", tmpfs ? "tmpfs" : "file size limit");
  make_full_160_vhf_low();
  const std::string old_bytes(4096, '\x5A');
  put_file(data + "/MARLO.F12", old_bytes);
  std::unique_ptr<test::FileSizeLimit> limit;
  if (tmpfs) {
    test::fill_up(data);
  } else {
    // 1000 bytes is below the 4096 of this model's image, so the write cannot complete.
    limit = std::make_unique<test::FileSizeLimit>(1000);
  }
  h.run([] { file_save(); });
  h.type("O");
  EXPECT_EQ(h.text(12, 29, 23), "Disk full. Hit any key.");
  h.type("x");
  // Unlike the write protect error, a full disk does not end the command: the key leads back to
  // the overwrite warning, which C then leaves.
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(h.text(10, 31, 20), "WARNING OVER WRITE !");
  h.type("C");
  EXPECT_TRUE(h.finished());
  limit.reset();
  EXPECT_EQ(get_file(data + "/MARLO.F12"), old_bytes);
  std::vector<std::string> left = host_names(data);
  // FILLER is the file used to fill the disk. With it taken out, the old file must be the only one
  // left, so a failed save leaves no partial or temporary file behind.
  left.erase(std::remove(left.begin(), left.end(), "FILLER"), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"MARLO.F12"}));
}

// --- the path dialog ------------------------------------------------------

TEST_F(FilesTest, PathDialogShowsTheDataPathAndChecksWhatIsTyped) {
  // One data file is needed for the last step, as load opens its directory window only when there
  // is something to list.
  put_file(data + "/ONE.B34", "1");
  h.run([] { file_load(); });
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  EXPECT_EQ(h.text(9, 12, 32), "[A:\\MARLO\\DATA                 ]");
  EXPECT_EQ(h.text(24, 0, 41), "  Enter:Input  Alt:Abort  ESC:Main Screen");

  // Without a drive letter and colon the text is refused before any drive is looked at.
  enter_path("DATA");
  EXPECT_EQ(h.text(12, 25, 30), "Input Drive Name. Hit any key.");
  h.type("x");
  EXPECT_EQ(h.text(9, 13, 13), "A:\\MARLO\\DATA");  // the dialog again, the old path

  // B: has no directory behind it here, yet it is reported as a path that was not found and the
  // dialog returns. Another unmapped letter, such as Q:, ends the command instead.
  enter_path("B:\\");
  EXPECT_EQ(h.text(12, 28, 24), "Drive or Path not found.");
  h.type("x");

  enter_path("A:\\MARLO\\NOPE");
  EXPECT_EQ(h.text(12, 28, 24), "Drive or Path not found.");
  EXPECT_EQ(h.text(14, 26, 13), "A:\\MARLO\\NOPE");
  h.type("x");

  enter_path("A:MARLO\\DATA");  // the backslash after the colon is added
  EXPECT_EQ(h.text(11, 46, 7), "ONE.B34");
  // The path is stored with the added backslash, not as it was typed.
  EXPECT_EQ(std::string(data_path), "A:\\MARLO\\DATA");
  h.esc();
  EXPECT_TRUE(h.finished());
}

TEST_F(FilesTest, ARootPathTakesNoSecondBackslash) {
  h.run([] { file_save_as(); });
  // A bare drive becomes its root, A:\, which already ends in a backslash. The name is joined
  // straight on, giving A:\MARLO.B34, and the file lands at the top of the host directory for A:.
  enter_path("A:");
  EXPECT_EQ(std::string(data_path), "A:\\");
  EXPECT_EQ(h.text(9, 13, 4), "A:\\ ");
  EXPECT_EQ(h.text(5, 36, 14), "Save File Name");  // an empty directory is fine for save As
  h.enter();
  h.type("O");
  EXPECT_TRUE(h.finished());
  EXPECT_TRUE(host_exists(t.a + "/MARLO.B34"));
}

TEST_F(FilesTest, AnUnmappedDriveEndsTheDialogWithDiskNotInsert) {
  h.run([] { file_load(); });
  enter_path("Q:\\");
  EXPECT_EQ(h.text(12, 25, 29), "Disk not insert. Hit any key.");
  EXPECT_EQ(h.beeps(), 2);
  h.type("x");
  EXPECT_TRUE(h.finished());
  // The refused drive never stays behind as the data path, so the next command starts from the old
  // one.
  EXPECT_EQ(std::string(data_path), "A:\\MARLO\\DATA");
}

TEST_F(FilesTest, NoDataFileRestoresThePathAndEscLeaves) {
  t.mkdirs("A/EMPTY");
  h.run([] { file_load(); });
  enter_path("A:\\EMPTY");
  EXPECT_EQ(h.text(12, 26, 28), "File not found. Hit any key.");
  // The old path is back while the message is still on screen, whichever key then answers it.
  EXPECT_EQ(std::string(data_path), "A:\\MARLO\\DATA");
  h.type("x");
  EXPECT_EQ(h.text(9, 13, 13), "A:\\MARLO\\DATA");  // the dialog again
  enter_path("A:\\EMPTY");
  // The same message answered with Esc leaves the command, where x above led back to the dialog.
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(key_code, KEY_ESC);
}

TEST_F(FilesTest, SaveAsRefusesADiskWithLessThan5000BytesFree) {
  std::string small = t.mkdirs("A/SMALL");
  // Free space is checked before anything is written, so a limit on file size would not trigger
  // this message. Without a small file system the test has to skip.
  if (!t.mount_small(small)) GTEST_SKIP() << "no small file system can be mounted here";
  test::fill_up(small);
  h.run([] { file_save_as(); });
  enter_path("A:\\SMALL");
  EXPECT_EQ(h.text(12, 29, 23), "Disk full. Hit any key.");
  h.type("x");
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  h.esc();
  EXPECT_TRUE(h.finished());
}

// save As checks a typed path in this order: drive letter and colon, drive B,
// free space, then whether the path is there; a disk error ends the command.
TEST_F(FilesTest, SaveAsChecksThePathInItsOrder) {
  std::string small = t.mkdirs("A/SMALL");
  const bool full = t.mount_small(small);
  if (full) test::fill_up(small);
  // Several of the paths would fail more than one check, so the message shown tells which check
  // ran first.
  struct Case {
    const char* path;
    int row, col;
    const char* message;
    bool needs_full_disk;
    // True when the key after the message ends the command, false when it brings the path dialog
    // back.
    bool ends;
  } cases[] = {
      {"B", 12, 25, "Input Drive Name. Hit any key.", false, false},
      {"B:\\NOPE", 12, 28, "Drive or Path not found.", false, false},  // before the free space of B:
      {"A:\\SMALL\\NOPE", 12, 29, "Disk full. Hit any key.", true, false},  // before the path check
      {"A:\\NOPE", 12, 28, "Drive or Path not found.", false, false},
      {"Q:\\", 12, 25, "Disk not insert. Hit any key.", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The row for the full disk means nothing unless the small file system was mounted and filled.
    if (c.needs_full_disk && !full) continue;
    h.run([] { file_save_as(); });
    enter_path(c.path);
    EXPECT_EQ(h.text(c.row, c.col, static_cast<int>(std::strlen(c.message))), c.message);
    h.type("x");
    EXPECT_EQ(h.finished(), c.ends);
    if (!c.ends) {
      EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
      h.esc();
    }
    ASSERT_TRUE(h.finished());
    // Checked after every case, since a refused path left in data_path would also change where the
    // next case starts.
    EXPECT_EQ(std::string(data_path), "A:\\MARLO\\DATA");
  }
}

// After a refused path every key, Esc too, shows the path dialog again; only
// "Disk full." and "File not found." leave the command on Esc.
TEST_F(FilesTest, EscAfterAPathMessageLeavesOnlyWhereThatMessageSaysSo) {
  std::string small = t.mkdirs("A/SMALL");
  const bool full = t.mount_small(small);
  if (full) test::fill_up(small);
  t.mkdirs("A/EMPTY");
  struct Case {
    void (*cmd)(int);
    const char* path;
    const char* message;
    bool needs_full_disk;
    // True when Esc on the message itself leaves; otherwise that Esc only brings the dialog back
    // and a second one is needed.
    bool esc_leaves;
  } cases[] = {
      {file_load, "B", "Input Drive Name. Hit any key.", false, false},
      {file_load, "B:\\", "Drive or Path not found.", false, false},
      {file_load, "A:\\NOPE", "Drive or Path not found.", false, false},
      {file_load, "A:\\EMPTY", "File not found. Hit any key.", false, true},
      {file_save_as, "B", "Input Drive Name. Hit any key.", false, false},
      {file_save_as, "B:\\NOPE", "Drive or Path not found.", false, false},
      {file_save_as, "A:\\NOPE", "Drive or Path not found.", false, false},
      {file_save_as, "A:\\SMALL", "Disk full. Hit any key.", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " after " + c.path);
    if (c.needs_full_disk && !full) continue;
    h.run([cmd = c.cmd] { cmd(0); });
    enter_path(c.path);
    ASSERT_TRUE(screen_has(c.message)) << h.text(12);
    h.esc();
    ASSERT_EQ(h.finished(), c.esc_leaves);
    if (!c.esc_leaves) {
      EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
      EXPECT_EQ(h.text(9, 13, 13), "A:\\MARLO\\DATA");
      // The dialog must be drawn on a clean screen, with no remains of the message.
      EXPECT_FALSE(screen_has(c.message));
      h.esc();
      ASSERT_TRUE(h.finished());
    }
    // Both ways out, by one Esc or by two, must report Esc as the last key.
    EXPECT_EQ(key_code, KEY_ESC);
    EXPECT_EQ(std::string(data_path), "A:\\MARLO\\DATA");
  }
}

// --- the directory window -------------------------------------------------

TEST_F(FilesTest, DirectoryWindowPagesThroughTheNames) {
  char name[16];
  // 25 names against a window of ten rows, so the first name shown can be at most number 15.
  for (int i = 0; i < 25; ++i) {
    std::snprintf(name, sizeof name, "/F%02d.B34", i);
    put_file(data + name, "x");
  }
  h.run([] { file_load(); });
  h.enter();  // the path as it is
  auto row_name = [&](int row) { return h.text(11 + row, 46, 7); };
  auto selected = [&](int row) { return h.attr_at(46, 11 + row) == attr_select; };
  EXPECT_EQ(h.text(9, 47, 9), "Directory");
  EXPECT_EQ(row_name(0), "F00.B34");
  EXPECT_EQ(row_name(9), "F09.B34");
  EXPECT_TRUE(selected(0));
  EXPECT_EQ(h.ch_at(44, 11), ' ');
  // The mark on the last row tells that more names follow and the one on the first row that names
  // come before. Each is blank when there is nothing further that way.
  EXPECT_EQ(h.ch_at(44, 20), 0x1F);

  for (int i = 0; i < 10; ++i) h.down();  // one past the window: it scrolls by one
  EXPECT_EQ(row_name(0), "F01.B34");
  EXPECT_TRUE(selected(9));
  EXPECT_EQ(row_name(9), "F10.B34");
  EXPECT_EQ(h.ch_at(44, 11), 0x1E);

  // A page moves the window by ten, from F01 to F11 at the top, and puts the selection on the
  // first row.
  h.pgdn();
  EXPECT_EQ(row_name(0), "F11.B34");
  EXPECT_TRUE(selected(0));
  // F7 pages down too. Ten further would start at F21 and leave rows empty, so the window stops at
  // 25 - 10 = 15.
  h.fkey(7);  // stops with the last name on the last row
  EXPECT_EQ(row_name(0), "F15.B34");
  EXPECT_EQ(row_name(9), "F24.B34");
  EXPECT_EQ(h.ch_at(44, 20), ' ');
  // Back by a full page from where the window stopped: 15 - 10 = 5.
  h.pgup();
  EXPECT_EQ(row_name(0), "F05.B34");
  EXPECT_TRUE(selected(0));
  h.end();
  EXPECT_TRUE(selected(9));
  EXPECT_EQ(row_name(9), "F24.B34");
  h.home();
  EXPECT_EQ(row_name(0), "F00.B34");
  EXPECT_TRUE(selected(0));
  h.up();  // nothing before the first
  EXPECT_TRUE(selected(0));

  h.alt_tap();  // back to the path dialog
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  EXPECT_EQ(h.text(9, 47, 9), "         ");  // the directory window is gone
  EXPECT_EQ(h.text(9, 13, 13), "A:\\MARLO\\DATA");
  h.esc();
  EXPECT_TRUE(h.finished());
}

// --- Load, Delete, New, save As ------------------------------------------

TEST_F(FilesTest, LoadAsksStartingOnOkAndLoadsTheChosenFile) {
  make_full_160_vhf_low();
  put_file(data + "/FLEET.F12", encoded(4096));
  put_file(data + "/OTHER.B34", std::string(512, '\0'));
  // The set goes back to the default model after its bytes are stored, so that a load shows as a
  // change from Basic 32 to Full 160.
  load_initial_defaults();
  h.run([] { file_load(); });
  h.enter();
  EXPECT_EQ(h.text(11, 46, 9), "FLEET.F12");
  EXPECT_EQ(h.text(12, 46, 9), "OTHER.B34");
  h.enter();
  EXPECT_EQ(h.text(10, 26, 16), "Load File Name :");
  EXPECT_EQ(h.text(10, 45, 9), "FLEET.F12");
  EXPECT_EQ(h.attr_at(32, 12), attr_select);  // " Ok "
  h.type("c");  // back to the list
  EXPECT_EQ(h.text(9, 47, 9), "Directory");
  // Choosing a name and then Cancel must load nothing; the model is still the default one.
  EXPECT_EQ(edit.model_type, MODEL_BASIC_32);
  // The first Enter picks the name still selected in the list, the second accepts the Ok button.
  h.enter();
  h.enter();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(edit.model_type, MODEL_FULL_160);
  EXPECT_EQ(field_text(edit.file_name), "FLEET.F12");
}

TEST_F(FilesTest, DeleteConfirmsStartingOnCancelAndRebuildsTheList) {
  put_file(data + "/ONE.B34", "1");
  // A host name in mixed case is listed in capitals as TWO.B34, and the delete must still find the
  // file.
  put_file(data + "/Two.B34", "2");
  h.run([] { file_delete(); });
  h.enter();
  h.down();
  h.enter();
  EXPECT_EQ(h.text(10, 26, 18), "Delete File Name :");
  EXPECT_EQ(h.text(10, 45, 7), "TWO.B34");
  EXPECT_EQ(h.attr_at(42, 12), attr_select);
  h.enter();  // Cancel: the list again
  EXPECT_EQ(host_names(data).size(), 2u);
  // The selection stayed on the second row after Cancel, so this picks TWO.B34 again without
  // another Down.
  h.enter();
  h.type("O");
  EXPECT_EQ(host_names(data), (std::vector<std::string>{"ONE.B34"}));
  EXPECT_EQ(h.text(11, 46, 7), "ONE.B34");
  // The list is read again after the delete, and the row that is no longer used is blanked.
  EXPECT_EQ(h.text(12, 46, 7), "       ");
  h.enter();
  h.type("O");  // the last one: the command ends
  EXPECT_TRUE(h.finished());
  EXPECT_TRUE(host_names(data).empty());
}

TEST_F(FilesTest, DeleteOnAWriteProtectedDiskShowsTheListAgain) {
  put_file(data + "/KEEP.B34", "1");
  if (!t.make_read_only(data)) drive_faults().read_only = true;
  h.run([] { file_delete(); });
  h.enter();
  h.enter();
  h.type("O");
  EXPECT_EQ(h.text(12, 26, 27), "Write Protect. Hit any key.");
  // A failed delete does not end the command: after the key the list is shown again with the file
  // still in it.
  h.type("x");
  EXPECT_EQ(h.text(11, 46, 8), "KEEP.B34");
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(get_file(data + "/KEEP.B34"), "1");
}

TEST_F(FilesTest, NewClearsTheDataAfterTheWarningAndKeepsTheModel) {
  make_full_160_vhf_low();
  set_field(edit.file_name, "FLEET.F12");
  h.run([] { file_new(); });
  EXPECT_EQ(h.beeps(), 2);
  EXPECT_EQ(h.text(10, 35, 9), "WARNING !");
  EXPECT_EQ(h.text(12, 27, 25), "All data will be cleared.");
  EXPECT_EQ(h.attr_at(42, 14), attr_select);
  h.enter();  // Cancel
  EXPECT_TRUE(h.finished());
  // The channel is still programmed, so the warning alone clears nothing.
  EXPECT_TRUE(edit.channel[0].programmed());

  h.clear_beeps();
  h.run([] { file_new(); });
  h.type("O");
  EXPECT_TRUE(h.finished());
  // Two beeps come from the warning and a third once Ok is chosen.
  EXPECT_EQ(h.beeps(), 3);
  EXPECT_FALSE(edit.channel[0].programmed());
  EXPECT_EQ(edit.model_type, MODEL_FULL_160);
  EXPECT_EQ(edit.radio_band[0], BAND_VHF_LOW);
  // The name goes back to the base MARLO, with the extension of the model that was kept.
  EXPECT_EQ(field_text(edit.file_name), "MARLO.F12");
}

TEST_F(FilesTest, SaveAsTakesATypedNameOrOneFromTheDirectory) {
  put_file(data + "/PICKED.B34", "old");
  h.run([] { file_save_as(); });
  h.enter();  // the path as it is
  EXPECT_EQ(h.text(5, 36, 14), "Save File Name");
  // The box holds only the base, padded to eight characters; the extension is added for the
  // confirmation.
  EXPECT_EQ(h.text(7, 38, 10), "[MARLO   ]");
  EXPECT_EQ(h.text(13, 12, 12), "Free Space :");
  EXPECT_EQ(h.text(24, 0, 55), "  Enter:Input  F9:Directory  Alt:Abort  ESC:Main Screen");
  h.alt_tap();  // back to the path dialog
  EXPECT_EQ(h.text(7, 45, 3), "   ");  // the name box is gone
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  h.enter();

  h.fkey(9);
  EXPECT_EQ(h.text(11, 46, 10), "PICKED.B34");
  h.enter();
  // Picking from the directory only fills in the name box. The file is not touched until the name
  // is accepted and the overwrite confirmed.
  EXPECT_EQ(h.text(7, 39, 8), "PICKED  ");
  h.enter();
  EXPECT_EQ(h.text(10, 31, 20), "WARNING OVER WRITE !");
  h.type("C");  // the name box again
  EXPECT_EQ(h.text(5, 36, 14), "Save File Name");

  // NEWONE is as long as PICKED and overwrites all of it, so no Del is needed.
  h.type("NEWONE");
  h.enter();
  EXPECT_EQ(h.text(10, 43, 10), "NEWONE.B34");
  h.type("O");
  EXPECT_TRUE(h.finished());
  EXPECT_EQ(get_file(data + "/NEWONE.B34"), encoded(512));
  // Neither picking the file nor cancelling its overwrite may have changed it.
  EXPECT_EQ(get_file(data + "/PICKED.B34"), "old");
  EXPECT_EQ(field_text(edit.file_name), "NEWONE.B34");
}

// The directory of the save As name box is a list of the data path: Alt
// there, and a key after "File not found.", go back to the path dialog.
TEST_F(FilesTest, SaveAsDirectoryGoesBackToThePathDialog) {
  h.run([] { file_save_as(); });
  h.enter();  // the data path, empty: fine for save As
  ASSERT_EQ(h.text(5, 36, 14), "Save File Name");
  h.fkey(9);
  EXPECT_EQ(h.text(12, 26, 28), "File not found. Hit any key.");
  h.type("x");
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  EXPECT_EQ(h.text(7, 45, 3), "   ");  // the name box is gone
  EXPECT_EQ(h.text(9, 13, 13), "A:\\MARLO\\DATA");

  // The file appears only now, while the command is running, so the next F9 must read the
  // directory again instead of reusing the empty result.
  put_file(data + "/ONE.B34", "1");
  h.enter();
  h.fkey(9);
  ASSERT_EQ(h.text(11, 46, 7), "ONE.B34");
  h.alt_tap();
  EXPECT_EQ(h.text(7, 18, 18), "Setup Drive & Path");
  EXPECT_EQ(h.text(7, 45, 3), "   ");
  EXPECT_EQ(h.text(9, 47, 9), "         ");  // the directory window is gone
  h.enter();
  EXPECT_EQ(h.text(5, 36, 14), "Save File Name");
  h.esc();
  EXPECT_TRUE(h.finished());
  EXPECT_FALSE(host_exists(data + "/MARLO.B34"));
}

// The help viewer left with Esc asks for the main screen: the dialog that
// opened it ends too.
TEST_F(FilesTest, EscInTheHelpViewerLeavesTheCommand) {
  // Without a data file, load and the F9 directory would stop at "File not found." and their
  // windows would never open.
  put_file(data + "/ONE.B34", "1");
  help_left_with_esc();
  struct Case {
    const char* where;
    void (*cmd)(int);
    bool path_taken;  // Enter in the path dialog first
    bool f9;          // then F9 in the name box
  } cases[] = {
      {"path dialog", file_load, false, false},
      {"directory window", file_load, true, false},
      {"save As name box", file_save_as, true, false},
      {"directory of the name box", file_save_as, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Reset for each case so that a topic left from the one before cannot satisfy the check.
    help_topic_shown = -1;
    h.run([cmd = c.cmd] { cmd(0); });
    if (c.path_taken) h.enter();
    if (c.f9) h.fkey(9);
    h.fkey(1);
    EXPECT_EQ(help_topic_shown, help_topic_file);
    ASSERT_TRUE(h.finished());
    EXPECT_EQ(key_code, KEY_ESC);
    // Leaving through help must close the windows underneath as well, the directory over the name
    // box included.
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << s;
  }
}

TEST_F(FilesTest, EveryDialogLeavesNoSlotOpen) {
  put_file(data + "/ONE.B34", "1");
  for (auto cmd : {file_load, file_delete, file_save_as}) {
    h.run([cmd] { cmd(0); });
    // Enter accepts the path, so Esc is pressed one level deeper: in the directory window for load
    // and delete, in the name box for save As.
    h.enter();
    h.esc();
    ASSERT_TRUE(h.finished());
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << s;
  }
}

}  // namespace
}  // namespace marlo
