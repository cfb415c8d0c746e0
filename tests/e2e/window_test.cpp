// The real program in a window of its own on a virtual X display: keys
// pressed and released through the X server, the window's pixels read back
// and decoded cell by cell with the program's own font and palette.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/console.h"
#include "e2e/x_harness.h"
#include "platform/process/config.h"
#include "platform/cp437.h"
#include "platform/screen/font.h"
#include "platform/screen/headless.h"
#include "platform/screen/window.h"
#include "screen/screen.h"

namespace marlo::e2e {

// The pixels of a window as 0xRRGGBB, row by row (x_pixels.cpp).
bool grab_window(const std::string& display, unsigned long window, int& w, int& h, std::vector<uint32_t>& px);
// Asks the window to close as its close button does.
bool ask_window_to_close(const std::string& display, unsigned long window);
// The 32-bit items of a property of the window (empty when it has none).
std::vector<unsigned long> window_cardinals(const std::string& display, unsigned long window, const std::string& name);

namespace {

// What a back end shows: character and attribute of each cell, and the
// cursor (0 hidden, 1 the normal cursor, 2 a block).
struct Picture {
  std::array<uint8_t, 4000> cells{};
  int cursor_col = 0, cursor_row = 0, cursor = 0;
};

// The picture of a window read back from the X server.
class WindowPixels {
 public:
  WindowPixels(const std::string& display, const std::string& window) : display_(display) {
    win_ = std::stoul(window);
    std::string error;
    font_ok_ = load_font(default_font_path(), font_, error);
  }

  bool ready() const { return font_ok_; }

  // Reads the window's pixels now; false when it cannot be read.
  bool grab() {
    if (!grab_window(display_, win_, w_, h_, px_)) return false;
    place_ = place_picture(w_, h_);
    return w_ >= picture_width && h_ >= picture_height;
  }
  int width() const { return w_; }
  int height() const { return h_; }
  const Placement& placement() const { return place_; }

  // The colour of pixel (x, y) of the 640 x 400 picture, as the window shows
  // it scaled; every screen pixel of it must agree.
  int64_t at(int x, int y) const {
    const int s = place_.scale;
    const uint32_t c = px_[static_cast<size_t>(place_.y + y * s) * w_ + place_.x + x * s];
    for (int dy = 0; dy < s; ++dy)
      for (int dx = 0; dx < s; ++dx)
        if (px_[static_cast<size_t>(place_.y + y * s + dy) * w_ + place_.x + x * s + dx] != c) return -1;
    return c;
  }

  // True when cell (col, row) shows character ch in attribute attr: the
  // glyph's pixels in the foreground colour, the others in the background
  // (a blinking cell in either phase), with the cursor's lines where cursor
  // is 1 (the normal cursor) or 2 (a block).
  bool shows(int col, int row, uint8_t ch, uint8_t attr, int cursor = 0) const {
    for (bool lit : {true, false}) {
      if (!lit && !(attr & 0x80)) break;
      bool same = true;
      for (int y = 0; y < glyph_height && same; ++y)
        for (int x = 0; x < glyph_width && same; ++x) {
          const bool cursor_line = cursor == 2 || (cursor == 1 && y >= glyph_height - 2);
          const bool fg = cursor_line || (lit && font_.pixel(ch, x, y));
          const uint32_t want = vga_palette[fg ? attr & 0x0F : (attr >> 4) & 0x07];
          same = at(col * glyph_width + x, row * glyph_height + y) == want;
        }
      if (same) return true;
    }
    return false;
  }

