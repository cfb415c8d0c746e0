// The browser tests' reference: the same program on the headless back end,
// driven by the same keys, printing the pictures it shows and the files it
// keeps, for the tests to hold the page's canvas and downloads against.
//   web_reference HOME STEP...
//   web_reference --radio OUT
// HOME is the home folder (its drive A: is HOME/.local/share/marlo/A); each
// step is a key (enter esc alt ctrl_down ctrl_up up down left right home end
// pgup pgdn del ins f1..f10 type:TEXT letter:C for Alt with C), or "snap",
// which prints the picture as one line: "snap" then the 4000 bytes of the
// screen in hex, the cursor's column and row, and 0 hidden, 1 normal,
// 2 block. --radio writes the memory of a Full 160ch radio holding a set
// the program could have written (a few channels, the rest as the encoder
// leaves it), for the radio simulator.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "platform/host/drives.h"
#include "platform/process/options.h"
#include "platform/screen/headless.h"
#include "radio/radio.h"
#include "screen/screen.h"

using namespace marlo;

namespace {

void snap(Headless& h) {
  std::string line = "snap ";
  char hex[3];
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      std::snprintf(hex, sizeof hex, "%02x", h.ch_at(c, r));
      line += hex;
      std::snprintf(hex, sizeof hex, "%02x", h.attr_at(c, r));
      line += hex;
    }
  const CursorShape s = h.cursor_shape();
  const int kind = !h.cursor_visible() ? 0 : s.end - s.start >= 3 ? 2 : 1;
  std::printf("%s %d %d %d\n", line.c_str(), h.cursor_col(), h.cursor_row(), kind);
  std::fflush(stdout);
}

bool step(Headless& h, const std::string& s) {
  if (s == "snap") snap(h);
  else if (s == "enter") h.enter();
  else if (s == "esc") h.esc();
  else if (s == "alt") h.alt_tap();
  else if (s == "ctrl_down") h.ctrl_down();
  else if (s == "ctrl_up") h.ctrl_up();
  else if (s == "up") h.up();
  else if (s == "down") h.down();
  else if (s == "left") h.left();
  else if (s == "right") h.right();
  else if (s == "home") h.home();
  else if (s == "end") h.end();
  else if (s == "pgup") h.pgup();
  else if (s == "pgdn") h.pgdn();
  else if (s == "del") h.del();
  else if (s == "ins") h.ins();
  else if (s.size() >= 2 && s[0] == 'f' && std::atoi(s.c_str() + 1) >= 1) h.fkey(std::atoi(s.c_str() + 1));
  else if (s.rfind("type:", 0) == 0) h.type(s.substr(5));
  else if (s.rfind("letter:", 0) == 0 && s.size() == 8) h.alt_letter(s[7]);
  else return false;
  return true;
}

int radio_image(const char* out) {
  EditData set;
  load_radio_defaults(set);
  ModelChoice choice = current_model_choice(set);
  choice.model_type = MODEL_FULL_160;
  apply_model_choice(choice, set);
  for (int ch : {0, 1, 17, 40, 159}) {
    freq_to_word(ch, FreqSide::receive, 451.0 + ch * 0.0125, set);
    set.channel[ch].scan_del = 0;
  }
  freq_to_word(0, FreqSide::transmit, 456.0, set);
  update_channel_bookkeeping(set);
  MemImage img{};
  encode_image(set, img);
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(img.data(), 1, img.size(), f) == img.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--radio") return radio_image(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: web_reference HOME STEP...\n");
    return 2;
  }
  ::setenv("HOME", argv[1], 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  if (::chdir(argv[1]) != 0) return 2;
  console_reset();
  screen_reset();
  Config& cfg = config();
  cfg = Config{};
  set_host_defaults(cfg);
  drives_set(cfg.drives);
  drives_first_start("");
  Headless h;
  h.run([] { app_main({}); });
  for (int i = 2; i < argc; ++i)
    if (!step(h, argv[i])) {
      std::fprintf(stderr, "web_reference: unknown step %s\n", argv[i]);
      return 2;
    }
  h.stop();
  return 0;
}
