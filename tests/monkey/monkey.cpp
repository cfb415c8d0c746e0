// The monkey: random keys of every class driven through the program (monkey.h).
#include "monkey/monkey.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "app/app.h"
#include "app/program.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/screen/headless.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "monkey/fake_radio.h"

namespace marlo::monkey {

namespace {

namespace fs = std::filesystem;

// Texts a user types into fields: frequencies, tones, names, paths.
const char* const texts[] = {"146.520", "450.0125", "0", "999", "D023N", "D754I", "67.0", "250.3", "MARLO",
                             "TEST1",   "A:\\",     "A:\\MARLO\\DATA", "C:\\", "B:\\", "..", "12",  "160", " "};

// Characters of every key class: letters, digits, the signs, operators,
// symbols, path separators and the rest.
const char keyboard[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.#'-()*+,/=_!$%&^{}~@:\\;<>?[]\"`| ";

// The choice of keys never looks at the screen, so a seed gives the same stream whatever the
// program does. A text begun before an Exit goes on into the program started next.
class Monkey {
 public:
  Monkey(uint32_t seed, Headless& h) : rng_(seed), h_(h) {}

  // One random input; returns a name for the failure message.
  std::string step() {
    // Text goes one key at a time, so that what each key did is checked.
    if (!pending_.empty()) {
      const char c = pending_.front();
      pending_.erase(0, 1);
      h_.type(std::string(1, c));
      return std::string("key '") + c + "' of a text";
    }
    // The limits add up: 0 to 7 is Esc, 8 to 15 Enter, 16 to 21 Alt, and so on. What is left from
    // 58 to 99 is a single character, 42 keys in 100.
    const int pick = static_cast<int>(rng_() % 100);
    if (pick < 8) { h_.esc(); return "Esc"; }
    if (pick < 16) { h_.enter(); return "Enter"; }
    if (pick < 22) { h_.alt_tap(); return "Alt"; }
    if (pick < 24) { h_.ctrl_down(); h_.ctrl_up(); return "Ctrl"; }
    if (pick < 25) { h_.shift_tap(); return "Shift"; }
    if (pick < 31) {
      const int n = 1 + static_cast<int>(rng_() % 10);
      switch (rng_() % 3) {
        case 0: h_.fkey(n); return "F" + std::to_string(n);
        case 1: h_.shift_fkey(n); return "Shift+F" + std::to_string(n);
        default: h_.ctrl_fkey(n); return "Ctrl+F" + std::to_string(n);
      }
    }
    if (pick < 47) {
      switch (rng_() % 10) {
        case 0: h_.up(); return "Up";
        case 1: h_.down(); return "Down";
        case 2: h_.left(); return "Left";
        case 3: h_.right(); return "Right";
        case 4: h_.home(); return "Home";
        case 5: h_.end(); return "End";
        case 6: h_.pgup(); return "PgUp";
        case 7: h_.pgdn(); return "PgDn";
        case 8: h_.ins(); return "Ins";
        default: h_.del(); return "Del";
      }
    }
    if (pick < 50) {
      const char c = "ynhlabcdq1x"[rng_() % 11];
      h_.alt_letter(c);
      return std::string("Alt+") + c;
    }
    if (pick < 53) {
      // The scan code and the character of the key, as a PC keyboard gives them.
      h_.key(0x0E, 0x08);
      return "Backspace";
    }
    if (pick < 54) {
      h_.key(0x0F, 0x09);
      return "Tab";
    }
    if (pick < 58) {
      const std::string t = texts[rng_() % std::size(texts)];
      // The rest waits in pending_, and the following steps type it without drawing a number. A
      // text of one character leaves nothing pending.
      h_.type(t.substr(0, 1));
      pending_ = t.substr(1);
      return "first key of the text \"" + t + "\"";
    }
    // The size less one keeps the closing zero of the string out of the draw.
    const char c = keyboard[rng_() % (sizeof keyboard - 1)];
    h_.type(std::string(1, c));
    return std::string("key '") + c + "'";
  }

 private:
  std::mt19937 rng_;
  Headless& h_;
  std::string pending_;  // the rest of a text being typed
};

// The channel screen waiting for a key with no window over it.
bool main_screen(Headless& h) {
  if (h.text(24).find("Alt:Goto Menu") == std::string::npos || h.ch_at(0, 0) == 0xB3) return false;
  // 0xC9 and 0xDA are the upper left corners of a double and a single frame in code page 437. One
  // of them inside the border means that a window lies over the screen.
  for (int r = 2; r < 24; ++r)
    for (int c = 1; c < 79; ++c)
      if (h.ch_at(c, r) == 0xC9 || h.ch_at(c, r) == 0xDA) return false;
  return true;
}

int open_slots() {
  int n = 0;
  for (int s = 0; s < slot_count; ++s) n += slot_open(s) ? 1 : 0;
  return n;
}

// The whole picture: 25 rows of 80 cells, the cursor on the screen.
std::string check_picture(Headless& h) {
  for (int r = 0; r < screen_rows; ++r)
    if (h.text(r).size() != static_cast<size_t>(screen_cols)) return "row " + std::to_string(r) + " is not 80 cells";
  if (h.cursor_col() < 0 || h.cursor_col() >= screen_cols || h.cursor_row() < 0 || h.cursor_row() >= screen_rows)
    return "cursor off the screen";
  return {};
}

// Every data file is the model's whole image under the model's extension,
// and no temporary file is left.
std::string check_files(const fs::path& root, uint64_t& count) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name.find(".tmp") != std::string::npos) return "temporary file left: " + e.path().string();
    const std::string ext = e.path().extension().string();
    // This must come before the test of the extension, which would pass over .bk as too short and
    // leave the size unchecked.
    if (name == "port.bk") {
      if (e.file_size() != 80) return "port.bk is not 80 bytes";
      continue;
    }
    // The length of 4 counts the dot. Other files, such as MARLO.HLP and printer.txt, are skipped
    // and not counted.
    if (ext.size() != 4 || (ext[1] != 'B' && ext[1] != 'A' && ext[1] != 'F')) continue;
    ++count;
    std::ifstream f(e.path(), std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    MemImage img{};
    // A file longer than an image is cut here to fit img, and a short one leaves zeros behind it;
    // the size test below uses the full length of the file.
    std::copy(data.begin(), data.begin() + static_cast<long>(std::min<size_t>(data.size(), image_size)), img.begin());
    const int type = image_model_type(img);
    // The type has to be known as valid before it is used to look up a size and an extension.
    if (type >= model_type_count) return name + ": no model";
    if (data.size() != static_cast<size_t>(image_used_size(type)))
      return name + ": " + std::to_string(data.size()) + " bytes, the model has " + std::to_string(image_used_size(type));
    // The extension depends on the band as well as the model, and the band is had by decoding the
    // image.
    EditData d;
    load_radio_defaults(d);
    decode_image(img, d);
    if (ext != model_extension(type, d.radio_band[0])) return name + ": not the extension of its model";
  }
  return {};
}

// The text must stand within one row; one broken over two rows is not found.
bool on_screen(Headless& h, const std::string& text) {
  for (int r = 0; r < screen_rows; ++r)
    if (h.text(r).find(text) != std::string::npos) return true;
  return false;
}

// A transfer that ended: the program says it finished exactly when the radio
// carried the whole of it; a finished read holds the radio's image, a
// finished write left the program's image in the radio, and anything else
// left the program's set and image as they were.
std::string check_transfer(Headless& h, const FakeRadio::Session& s) {
  const bool read_done = on_screen(h, "Done Reading The Radio Data.");
  const bool write_done = on_screen(h, "Done Writing The PC Data.");
  // Only the blocks that were carried are compared; what lies behind them in either image is no
  // part of the transfer.
  const size_t bytes = static_cast<size_t>(s.blocks) * 128;
  if (s.complete && s.read) {
    if (!read_done) return "the radio sent its whole image, the program does not say the read is done";
    if (!std::equal(s.memory.begin(), s.memory.begin() + static_cast<long>(bytes), mem_image.begin()))
      return "the image read is not the radio's";
    return {};
  }
  if (s.complete && s.write) {
    if (!write_done) return "the radio took the whole image, the program does not say the write is done";
    // Guards against a write that ends early with a last header: 4 blocks make 512 bytes, which is
    // too few for a model of 2048.
    if (bytes != static_cast<size_t>(image_used_size(edit.model_type)))
      return "the radio took " + std::to_string(s.blocks) + " blocks of a model of " +
             std::to_string(image_used_size(edit.model_type)) + " bytes";
    if (!std::equal(s.memory.begin(), s.memory.begin() + static_cast<long>(bytes), mem_image.begin()))
      return "the radio holds another image than the program wrote";
    return {};
  }
  // This covers every session that is not complete, also those where no device was found or no
  // request was sent.
  if (read_done || write_done) return "the transfer broke off, the program says it is done";
  if (!(mem_image == s.program_image) || !(edit == s.program_edit))
    return "a transfer that broke off changed the program's data";
  return {};
}

}  // namespace