  // The character a cell shows, as well as pixels can tell: the first code
  // (printable ASCII first) whose glyph the cell's two colours draw; '?'
  // when none does.
  uint8_t char_at(int col, int row) const {
    std::vector<int64_t> cell;
    for (int y = 0; y < glyph_height; ++y)
      for (int x = 0; x < glyph_width; ++x) cell.push_back(at(col * glyph_width + x, row * glyph_height + y));
    const int64_t a = cell[0];
    int64_t b = a;
    for (int64_t c : cell) {
      if (c < 0) return '?';
      if (c != a) {
        if (b != a && c != b) return '?';
        b = c;
      }
    }
    if (b == a) return ' ';
    for (int pass = 0; pass < 2; ++pass)
      for (int code = 0; code < 256; ++code) {
        if ((pass == 0) != (code >= 0x20 && code < 0x7F)) continue;
        for (int64_t fg : {a, b}) {
          bool fits = true;
          for (int i = 0; i < glyph_width * glyph_height && fits; ++i)
            fits = (cell[static_cast<size_t>(i)] == fg) == font_.pixel(static_cast<uint8_t>(code), i % 8, i / 8);
          if (fits) return static_cast<uint8_t>(code);
        }
      }
    return '?';
  }

  // The screen's text as UTF-8, one line a row.
  std::string text() const {
    std::string out;
    for (int r = 0; r < screen_rows; ++r) {
      for (int c = 0; c < screen_cols; ++c) append_utf8(out, cp437_unicode[char_at(c, r)]);
      out += "\n";
    }
    return out;
  }

  // The cells that do not show what the picture has, as "(col,row) wanted XX:AA
  // shows 'c'"; empty when all 2000 do.
  std::string differences(const Picture& p) const {
    std::string out;
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) {
        const uint8_t ch = p.cells[static_cast<size_t>(160 * r + 2 * c)];
        const uint8_t attr = p.cells[static_cast<size_t>(160 * r + 2 * c + 1)];
        const int cursor = c == p.cursor_col && r == p.cursor_row ? p.cursor : 0;
        if (shows(c, r, ch, attr, cursor)) continue;
        char line[96];
        std::snprintf(line, sizeof line, "(%d,%d) wanted %02X:%02X shows '%c'\n", c, r, ch, attr, char_at(c, r));
        out += line;
      }
    return out;
  }

