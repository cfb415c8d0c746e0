// The memory map as a technician meets it: started with the access code,
// Program, Memory map.
#include <cstdio>
#include <string>

#include "app/app_fixture.h"
#include "memmap/memmap.h"
#include "radio/empty_set.h"
#include "radio/radio.h"
#include "screen/screen.h"

namespace marlo::test {
namespace {

// The dump line of a map row as the screen shows it.
std::string line_of(int base, int row) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "%02x_ \xB3", row);
  for (int i = 0; i < 16; ++i) n += std::snprintf(text + n, sizeof text - n, " %02x", mem_image[base + 16 * row + i]);
  return text;
}

// A set of the model type with a few programmed channels and names.
EditData set_of(int type) {
  EditData d = empty_set(type);
  for (int ch = 0; ch < channel_count(type); ch += 5) {
    d.channel[ch].rx_word = static_cast<uint16_t>(5000 + ch);
    d.channel[ch].tx_word = static_cast<uint16_t>(5100 + ch);
    set_field(d.channel[ch].channel_name, "NAME" + std::to_string(ch));
    set_field(d.channel[ch].channel_label, "L" + std::to_string(ch % 10));
  }
  d.home_channel = 0;
  update_channel_bookkeeping(d);
  return d;
}

class MemmapTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    memmap_reset();
  }
  // The Program menu open, with the set of the model type in memory (the
  // image as a loaded file leaves it).
  void with_set(int type) {
    start_to_menu({"7QVZKDRT"});
    for (int i = 0; i < 3; ++i) h.right();
    edit = set_of(type);
    encode_image(edit, mem_image);
  }
  // Every one of the 16 lines of the window whose lowest row is r.
  void expect_window(int base, int r) {
    for (int k = 0; k < 16; ++k) EXPECT_EQ(h.text(21 - k, 4, 53), line_of(base, r + k)) << "lowest row " << r << " line " << k;
  }
};

TEST_F(MemmapTest, ABasicSetOpensStraightOnItsEepromDump) {
  with_set(MODEL_BASIC_32);
  h.type("m");
  expect_text(1, 2, "╔");
  expect_text(22, 58, "╝");
  expect_text(2, 20, "Memory Map  [EEPROM]");
  expect_text(4, 10, "_0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _a _b _c _d _e _f");
  expect_text(21, 4, "00_ │ ");
  expect_text(6, 4, "0f_ │ ");
  expect_window(0, 0);
  EXPECT_EQ(h.text(24), std::string("  Up/Dn Arrows:Move  F9:Data Change  Alt:Abort  ESC:Main Screen").append(17, ' '));
  h.home();
  expect_text(21, 4, "10_");
  expect_text(6, 4, "1f_");
  h.alt_tap();  // one map only: Alt leaves for the menu
  expect_text(0, 19, "│ Program │");
}

TEST_F(MemmapTest, EachScrollKeyMovesTheWindowWithinTheMap) {
  with_set(MODEL_BASIC_99);  // 128 rows: the lowest row goes from 0 to 112
  h.type("m");
  const struct {
    const char* name;
    void (Headless::*key)();
    int lowest;
  } steps[] = {
      {"Up", &Headless::up, 1},       {"Up", &Headless::up, 2},       {"Down", &Headless::down, 1},
      {"PgUp", &Headless::pgup, 17},  {"PgDn", &Headless::pgdn, 1},   {"PgDn", &Headless::pgdn, 0},
      {"Down", &Headless::down, 0},   {"Home", &Headless::home, 112}, {"Up", &Headless::up, 112},
      {"PgUp", &Headless::pgup, 112}, {"Down", &Headless::down, 111}, {"PgUp", &Headless::pgup, 112},
      {"PgDn", &Headless::pgdn, 96},  {"End", &Headless::end, 0},
  };
  for (const auto& s : steps) {
    (h.*s.key)();
    SCOPED_TRACE(s.name);
    expect_window(0, s.lowest);
  }
}

TEST_F(MemmapTest, AFullSetChoosesBetweenItsTwoMaps) {
  with_set(MODEL_FULL_160);
  h.type("m");
  expect_text(7, 30, "Memory MAP Select");
  expect_text(9, 23, "[EEPROM]  [EEPROM(Control head)]");
  expect_attr(9, 24, 6, attr_select);
  h.right();
  expect_attr(9, 34, 20, attr_select);
  expect_attr(9, 25, 5, attr_window);  // its hot letter E keeps its colour
  h.enter();
  expect_text(2, 12, "Memory Map  [EEPROM for Control Head]");
  expect_window(2048, 0);
  expect_text(13, 4, "08_ │ 4e 41 4d 45 30");  // channel 0's name, "NAME0", from row 08
  h.home();
  expect_text(6, 4, "7f_");
  h.alt_tap();  // back to the choice, on the map of this visit
  expect_attr(9, 34, 20, attr_select);
  h.type("e");
  expect_text(2, 20, "Memory Map  [EEPROM]");
  h.esc();
  expect_text(0, 0, "  File  Model  Edit  Program  Setup  ");

  // The next visit starts where this one ended; another model type starts afresh.
  h.alt_tap();
  h.type("m");
  expect_attr(9, 24, 6, attr_select);
  h.right();
  h.enter();
  expect_text(6, 4, "7f_");
  h.esc();
  h.alt_tap();
  edit = set_of(MODEL_BASIC_99_AN);
  encode_image(edit, mem_image);
  h.type("m");
  h.type("c");
  expect_window(2048, 0);
}

