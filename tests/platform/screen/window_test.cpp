// The window back end's pieces without a display: key events of the window
// through the one key decoder, the font files, and the picture's place.
#include "platform/screen/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/screen/font.h"
#include "platform/keys/key_events.h"
#include "platform/keys/keydecoder.h"

namespace marlo {
namespace {

// A key event of the window: key, modifiers in force, 1 press 2 repeat 3 release, text typed.
struct Ev {
  SDL_Keycode key;
  // The state after the event: a press of the left Shift carries KMOD_LSHIFT, its release 0.
  uint16_t mod;
  int event;
  // Zero when the event types nothing, as on a release or for a letter pressed with Alt.
  char32_t text;
};

// The BIOS events the window's key events give, written as the decoder's
// table test writes them ("F08" shift flags, "S1E:61" a keystroke).
std::string bios(const std::vector<Ev>& evs) {
  KeyDecoder d;
  d.set_kitty(true);
  d.set_stand_ins(true);
  for (const Ev& e : evs) d.feed(window_key_bytes(e.key, e.mod, e.event, e.text));
  return show(d);
}

// Most cases mirror those of the browser's key events, so both back ends must give the same
// keystrokes for the same typing. One differs: é comes as the key code 0xE9, which names no place
// on the PC's keyboard, so its scan code is 00 while the character is still 82. The keypad's plus
// and minus pass no text here, so their characters must come from the key itself.
TEST(WindowKeys, PressAndReleaseEventsGiveThePcsKeystrokesAndShiftFlags) {
  struct Case {
    const char* name;
    std::vector<Ev> evs;
    const char* want;
  } cases[] = {
      {"a letter with its text", {{SDLK_a, 0, 1, U'a'}, {SDLK_a, 0, 3, 0}}, "S1E:61"},
      {"a letter repeated", {{SDLK_a, 0, 1, U'a'}, {SDLK_a, 0, 2, U'a'}}, "S1E:61 S1E:61"},
      {"shift and a letter",
       {{SDLK_LSHIFT, KMOD_LSHIFT, 1, 0}, {SDLK_a, KMOD_LSHIFT, 1, U'A'}, {SDLK_LSHIFT, 0, 3, 0}},
       "F02 S1E:41 F00"},
      {"Alt alone", {{SDLK_LALT, KMOD_LALT, 1, 0}, {SDLK_LALT, 0, 3, 0}}, "F08 F00"},
      {"the right Alt alone", {{SDLK_RALT, KMOD_RALT, 1, 0}, {SDLK_RALT, 0, 3, 0}}, "F08 F00"},
      {"Alt with a letter",
       {{SDLK_LALT, KMOD_LALT, 1, 0}, {SDLK_f, KMOD_LALT, 1, 0}, {SDLK_LALT, 0, 3, 0}},
       "F08 S21:00 F00"},
      {"Ctrl held, the display server repeating it",
       {{SDLK_LCTRL, KMOD_LCTRL, 1, 0}, {SDLK_LCTRL, KMOD_LCTRL, 2, 0}, {SDLK_LCTRL, KMOD_LCTRL, 2, 0},
        {SDLK_LCTRL, 0, 3, 0}},
       "F04 F00"},
      {"Ctrl with F1",
       {{SDLK_RCTRL, KMOD_RCTRL, 1, 0}, {SDLK_F1, KMOD_RCTRL, 1, 0}, {SDLK_RCTRL, 0, 3, 0}},
       "F04 S5E:00 F00"},
      {"Shift with F2",
       {{SDLK_RSHIFT, KMOD_RSHIFT, 1, 0}, {SDLK_F2, KMOD_RSHIFT, 1, 0}, {SDLK_RSHIFT, 0, 3, 0}},
       "F01 S55:00 F00"},
      {"F10", {{SDLK_F10, 0, 1, 0}}, "S44:00"},
      {"F12 stands in for Alt", {{SDLK_F12, 0, 1, 0}, {SDLK_F12, 0, 3, 0}}, "F08 F00"},
      {"F11 stands in for Ctrl until the next key", {{SDLK_F11, 0, 1, 0}, {SDLK_x, 0, 1, U'x'}}, "F04 F00"},
      {"Enter, Esc, Tab, Backspace",
       {{SDLK_RETURN, 0, 1, 0}, {SDLK_ESCAPE, 0, 1, 0}, {SDLK_TAB, 0, 1, 0}, {SDLK_BACKSPACE, 0, 1, 0}},
       "S1C:0D S01:1B S0F:09 S0E:08"},
      {"the cursor and editing keys",
       {{SDLK_UP, 0, 1, 0}, {SDLK_DOWN, 0, 1, 0}, {SDLK_LEFT, 0, 1, 0}, {SDLK_RIGHT, 0, 1, 0}, {SDLK_HOME, 0, 1, 0},
        {SDLK_END, 0, 1, 0}, {SDLK_PAGEUP, 0, 1, 0}, {SDLK_PAGEDOWN, 0, 1, 0}, {SDLK_INSERT, 0, 1, 0},
        {SDLK_DELETE, 0, 1, 0}},
       "S48:00 S50:00 S4B:00 S4D:00 S47:00 S4F:00 S49:00 S51:00 S52:00 S53:00"},
      {"the keypad with NumLock",
       {{SDLK_KP_7, KMOD_NUM, 1, U'7'}, {SDLK_KP_0, KMOD_NUM, 1, U'0'}, {SDLK_KP_PERIOD, KMOD_NUM, 1, U'.'}},
       "S47:37 S52:30 S53:2E"},
      {"the keypad without NumLock", {{SDLK_KP_8, 0, 1, 0}, {SDLK_KP_3, 0, 1, 0}}, "S48:00 S51:00"},
      {"the keypad's operators and Enter",
       {{SDLK_KP_PLUS, 0, 1, 0}, {SDLK_KP_MINUS, 0, 1, 0}, {SDLK_KP_ENTER, 0, 1, 0}},
       "S4E:2B S4A:2D S1C:0D"},
      {"a letter above 0x7F typed on its own key", {{0xE9, 0, 1, U'é'}}, "S00:82"},
      {"keys the PC had not", {{SDLK_LGUI, KMOD_LGUI, 1, 0}, {SDLK_PRINTSCREEN, 0, 1, 0}, {SDLK_MUTE, 0, 1, 0}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bios(c.evs), c.want) << c.name;
}

// The picture is 640 x 400 at scale 1. The scale is the largest whole number that fits both ways,
// and each offset is half of what is left over. For 1920 x 1080 the width would allow 3 but the
// height only 2, leaving 640 and 280, so the offsets are 320 and 140. At 1279 x 800 one missing
// pixel drops the scale to 1, and half of 639 is cut to 319. A window smaller than the picture
// keeps scale 1 and gets negative offsets, which cut both sides equally.
TEST(WindowPicture, TheLargestWholeScaleCentred) {
  struct Case {
    int w, h;
    Placement want;
  } cases[] = {
      {640, 400, {1, 0, 0}},      {1280, 800, {2, 0, 0}},   {1279, 800, {1, 319, 200}},
      {1000, 700, {1, 180, 150}}, {1920, 1080, {2, 320, 140}}, {600, 300, {1, -20, -50}},
  };
  for (const Case& c : cases) {
    const Placement p = place_picture(c.w, c.h);
    EXPECT_EQ(p.scale, c.want.scale) << c.w << "x" << c.h;
    EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
  }
}

// The window's icon is drawn from the shapes of the icon the package
// installs, the same rectangles in the same order.
TEST(WindowPicture, TheIconIsTheInstalledOne) {
  // If the file cannot be opened the text is empty, and the search for the group's fill below ends
  // the test.
  std::ifstream in(std::string(MARLO_SOURCE_DIR) + "/data/marlo.svg");
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The attributes must stand in exactly this order; only rx and fill may be absent. A rectangle
  // written in another way is not matched and shows up as a wrong count or a shifted comparison,
  // so an edit of the SVG has to keep to this form.
  const std::regex rect(R"re(<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"(?: rx="([\d.]+)")?(?: fill="#([0-9a-f]{6})")?/>)re");
  const std::regex group_fill(R"re(<g fill="#([0-9a-f]{6})">)re");
  std::smatch g;
  // The match refers into svg, which therefore has to outlive it. Only the first filled group is
  // read, and its colour serves every rectangle without a fill of its own.
  ASSERT_TRUE(std::regex_search(svg, g, group_fill));
  const uint32_t grouped = static_cast<uint32_t>(std::stoul(g[1], nullptr, 16));
  int n = 0;
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it, ++n) {
    // Stops before icon_rects is read past its end when the SVG has more rectangles than the
    // table. The count after the loop catches the opposite, an SVG with fewer.
    ASSERT_LT(n, icon_rect_count);
    const std::smatch& m = *it;
    const IconRect& r = icon_rects[n];
    // Compared for exact equality, with no tolerance, so the table has to carry the same decimals
    // as the SVG.
    EXPECT_EQ(r.x, std::stod(m[1])) << n;
    EXPECT_EQ(r.y, std::stod(m[2])) << n;
    EXPECT_EQ(r.w, std::stod(m[3])) << n;
    EXPECT_EQ(r.h, std::stod(m[4])) << n;
    EXPECT_EQ(r.rx, m[5].matched ? std::stod(m[5]) : 0.0) << n;
    EXPECT_EQ(r.rgb, m[6].matched ? static_cast<uint32_t>(std::stoul(m[6], nullptr, 16)) : grouped) << n;
  }
  EXPECT_EQ(n, icon_rect_count);
  const std::vector<uint32_t> px = window_icon_pixels();
  ASSERT_EQ(px.size(), 64u * 64u);
  EXPECT_EQ(px[0], 0u);
  // Row 27, column 30 of the 64 x 64 pixels, stored row by row: 0xFF in the top byte over the
  // colour 7FD4A4. The corner pixel, outside the drawn shape, is zero throughout.
  EXPECT_EQ(px[27 * 64 + 30], 0xFF7FD4A4u);
}

TEST(WindowPicture, TheVgaPalette) {
  EXPECT_EQ(vga_palette[0], 0x000000u);
  EXPECT_EQ(vga_palette[1], 0x0000AAu);
  EXPECT_EQ(vga_palette[6], 0xAA5500u);  // brown, not dark yellow
  EXPECT_EQ(vga_palette[7], 0xAAAAAAu);
  EXPECT_EQ(vga_palette[8], 0x555555u);
  EXPECT_EQ(vga_palette[14], 0xFFFF55u);
  EXPECT_EQ(vga_palette[15], 0xFFFFFFu);
}

// The rows of 'A' in the VGA font.
constexpr uint8_t vga_a[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                               0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

// The 16 rows of one glyph, a byte for each: 'A' is code 65, so its rows are bytes 1040 to 1055.
// The length is given explicitly because a glyph may hold zero bytes, at which a plain C string
// would end.
std::string glyph_rows(const BitmapFont& f, uint8_t code) {
  return std::string(reinterpret_cast<const char*>(&f.rows[code * 16]), 16);
}

TEST(WindowFont, TheVgaFontGlyphByGlyph) {
  BitmapFont f;
  std::string error;
  // Without a loadable default font there is nothing to compare, so the test is skipped with the
  // loader's message rather than failed.
  if (!load_font(default_font_path(), f, error)) GTEST_SKIP() << error;
  EXPECT_EQ(glyph_rows(f, 'A'), std::string(reinterpret_cast<const char*>(vga_a), 16));
  EXPECT_EQ(glyph_rows(f, 0xDB), std::string(16, '\xFF'));  // full block
  EXPECT_EQ(glyph_rows(f, 0x00), std::string(16, '\0'));    // byte 0 shows blank
  EXPECT_EQ(glyph_rows(f, 0xC4), std::string(7, '\0') + '\xFF' + std::string(8, '\0'));  // ─ across the middle
  EXPECT_NE(glyph_rows(f, 0x01), std::string(16, '\0'));    // the face of byte 1
}

// A PSF file: version 1 or 2, glyphs filled with their index, and for each
// glyph the characters of the Unicode table (none: no table).
std::string psf(int version, int count, int height, const std::vector<std::vector<char32_t>>& table) {
  std::string b;
  // PSF numbers are stored low byte first, whatever the machine's own order.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  if (version == 1) {
    // The version 1 header is four bytes: two of magic, the mode, and the glyph height. Bit 0 of
    // the mode means 512 glyphs and bit 1 a Unicode table. There is no field for the count, so any
    // count other than 512 is announced as 256.
    b = {'\x36', '\x04', static_cast<char>((count == 512 ? 1 : 0) | (table.empty() ? 0 : 2)), static_cast<char>(height)};
  } else {
    // The version 2 header is eight 32-bit fields: magic, version, header size, flags, glyph
    // count, bytes per glyph, height and width. Bytes per glyph equals the height because a row 8
    // pixels wide takes one byte.
    le32(0x864AB572);
    le32(0);
    le32(32);
    le32(table.empty() ? 0 : 1);
    le32(static_cast<uint32_t>(count));
    le32(static_cast<uint32_t>(height));
    le32(static_cast<uint32_t>(height));
    le32(8);
  }
  // Filling a glyph with its own index lets a test see from the rows which glyph was taken: glyph
  // 2 is sixteen bytes of 02. Beyond 255 the values repeat.
  for (int g = 0; g < count; ++g) b += std::string(static_cast<size_t>(height), static_cast<char>(g & 0xFF));
  for (const auto& chars : table) {
    for (char32_t c : chars) {
      // Version 1 stores each character as 16 bits, low byte first; version 2 stores UTF-8. The
      // line character 0x2500 becomes 00 25 in the first and E2 94 80 in the second. Characters
      // above 0xFFFF are not provided for.
      if (version == 1) {
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(static_cast<char>(c >> 8));
      } else {
        std::string u;
        if (c < 0x80) u = std::string(1, static_cast<char>(c));
        else if (c < 0x800) u = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else
          u = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
        b += u;
      }
    }
    // Each glyph's list is closed even when it is empty. The table carries no glyph numbers, so a
    // missing terminator would give all later characters to the wrong glyph.
    if (version == 1) b += "\xFF\xFF";
    else b += "\xFF";
  }
  return b;
}

TEST(WindowFont, PsfFilesWithAndWithoutTheirUnicodeTable) {
  for (int version : {1, 2}) {
    BitmapFont f;
    std::string error;
    // Without a table the glyphs are in code page 437's order.
    ASSERT_TRUE(parse_psf(psf(version, 256, 16, {}), f, error)) << version << ": " << error;
    EXPECT_EQ(glyph_rows(f, 0xC4), std::string(16, '\xC4')) << version;
    // With one, each code takes the glyph of the character it shows: here
    // glyph 1 is 'A' and glyph 2 the line '─' (0xC4); the rest are missing.
    std::vector<std::vector<char32_t>> table(256);
    // Two characters share this glyph, so both codes must receive it.
    table[1] = {U'A', U'a'};
    table[2] = {0x2500};
    ASSERT_TRUE(parse_psf(psf(version, 256, 16, table), f, error)) << version << ": " << error;
    EXPECT_EQ(glyph_rows(f, 'A'), std::string(16, '\x01')) << version;
    EXPECT_EQ(glyph_rows(f, 'a'), std::string(16, '\x01')) << version;
    EXPECT_EQ(glyph_rows(f, 0xC4), std::string(16, '\x02')) << version;
    // f still holds the first parse, where 'B' was sixteen bytes of 42, so this also checks that a
    // new parse leaves nothing of the old glyphs behind.
    EXPECT_EQ(glyph_rows(f, 'B'), std::string(16, '\0')) << version << ": a character the font lacks is blank";

    EXPECT_FALSE(parse_psf(psf(version, 256, 8, {}), f, error)) << version << ": an 8 x 8 font";
    EXPECT_NE(error.find("not 8 x 16"), std::string::npos) << error;
    // 256 glyphs of 16 bytes need 4096 bytes after the header, so 1000 bytes end in the middle of
    // the glyphs.
    EXPECT_FALSE(parse_psf(psf(version, 256, 16, {}).substr(0, 1000), f, error)) << version << ": cut short";
  }
  BitmapFont f;
  std::string error;
  EXPECT_FALSE(parse_psf("not a font at all, not even close", f, error));
}

TEST(WindowFont, APsf2FontOfAnotherGlyphSizeIsRefusedWithItsRealSize) {
  struct Case {
    // Except in the last case, per_glyph is the width rounded up to whole bytes times the height:
    // 9 x 16 takes 2 * 16 = 32. The last case has the right size but a byte count that disagrees
    // with it, and must get a message of its own.
    uint32_t width, height, per_glyph;
    std::string says;
  };
  const Case cases[] = {
      {9, 16, 32, "the font's glyphs are 9 x 16, not 8 x 16"},
      {8, 14, 14, "the font's glyphs are 8 x 14, not 8 x 16"},
      {16, 32, 64, "the font's glyphs are 16 x 32, not 8 x 16"},
      {8, 8, 8, "the font's glyphs are 8 x 8, not 8 x 16"},
      {8, 16, 32, "the font's header gives 32 bytes to an 8 x 16 glyph, which takes 16"},
  };
  for (const Case& c : cases) {
    std::string b = psf(2, 256, 16, {});
    // Overwrites four bytes in place, low byte first, so the rest of a valid file stays as it was.
    auto set32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    // Offsets 20, 24 and 28 are the sixth to eighth fields that psf() writes; they move if its
    // header changes.
    set32(20, c.per_glyph);
    set32(24, c.height);
    set32(28, c.width);
    // The largest case needs 256 * 64 bytes. Without this room a file could be refused for being
    // cut short, and the message about its size would not be reached.
    b += std::string(256 * 64, '\0');  // room for the largest of them
    BitmapFont f;
    std::string error;
    EXPECT_FALSE(parse_psf(b, f, error)) << c.width << "x" << c.height;
    EXPECT_EQ(error, c.says) << c.width << "x" << c.height;
  }
}

// TrueType fonts of the machine, each measured as it is drawn at 16 pixels:
// only one that fills 8 x 16 cells is taken, and a refusal names the font
// and what it draws.
TEST(WindowFont, OnlyATrueTypeFontOf8By16CellsIsTaken) {
  struct Case {
    const char* file;
    // For a refusal, the start of the message after the file's path and a colon.
    const char* says;  // "" when taken
  };
  const Case cases[] = {
      {"/usr/share/fonts/pc/Px_IBM_VGA8.ttf", ""},
      {"/usr/share/fonts/pc/Px_IBM_CGA-2y.ttf", ""},  // CGA glyphs drawn twice as high: 8 x 16
      {"/usr/share/fonts/pc/Px_IBM_CGA.ttf", "Px IBM CGA Regular draws its glyphs 16 x 16 pixels, not 8 x 16"},
      {"/usr/share/fonts/pc/Px_IBM_EGA8.ttf", "Px IBM EGA8 Regular draws its glyphs 8 x 14 pixels, not 8 x 16"},
      {"/usr/share/fonts/pc/Px_IBM_MDA.ttf", "Px IBM MDA Regular draws its glyphs 9 x 14 pixels, not 8 x 16"},
      {"/usr/share/fonts/pc/Px_IBM_VGA9.ttf", "Px IBM VGA9 Regular draws its glyphs 9 x 16 pixels, not 8 x 16"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
       "DejaVu Sans Mono Book draws its glyphs 10 x 19 pixels, not 8 x 16"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       "DejaVu Sans Book is a proportional font (glyphs "},
  };
  int measured = 0;
  for (const Case& c : cases) {
    if (::access(c.file, R_OK) != 0) continue;  // a package the machine lacks
    // Counts the fonts actually found, so that a machine with none of them reports a skip instead
    // of passing without having checked anything.
    ++measured;
    BitmapFont f;
    std::string error;
    const bool taken = load_font(c.file, f, error);
    if (*c.says == 0) {
      EXPECT_TRUE(taken) << c.file << ": " << error;
      EXPECT_EQ(glyph_rows(f, 0xDB), std::string(16, '\xFF')) << c.file << ": the full block fills its cell";
    } else {
      EXPECT_FALSE(taken) << c.file;
      // rfind with position 0 finds the text only at the very start, so this is a prefix test. The
      // proportional font needs it: its expected text stops at "(glyphs " and leaves the measured
      // sizes open.
      EXPECT_EQ(error.rfind(std::string(c.file) + ": " + c.says, 0), 0u) << error;
    }
  }
  if (measured == 0) GTEST_SKIP() << "neither fonts-pc nor fonts-dejavu-core is installed";
}

TEST(WindowFont, AFileThatIsNoFontIsRefusedWithItsName) {
  // A writable array, because mkstemp replaces the X's with the name it has chosen.
  char tmpl[] = "/tmp/marlo-font-XXXXXX";
  const int fd = ::mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  const std::string path = tmpl;
  ::close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before load_font reads it.
  std::ofstream(path) << "hello\n";
  BitmapFont f;
  std::string error;
  EXPECT_FALSE(load_font(path, f, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // A path that does not exist must give a different message from a file that can be read but is
  // no font.
  EXPECT_FALSE(load_font(path + ".missing", f, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  // Reached even when a check above has failed, since EXPECT, unlike ASSERT, does not leave the
  // test; an ASSERT in between could leave the file behind.
  std::remove(path.c_str());
}

}  // namespace
}  // namespace marlo