 private:
  std::string display_;
  unsigned long win_ = 0;
  BitmapFont font_;
  bool font_ok_ = false;
  std::vector<uint32_t> px_;
  int w_ = 0, h_ = 0;
  Placement place_;
};

// The same program on the headless back end, for the cells it shows after
// the same keys.
class HeadlessRun {
 public:
  HeadlessRun() {
    char tmpl[] = "/tmp/marlo-window-headless-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    console_reset();
    screen_reset();
    config() = Config{};
    h.run([] { app_main({}); });
  }
  ~HeadlessRun() {
    h.stop();
    console_reset();
    screen_reset();
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Picture cells() {
    Picture p;
    for (int r = 0; r < screen_rows; ++r)
      for (int col = 0; col < screen_cols; ++col) {
        p.cells[static_cast<size_t>(160 * r + 2 * col)] = h.ch_at(col, r);
        p.cells[static_cast<size_t>(160 * r + 2 * col + 1)] = h.attr_at(col, r);
      }
    p.cursor_col = h.cursor_col();
    p.cursor_row = h.cursor_row();
    const CursorShape s = h.cursor_shape();
    p.cursor = !h.cursor_visible() ? 0 : s.end - s.start >= 3 ? 2 : 1;
    return p;
  }
  Headless h;

 private:
  fs::path dir_, old_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "xdotool"})
      if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
    {
      BitmapFont font;
      std::string error;
      if (!load_font(default_font_path(), font, error)) GTEST_SKIP() << error;
    }
    x_ = std::make_unique<XServer>(f_, "1400x900x24");
    if (x_->display().empty()) GTEST_SKIP() << x_->why();
  }

  // Starts the program in its window; true once the window shows.
  bool start(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {MARLO_BINARY, "--window"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Beeps go to SDL's silent sound device; the X libraries' memory at exit
    // is not the program's to free.
    std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + f_.home.string(),
                                            "DISPLAY=" + x_->display(), "SDL_AUDIODRIVER=dummy", "LANG=C.UTF-8",
                                            "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& e : env) {  // a variable given replaces the default
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(environment, [&](const std::string& d) { return d.rfind(name, 0) == 0; });
      environment.push_back(e);
    }
    program_ = std::make_unique<Child>(argv, environment, f_.work / "marlo.log", f_.cwd);
    if (!poll_until([&] {
          window_ = x_->xdotool("search --onlyvisible --pid " + std::to_string(program_->pid()));
          return !window_.empty() || !program_->running();
        }) ||
        window_.empty())
      return false;
    window_ = window_.substr(0, window_.find('\n'));
    pixels_ = std::make_unique<WindowPixels>(x_->display(), window_);
    return pixels_->ready() && x_->focus(window_);
  }

  // Starts the program and passes its title screen; true once the channel
  // screen shows.
  bool start_to_channels(const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {}) {
    if (!start(args, env) || !wait_for("Hit any key to start.")) return false;
    keys("Return");
    return wait_for("Enter:Input  F4:Freq Cpy  Alt:Goto Menu");
  }
  // From the channel screen: File, Exit, confirmed; true once the program
  // has ended.
  bool exit_by_menu() {
    keys("F12");
    if (!wait_for("│ Exit    │")) return false;
    keys("x");
    if (!wait_for("Return to DOS !")) return false;
    keys("Return");
    return poll_until([&] { return !program_->running(); });
  }

  std::string text() {
    if (!pixels_) return "(no window)";
    return pixels_->grab() ? pixels_->text() : std::string("(the window cannot be read)");
  }
  bool wait_for(const std::string& utf8) {
    return poll_until([&] { return text().find(utf8) != std::string::npos; });
  }
  bool wait_gone(const std::string& utf8) {
    return poll_until([&] { return text().find(utf8) == std::string::npos; });
  }
  // Waits until every cell of the window shows what the picture has; the
  // differences of the last look otherwise.
  std::string wait_cells(const Picture& p) {
    std::string diff;
    poll_until([&] {
      diff = pixels_->grab() ? pixels_->differences(p) : "(the window cannot be read)";
      return diff.empty();
    });
    return diff;
  }
  void keys(const std::string& k) { x_->xdotool("key --delay 20 " + k); }
  std::string log() {
    std::string out = read_file(f_.work / "marlo.log");
    if (program_ && !program_->running() && program_->status() >= 0)
      out += "(the program ended with status " + std::to_string(program_->status()) + ")\n";
    return out;
  }

  Fresh f_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<Child> program_;
  std::unique_ptr<WindowPixels> pixels_;
  std::string window_;
};