// Working directory, config, SHELL and the line hook are shared by the whole process, so runs must
// not overlap. The directory, SHELL and the hook are put back at the end; the config keeps this
// run's values.
Result run(uint32_t seed, uint64_t keys) {
  Result res;
  char tmpl[] = "/tmp/marlo-monkey-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    res.failure = "no temporary directory";
    return res;
  }
  const fs::path dir = tmpl;
  const fs::path old_cwd = fs::current_path();
  fs::current_path(dir);
  fs::create_directories(dir / "A" / "MARLO" / "DATA");
  fs::create_directories(dir / "C");
  // The help file as the first start installs it, so that F1 opens the viewer.
  std::error_code copy_ec;
  // With an error code given, a failed copy does not throw, and the run goes on without the help
  // file.
  fs::copy_file(fs::path(MARLO_SOURCE_DIR) / "data" / "MARLO.HLP", dir / "A" / "MARLO" / "MARLO.HLP", copy_ec);
  config() = Config{};
  config().drives = {{'A', (dir / "A").string()}, {'C', (dir / "C").string()}};
  config().printer = (dir / "printer.txt").string();
  // Both ports lead to the fake radio (the devices are never opened).
  config().com1 = (dir / "no-com1").string();
  config().com2 = (dir / "no-com2").string();
  config().backup_dir = (dir / "backup").string();
  drives_set(config().drives);
  const char* old_shell = std::getenv("SHELL");
  // A copy, because setenv may make the pointer from getenv invalid. After that old_shell only
  // tells whether the variable was set.
  std::string saved_shell = old_shell ? old_shell : "";
  // A shell started through SHELL ends at once instead of waiting for input.
  setenv("SHELL", "/bin/true", 1);

  {
    Headless h;
    Monkey m(seed, h);
    // The radio draws from a stream of its own, so a change in its faults does not shift the
    // monkey's keys. It is declared after h because it uses h's clock, and so is destroyed first.
    FakeRadio radio(seed ^ 0x5eed7ad1u, h.clock);
    program_line_hook = [&radio](SerialLine& line) {
      line.open_port = [&radio](const std::string&, std::string* e) { return radio.open(e); };
    };
    auto start = [&] {
      console_reset();
      screen_reset();
      h.run([] { app_main({}); });
    };
    start();
    // Kept across restarts: a main screen after an Exit must have as many slots open as the very
    // first one.
    int base_slots = -1;  // slots open on the main screen, first seen
    for (; res.keys < keys && res.failure.empty(); ++res.keys) {
      const std::string what = m.step();
      // The message counts keys from 0. Checks after the first failure still run for the same key,
      // and the last one that fails is the one reported.
      auto fail = [&](const std::string& why) {
        res.failure = "key " + std::to_string(res.keys) + " (" + what + "): " + why + "\nthe screen:\n";
        for (int r = 0; r < screen_rows; ++r) res.failure += h.text(r) + "\n";
      };
      if (h.finished()) {
        // Tested before the picture and the slots, since those checks are meant for a running
        // program.
        if (exit_requested != 1) {
          fail("the program ended without a confirmed Exit");
          break;
        }
        ++res.exits;
        if (open_slots() != 0) {
          fail("slots left open after Exit");
          break;
        }
        start();
        continue;
      }
      if (std::string p = check_picture(h); !p.empty()) fail(p);
      // Taking the sessions empties the radio's list, so each one is checked once.
      const std::vector<FakeRadio::Session> ended = radio.take_ended();
      res.transfers += ended.size();
      if (ended.size() > 1) fail(std::to_string(ended.size()) + " transfers on one key");
      for (const auto& s : ended)
        if (std::string t = check_transfer(h, s); !t.empty()) fail(t);
      const int open = open_slots();
      // Away from the main screen the right number is not known, so this limit catches slots that
      // pile up between two visits to it.
      if (open > 40) fail(std::to_string(open) + " slots open");
      for (int r = 0; r < screen_rows; ++r)
        if (h.text(r).find("Screen Error") != std::string::npos) fail("the program reports a slot left open");
      if (main_screen(h)) {
        if (base_slots < 0) base_slots = open;
        else if (open != base_slots)
          fail("the main screen has " + std::to_string(open) + " slots open, first " + std::to_string(base_slots));
      }
    }
    h.stop();
    // The hook holds a reference to radio, so it must be gone before the block ends.
    program_line_hook = nullptr;
    res.reads = radio.reads;
    res.writes = radio.writes;
  }
  console_reset();
  screen_reset();
  // The files are looked at only when the keys went well, so res.files stays 0 after a failure. It
  // has to happen before the directory is removed.
  if (res.failure.empty()) res.failure = check_files(dir, res.files);
  if (!res.failure.empty()) res.failure = "seed " + std::to_string(seed) + ": " + res.failure;

  if (old_shell) setenv("SHELL", saved_shell.c_str(), 1);
  else unsetenv("SHELL");
  // The process leaves the directory before it is deleted.
  fs::current_path(old_cwd);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return res;
}

}  // namespace marlo::monkey
