// A terminal lost in the middle of the work: the edit data is kept in the
// recovery folder as an image of its model, the run ends, and the next start
// looks as always.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/recovery.h"
#include "app_fixture.h"
#include "files/setup.h"
#include "platform/host/drives.h"
#include "radio/radio.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

class RecoveryTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    AppTest::TearDown();
  }
  fs::path folder() { return dir / "state" / "marlo" / "recovery"; }
  std::vector<fs::path> kept() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec)) files.push_back(e.path());
    return files;
  }
  static std::vector<uint8_t> bytes_of(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Model, Full 160ch, single head, single band, UHF, first range, no
  // scrambler, Ok: from the open menu bar back to the channel screen.
  void choose_full_160() {
    h.right();
    h.type("ussu");
    h.enter();
    h.type("no");
  }
};

TEST_F(RecoveryTest, HangUpKeepsTheEditDataWhereverTheUserIs) {
  struct Case {
    const char* where;
    int steps;  // 0 the title screen; 1 a model change; 2 and the Model menu opened again
    uint8_t model_type;
    const char* ext;
  };
  const Case cases[] = {
      {"title screen", 0, MODEL_BASIC_32, ".B34"},
      {"channel screen after a model change", 1, MODEL_FULL_160, ".F14"},
      {"half way through the Model menu", 2, MODEL_FULL_160, ".F14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    start();
    if (c.steps >= 1) {
      h.enter();
      h.alt_tap();
      choose_full_160();
    }
    if (c.steps >= 2) {
      h.alt_tap();
      h.right();
      h.type("b");  // Basic 32ch asked for, the head question open
    }
    ASSERT_FALSE(h.finished());
    h.hang_up();
    ASSERT_TRUE(h.finished());

    std::vector<fs::path> files = kept();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension().string(), c.ext);
    EXPECT_EQ(files[0].stem().string().size(), 15u) << files[0];  // YYYYMMDD-HHMMSS
    EXPECT_EQ(edit.model_type, c.model_type);
    MemImage img;
    encode_image(edit, img);
    std::vector<uint8_t> want(img.begin(), img.begin() + image_used_size(c.model_type));
    EXPECT_EQ(bytes_of(files[0]), want);
  }

  // The next start: the title screen as always, and the kept file listed.
  start();
  expect_text(5, 24, "MARLO RADIO PROGRAMMING SOFTWARE");
  expect_text(20, 24, "       Hit any key to start.     ");
  std::string listing = recovery_listing();
  EXPECT_NE(listing.find(folder().string()), std::string::npos) << listing;
  EXPECT_NE(listing.find("Full 160ch UHF"), std::string::npos) << listing;
  EXPECT_NE(listing.find(kept().at(0).filename().string()), std::string::npos) << listing;
}

TEST_F(RecoveryTest, ExitKeepsEditsNotSavedAndSaysWhereAfterTheScreen) {
  struct Case {
    const char* what;
    bool model_change, file_new, file_load;
    bool kept;
  };
  const Case cases[] = {
      {"nothing edited", false, false, false, false},
      {"a model change", true, false, false, true},
      {"a model change, then File New", true, true, false, false},
      {"a model change, then a file loaded", true, false, true, false},
  };
  const fs::path data = dir / "A" / "MARLO" / "DATA";
  fs::create_directories(data);
  fs::copy_file(MARLO_SOURCE_DIR "/tests/print/data/SHOP01.B34", data / "SHOP01.B34");
  drives_set({{'A', (dir / "A").string()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    start();
    h.enter();
    h.alt_tap();
    if (c.model_change) {
      choose_full_160();
      h.left();  // from the Model menu, still open, to File
    }
    if (c.file_new) {
      h.type("n");
      h.type("o");  // "All data will be cleared.", Ok
      expect_text(0, 0, "│ File │");
    }
    if (c.file_load) {
      h.type("l");
      h.enter();  // the data path as it is
      h.enter();  // the first file, SHOP01.B34
      h.enter();  // Ok
      ASSERT_EQ(field_text(edit.file_name), "SHOP01.B34");
      expect_text(0, 0, "│ File │");
    }
    exit_from_menu();
    ASSERT_TRUE(h.finished());
    // The screens showed nothing of it: the last picture is the menu's.
    std::vector<fs::path> files = kept();
    const std::string note = recovery_note();
    if (!c.kept) {
      EXPECT_TRUE(files.empty());
      EXPECT_EQ(note, "");
      continue;
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension().string(), ".F14");
    MemImage img;
    encode_image(edit, img);
    EXPECT_EQ(bytes_of(files[0]), std::vector<uint8_t>(img.begin(), img.begin() + image_used_size(MODEL_FULL_160)));
    EXPECT_EQ(note, "marlo: the edits not saved are kept in " + files[0].string() +
                        " (marlo --recover lists the kept files)\n");
  }
}

TEST_F(RecoveryTest, TwoLossesInOneSecondKeepTwoFilesAndAnEmptyFolderSaysSo) {
  EXPECT_NE(recovery_listing().find("No edit data is kept in"), std::string::npos);
  load_initial_defaults();
  std::string a = save_recovery_copy(), b = save_recovery_copy();
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(kept().size(), 2u);
}

}  // namespace
}  // namespace marlo::test