TEST_F(WindowTest, TitleScreenMenuBarAndInformationWindowAsOnThePc) {
  ASSERT_TRUE(start()) << log();
  ASSERT_TRUE(wait_for("Hit any key to start.")) << text() << log();
  EXPECT_NE(text().find("MARLO RADIO PROGRAMMING SOFTWARE"), std::string::npos) << text();
  // The first size: the largest whole scale of 640 x 400 on a 1400 x 900 screen.
  EXPECT_EQ(pixels_->width(), 1280);
  EXPECT_EQ(pixels_->height(), 800);
  EXPECT_EQ(x_->xdotool("getwindowname " + window_), "marlo - MARLO.B34\n");
  EXPECT_EQ(x_->xdotool("getwindowpid " + window_), std::to_string(program_->pid()) + "\n");

  keys("Return");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();

  // Alt pressed and released alone opens the menu bar, and again closes it.
  x_->xdotool("keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_for("│ Exit    │")) << text();
  EXPECT_NE(text().find("│ File │"), std::string::npos) << text();
  x_->xdotool("keydown Alt_L keyup Alt_L");
  ASSERT_TRUE(wait_gone("│ Exit    │")) << text();

  // Ctrl held shows the information window until it is let go, however
  // long it is held.
  x_->xdotool("keydown Control_L");
  ASSERT_TRUE(wait_for("║               Information               ║")) << text();
  EXPECT_NE(text().find("OPT KEY      : Voice Scrambler"), std::string::npos) << text();
  // Shift+C with it copies the screen as it was under the window.
  keys("shift+c");
  x_->xdotool("keyup Control_L");
  ASSERT_TRUE(wait_gone("Information")) << text();
  EXPECT_NE(text().find("Alt:Goto Menu"), std::string::npos) << text();
  if (on_path("xclip")) {
    const std::string clip = run("DISPLAY=" + x_->display() + " xclip -o -selection clipboard");
    EXPECT_NE(clip.find("Alt:Goto Menu"), std::string::npos) << clip;
    EXPECT_NE(clip.find("File  : MARLO.B34"), std::string::npos) << clip;
    EXPECT_EQ(clip.find("Information"), std::string::npos) << clip;
  }

  // Made smaller, the picture takes the largest whole scale again, centred.
  x_->xdotool("windowsize " + window_ + " 1000 700");
  ASSERT_TRUE(poll_until([&] { return pixels_->grab() && pixels_->width() == 1000 && pixels_->height() == 700; }));
  EXPECT_EQ(pixels_->placement().scale, 1);
  EXPECT_EQ(pixels_->placement().x, 180);
  EXPECT_EQ(pixels_->placement().y, 150);
  EXPECT_TRUE(wait_for("Alt:Goto Menu")) << text();

  // F12 stands in for Alt too. File New warns with two beeps (the sound
  // goes to SDL's silent device here) and is cancelled.
  keys("F12");
  ASSERT_TRUE(wait_for("│ Exit    │")) << text();
  keys("n");
  ASSERT_TRUE(wait_for("All data will be cleared.")) << text();
  keys("Escape");
  ASSERT_TRUE(wait_gone("All data will be cleared.")) << text();

  // Esc leaves the menu too; out through it, as a user leaves.
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();
  ASSERT_TRUE(exit_by_menu()) << text();
  EXPECT_EQ(program_->status(), 0) << log();
  EXPECT_TRUE(fs::exists(f_.cwd / "port.bk"));
}

TEST_F(WindowTest, EveryCellAsTheHeadlessBackEndShowsItAfterTheSameKeys) {
  ASSERT_TRUE(start()) << log();
  HeadlessRun headless;
  Headless& h = headless.h;
  EXPECT_EQ(wait_cells(headless.cells()), "") << "title screen";

  keys("Return");
  h.enter();
  EXPECT_EQ(wait_cells(headless.cells()), "") << "channel screen";

  x_->xdotool("keydown Alt_L keyup Alt_L");
  h.alt_tap();
  EXPECT_EQ(wait_cells(headless.cells()), "") << "menu bar";

  keys("Right Right Down");  // Edit, its second command highlighted
  h.right();
  h.right();
  h.down();
  EXPECT_EQ(wait_cells(headless.cells()), "") << "Edit menu";

  keys("Escape");
  h.esc();
  x_->xdotool("keydown Control_L");
  h.ctrl_down();
  EXPECT_EQ(wait_cells(headless.cells()), "") << "information window";
  x_->xdotool("keyup Control_L");
  h.ctrl_up();
  EXPECT_EQ(wait_cells(headless.cells()), "") << "after the information window";
}

TEST_F(WindowTest, AChannelTypedAndSaved) {
  ASSERT_TRUE(start_to_channels()) << text() << log();

  // Receive, transmit, the decode tone, the keypad's Enter for the last.
  keys("4 6 0 Return");
  ASSERT_TRUE(wait_for("    1  460.00000")) << text();
  keys("4 6 5 Return");
  ASSERT_TRUE(wait_for("460.00000  465.00000")) << text();
  keys("6 7 KP_Enter");
  ASSERT_TRUE(wait_for("465.00000   67.0")) << text();

  x_->xdotool("keydown Alt_R keyup Alt_R");
  ASSERT_TRUE(wait_for("│ Save    │")) << text();
  keys("s");
  ASSERT_TRUE(wait_for("Save File Name : MARLO.B34")) << text();
  keys("o");
  const fs::path file = f_.home / ".local/share/marlo/A/MARLO/DATA/MARLO.B34";
  ASSERT_TRUE(wait_for_file(file)) << text();
  ASSERT_TRUE(wait_gone("Save File Name")) << text();

  expect_channel_1_saved(read_file(file));

  // Closing the window ends the program at once; with everything saved
  // there is nothing to keep and nothing to say.
  ASSERT_TRUE(ask_window_to_close(x_->display(), std::stoul(window_)));
  ASSERT_TRUE(poll_until([&] { return !program_->running(); })) << log();
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(f_.home / ".local/state/marlo/recovery", ec) || ec) << log();
  EXPECT_EQ(log().find("marlo:"), std::string::npos) << log();
}

