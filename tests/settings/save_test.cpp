// Settings made in the three editors reach the data file: after a few
// changes File > Save writes the settings area byte for byte as the layout
// of the memory image says.
#include <string>
#include <vector>

#include "platform/host/temp_drive.h"
#include "settings_fixture.h"

namespace marlo::test {
namespace {

class SettingsSaveTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    data = drives.mkdirs("A/MARLO/DATA");
  }
  TempDrives drives;
  std::string data;
};

TEST_F(SettingsSaveTest, SavedFileHoldsTheSettingsAsEncoded) {
  start_program();

  open_edit('K');
  h.enter();
  h.type("C");      // MON: Home Channel
  h.fkey(10);
  h.down();         // OPT: Operator Selectable Tone
  h.enter();
  h.alt_tap();
  h.alt_tap();      // the Edit menu

  h.type("s");
  h.down();
  h.type("Y");      // OFF Hook Scan Yes, on to Resume Time B
  h.type("1.5");
  h.enter();        // on to Priority 1
  h.fkey(2);        // Fixed
  h.down();
  h.fkey(2);        // Priority 2 Fixed: revert list 2
  h.down();
  h.type("1000");
  h.enter();        // Look Back Time A 1000 ms
  h.type("3000");
  h.enter();        // Look Back Time B 3050 ms
  h.fkey(2);
  h.fkey(2);        // revert: Selected Channel
  h.alt_tap();

  h.type("f");
  h.type("100");
  h.enter();        // 90 s
  h.type("Y");      // Busy Channel Lockout
  h.up();
  h.up();
  h.up();           // Operator Selectable Tone
  h.enter();
  h.type("100.0");
  h.enter();
  h.type("D023N");
  h.enter();
  h.esc();
  ASSERT_TRUE(menu_closed());

  menu_index = MENU_FILE;
  h.alt_tap();
  h.type("s");
  expect_text(10, 43, "MARLO.B34");
  h.type("o");
  const std::string file = get_file(data + "/MARLO.B34");
  ASSERT_EQ(file.size(), 512u);
  auto at = [&](int i) { return static_cast<uint8_t>(file[static_cast<size_t>(i)]); };

  struct Byte {
    int pos;
    uint8_t value;
    const char* what;
  } bytes[] = {
      {22, 0x0B, "MON Home Channel (0xB), SCN Scan (0x0)"},
      {23, 0xA8, "OPT (0x8), D/A (0xA)"},
      {24, 0xFF, "KEY3, KEY4 not used"},
      {30, 0x41, "look back A (1000 - 350) / 10"},
      {31, 0x87, "look back B (3000 - 300) / 20"},
      {32, 0x28, "resume time A 0.8 s"},
      {33, 0x05, "time-out 90 s"},
      {44, 0x24, "Priority 2 Fixed 0x20, Priority 1 Fixed 0x04, single group scan"},
      {45, 0xC4, "no priority temporary delete, OFF hook scan, revert Selected Channel"},
      {48, 0x12, "OPT Operator Selectable Tone, AUX Auxiliary"},
      {49, 0xFE, "defaults with busy channel lockout"},
      {52, 0x4B, "resume time B 1.5 s"},
      {112, 0xE8, "tone 1 decode 100.0 Hz, low byte"},
      {113, 0xC3, "high byte"},
      {114, 0x81, "tone 1 encode D023N, low byte"},
      {115, 0xEC, "high byte"},
  };
  for (const Byte& b : bytes) EXPECT_EQ(at(b.pos), b.value) << "byte " << b.pos << ": " << b.what;
  for (int i = 116; i < 176; ++i) EXPECT_EQ(at(i), 0xFF) << "byte " << i;
}

}  // namespace
}  // namespace marlo::test