TEST_F(MemmapTest, DataChangeWritesTheByteThatReachesTheEditDataOnLeaving) {
  with_set(MODEL_BASIC_32);
  h.type("m");
  h.fkey(9);
  expect_text(6, 63, "Data Change");
  expect_text(8, 62, "Address: [000]");
  expect_text(9, 62, "Data:");
  expect_text(10, 63, "[ff] --> [ff]");
  EXPECT_EQ(h.text(24, 0, 41), "  Enter:Input  Alt:Abort  ESC:Main Screen");
  h.type("033");  // home_channel; the field ends itself after three digits
  expect_text(8, 72, "033");
  expect_text(10, 64, "00");
  h.type("05");
  EXPECT_EQ(mem_image[0x33], 0x05);
  expect_text(18, 4, "03_ │ ");
  expect_text(18, 19, "05");  // byte 3 of row 03
  expect_text(8, 72, "033");  // the address is kept
  h.alt_tap();  // Alt: the dump without the dialog
  expect_text(6, 63, "     ");
  EXPECT_EQ(edit.home_channel, 0) << "decoded only when the map is left";
  h.esc();
  EXPECT_EQ(edit.home_channel, 5);
}

TEST_F(MemmapTest, ChangingTheModelByteMakesAFullSetWhenTheMapIsLeft) {
  with_set(MODEL_BASIC_32);
  h.type("m");
  h.fkey(9);
  h.type("0b0");
  expect_text(10, 64, "30");
  h.type("32");
  h.esc();  // Esc in a field leaves the map altogether
  expect_text(0, 0, "  File  Model  Edit  Program  Setup  ");
  EXPECT_EQ(edit.model_type, MODEL_FULL_32);
  EXPECT_EQ(field_text(edit.file_name).substr(field_text(edit.file_name).size() - 4),
            model_extension(MODEL_FULL_32, BAND_UHF));
}

TEST_F(MemmapTest, AddressesBeyondTheMapAreRefused) {
  const struct {
    int type;
    const char* map;  // the choice on types 2..5
    const char* typed;
    const char* kept;
  } cases[] = {
      {MODEL_BASIC_32, "", "1ff", "1ff"},    {MODEL_BASIC_32, "", "200", "000"},
      {MODEL_BASIC_99, "", "7ff", "7ff"},    {MODEL_BASIC_32_AN, "c", "1ff", "1ff"},
      {MODEL_BASIC_32_AN, "c", "200", "000"}, {MODEL_FULL_32, "e", "7ff", "000"},
      {MODEL_FULL_32, "c", "7ff", "000"},    {MODEL_BASIC_99_AN, "e", "7ff", "7ff"},
      {MODEL_BASIC_99_AN, "c", "7ff", "000"}, {MODEL_BASIC_99_AN, "c", "1ff", "1ff"},
      {MODEL_FULL_160, "e", "7ff", "7ff"},   {MODEL_FULL_160, "c", "7ff", "7ff"},
      {MODEL_FULL_160, "c", "800", "000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + c.map + " " + c.typed);
    memmap_reset();
    with_set(c.type);
    h.type("m");
    h.type(c.map);
    h.fkey(9);
    h.type(c.typed);
    expect_text(8, 72, c.kept);
    const int base = std::string(c.map) == "c" ? (c.type == MODEL_BASIC_32_AN || c.type == MODEL_FULL_32 ? 512 : 2048) : 0;
    char old[4];
    std::snprintf(old, sizeof old, "%02x", mem_image[base + std::stoi(c.kept, nullptr, 16)]);
    expect_text(10, 64, old);
  }
}

TEST_F(MemmapTest, HexInputTakesHexDigitsOnlyAndEndsOnEnter) {
  with_set(MODEL_BASIC_32);
  h.type("m");
  h.fkey(9);
  h.type("g");  // not a digit: ignored
  expect_text(8, 72, "000");
  h.type("a");
  expect_text(8, 72, "A  ");  // the first digit clears the field, folded to upper case
  h.enter();
  expect_text(8, 72, "00a");
  h.enter();  // no digit: nothing written
  EXPECT_EQ(mem_image[0x0a], 0xff);
  h.type("0");
  h.type("b");
  h.enter();
  expect_text(8, 72, "00b");
  h.type("7\r");
  EXPECT_EQ(mem_image[0x0b], 0x07);
}

TEST_F(MemmapTest, WithoutTheAccessCodeTheProgramMenuHasNoMemoryMap) {
  start_to_menu();
  for (int i = 0; i < 3; ++i) h.right();
  expect_text(3, 19, "│ Write to radio.  │");
  expect_text(4, 19, "└──────────────────┘");
  h.type("m");
  expect_text(4, 19, "└──────────────────┘");
  EXPECT_NE(h.text(2, 20, 20), "Memory Map  [EEPROM]");
}

}  // namespace
}  // namespace marlo::test