// The desktop shows the program's icon for its window: the radio of the
// installed icon, 64 x 64, transparent around it.
TEST_F(WindowTest, TheWindowHasItsIcon) {
  ASSERT_TRUE(start()) << log();
  const std::vector<unsigned long> icon = window_cardinals(x_->display(), std::stoul(window_), "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u + 64 * 64);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  auto at = [&](int x, int y) { return icon[2 + static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] & 0xFFFFFFFFu; };
  EXPECT_EQ(at(0, 0) >> 24, 0u) << "a corner is transparent";
  EXPECT_EQ(at(30, 27), 0xFF7FD4A4u) << "the display";
  EXPECT_EQ(at(20, 55), 0xFF2E3440u) << "the body";
  EXPECT_EQ(at(42, 5), 0xFF333333u) << "the antenna";
}

// Started as the desktop's menu entry starts it (its Exec line, its quotes
// taken off as a launcher does, no shell): Exit writes port.bk into the
// program's own folder, not into the folder it was started in.
TEST_F(WindowTest, TheMenuEntryWorksInAFolderOfItsOwn) {
  std::smatch m;
  const std::string entry = read_file(fs::path(MARLO_SOURCE_DIR) / "data/marlo.desktop");
  ASSERT_TRUE(std::regex_search(entry, m, std::regex("\nExec=marlo --window (.*)\n"))) << entry;
  std::vector<std::string> args;
  const std::regex word("\"([^\"]*)\"|(\\S+)");
  const std::string rest = m[1];
  for (std::sregex_iterator it(rest.begin(), rest.end(), word), end; it != end; ++it)
    args.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  ASSERT_TRUE(start_to_channels({}, args)) << text() << log();
  EXPECT_TRUE(exit_by_menu()) << text();
  EXPECT_TRUE(fs::exists(f_.home / ".local/share/marlo/port.bk")) << log();
  EXPECT_FALSE(fs::exists(f_.cwd / "port.bk"));
  EXPECT_FALSE(fs::exists(f_.home / "port.bk"));
}

TEST_F(WindowTest, ClosingTheWindowKeepsEditsNotSavedAndTheDesktopIsTold) {
  // A notification program that notes what it was asked to show.
  const fs::path bin = f_.work / "bin";
  fs::create_directories(bin);
  const fs::path noted = f_.work / "notified";
  std::ofstream(bin / "notify-send") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << quote(noted.string()) << "\n";
  fs::permissions(bin / "notify-send", fs::perms::owner_all);
  ASSERT_TRUE(start_to_channels({"PATH=" + bin.string() + ":/usr/bin:/bin"})) << text() << log();
  keys("4 6 0 Return");
  ASSERT_TRUE(wait_for("    1  460.00000")) << text();

  ASSERT_TRUE(ask_window_to_close(x_->display(), std::stoul(window_)));
  ASSERT_TRUE(poll_until([&] { return !program_->running(); })) << log();
  const fs::path folder = f_.home / ".local/state/marlo/recovery";
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(folder)) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u) << log();
  EXPECT_EQ(kept[0].extension(), ".B34");
  // One line on stderr, worded for the window ...
  EXPECT_NE(log().find("marlo: the window was closed with edits not saved; they are kept in " + kept[0].string() +
                       " (marlo --recover lists the kept files)\n"),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find("terminal"), std::string::npos) << log();
  // ... and the same on the desktop.
  ASSERT_TRUE(poll_until([&] { return fs::exists(noted) && !read_file(noted).empty(); }));
  const std::string note = read_file(noted);
  EXPECT_NE(note.find("--app-name=marlo\n"), std::string::npos) << note;
  EXPECT_NE(note.find("marlo: edits not saved are kept\n"), std::string::npos) << note;
  EXPECT_NE(note.find(kept[0].string()), std::string::npos) << note;
}

TEST_F(WindowTest, TheDosShellRunsInTheDesktopsTerminalAndIsWaitedFor) {
  // A terminal program of the desktop that notes its command line, waits
  // until the test lets it go, and runs what follows -e.
  const fs::path fifo = f_.work / "go";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path term = f_.work / "desktop-terminal";
  std::ofstream(term) << "#!/bin/sh\necho \"$@\" > " << quote((f_.work / "args").string()) << "\nread line < "
                      << quote(fifo.string()) << "\nshift\nexec \"$@\" </dev/null\n";
  fs::permissions(term, fs::perms::owner_all);
  ASSERT_TRUE(start_to_channels({"TERMINAL=" + term.string() + " --class marlo-shell", "SHELL=/bin/sh"}))
      << text() << log();
  keys("F12");
  ASSERT_TRUE(wait_for("│ dOs     │")) << text();
  keys("o");
  ASSERT_TRUE(wait_for("Type EXIT to return to MARLO")) << text();
  ASSERT_TRUE(wait_for_file(f_.work / "args"));
  ASSERT_TRUE(poll_until([&] { return read_file(f_.work / "args").find("-e /bin/sh") != std::string::npos; }));
  EXPECT_EQ(read_file(f_.work / "args").rfind("--class marlo-shell -e /bin/sh", 0), 0u) << read_file(f_.work / "args");

  // Keys while the shell has its own window are not the program's.
  keys("Escape");
  // Made larger meanwhile, the window still shows the banner.
  x_->xdotool("windowsize " + window_ + " 1300 850");
  ASSERT_TRUE(poll_until([&] { return pixels_->grab() && pixels_->width() == 1300; }));
  EXPECT_TRUE(wait_for("Type EXIT to return to MARLO")) << text();

  std::ofstream(fifo) << "go\n";
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();
  EXPECT_TRUE(exit_by_menu()) << text();
}

TEST_F(WindowTest, NowPrintingBlinksWhileThePrinterCommandRunsAndEscStopsIt) {
  const fs::path script = f_.work / "never.sh";
  std::ofstream(script) << "#!/bin/sh\nexec sleep 1000\n";
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_TRUE(start_to_channels({}, {"--printer", "|" + script.string()})) << text() << log();
  keys("F12");
  ASSERT_TRUE(wait_for("│ Print   │")) << text();
  keys("p");
  ASSERT_TRUE(wait_for("Edit Data Print Out.")) << text();
  keys("Return");
  // The message blinks: its letters come and go while the box stays.
  ASSERT_TRUE(wait_for("Now Printing.")) << text();
  ASSERT_TRUE(poll_until([&] {
    if (!pixels_->grab()) return false;
    // Row 15 of the box: its frame at column 27, the message from 38 blank.
    bool blank = pixels_->char_at(27, 15) != ' ';
    for (int c = 38; c < 38 + 13; ++c) blank = blank && pixels_->char_at(c, 15) == ' ';
    return blank;
  })) << text();
  ASSERT_TRUE(wait_for("Now Printing.")) << text();
  keys("Escape");
  ASSERT_TRUE(wait_for("Print Out Stopped. Hit any key.")) << text();
  keys("Return");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();
  EXPECT_TRUE(exit_by_menu()) << text();
}

// The sound the program made, as SDL's file sound device wrote it (16-bit
// samples): the number of tones, each ended by at least `gap` silent samples.
int tones_in(const std::string& raw, size_t gap) {
  int tones = 0;
  size_t silent = gap;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    const auto v = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
    if (v == 0) {
      ++silent;
      continue;
    }
    if (silent >= gap) ++tones;
    silent = 0;
  }
  return tones;
}

TEST_F(WindowTest, TwoBeepsAreHeardAsTwo) {
  const fs::path sound = f_.work / "sound.raw";
  ASSERT_TRUE(start_to_channels({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound.string()})) << text() << log();
  keys("F12");
  ASSERT_TRUE(wait_for("│ Exit    │")) << text();
  keys("n");  // File New warns with two beeps
  ASSERT_TRUE(wait_for("All data will be cleared.")) << text();
  // The gap between them is far longer than 200 samples at any rate.
  EXPECT_TRUE(poll_until([&] { return tones_in(read_file(sound), 200) == 2; }))
      << tones_in(read_file(sound), 200) << " tones in " << read_file(sound).size() << " bytes";
  keys("Escape");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();
  EXPECT_TRUE(exit_by_menu()) << text();
}

// A machine without a sound card: the beeps are not heard, and the sound
// library's complaints do not reach the program's error output.
TEST_F(WindowTest, NoSoundCardGivesNoNoiseOnStderr) {
  ASSERT_TRUE(start_to_channels({"SDL_AUDIODRIVER=alsa"})) << text() << log();
  keys("F12");
  ASSERT_TRUE(wait_for("│ Exit    │")) << text();
  keys("n");  // File New warns with two beeps
  ASSERT_TRUE(wait_for("All data will be cleared.")) << text();
  keys("Escape");
  ASSERT_TRUE(wait_for("Alt:Goto Menu")) << text();
  EXPECT_TRUE(exit_by_menu()) << text();
  EXPECT_EQ(log().find("ALSA"), std::string::npos) << log();
}

TEST(WindowWithoutDisplay, SaysSoOnOneLineAndExits2) {
  Fresh f;
  fs::create_directories(f.home / ".config/marlo");
  auto marlo = [&](const std::string& env, const std::string& args, int& status) {
    std::string err;
    run("cd " + quote(f.cwd.string()) + " && env -i HOME=" + quote(f.home.string()) +
            " PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 " + env + " " + quote(MARLO_BINARY) + args + " </dev/null",
        &status, &err);
    return err;
  };
  for (const std::string how : {"--window", "ini"}) {
    std::ofstream(f.home / ".config/marlo/marlo.ini") << (how == "ini" ? "window = yes\n" : "");
    int status = -1;
    const std::string err = marlo("", how == "ini" ? "" : " --window", status);
    EXPECT_EQ(status, 2) << how << ": " << err;
    EXPECT_EQ(err, "marlo: no display for --window: neither DISPLAY nor WAYLAND_DISPLAY is set\n") << how;
  }
  fs::remove(f.home / ".config/marlo/marlo.ini");

  // A display that is not there, and a font that is not there.
  int status = -1;
  std::string err = marlo("DISPLAY=:9876", " --window --font /nonexistent/vga.psf", status);
  EXPECT_EQ(status, 2) << err;
  EXPECT_EQ(err, "marlo: /nonexistent/vga.psf: cannot be read\n");
  BitmapFont font;
  if (load_font(default_font_path(), font, err)) {
    err = marlo("DISPLAY=:9876", " --window", status);
    EXPECT_EQ(status, 2) << err;
    EXPECT_EQ(err.rfind("marlo: no display for --window: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace marlo::e2e
