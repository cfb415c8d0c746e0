#pragma once
// Files and setup dialogs on the headless back end, over real directories:
// drive A: is a fresh temporary directory with MARLO\DATA, the data path is
// "A:\MARLO\DATA", the critical-error hook is the program's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/crit.h"
#include "platform/host/temp_drive.h"
#include "files/setup.h"
#include "platform/screen/headless.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace marlo {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_reset();
    screen_reset();
    key_mods_on = 1;  // past the title screen: Alt alone is a key
    load_initial_defaults();
    crit_hook_install();
    dos_error = 0;
    data = t.mkdirs("A/MARLO/DATA");
  }
  void TearDown() override {
    h.stop();
    help_hook = nullptr;
    crit_hook_remove();
    dos_error = 0;
    console_reset();
    screen_reset();
  }

  // A help viewer that is left with Esc: records the topic it was opened on
  // (-1 until then) in help_topic_shown.
  static inline int help_topic_shown = -1;
  static void help_left_with_esc() {
    help_topic_shown = -1;
    help_hook = [](int t) {
      help_topic_shown = t;
      key_code = KEY_ESC;
    };
  }

  // Types a path over the field's text and removes what is left of the old
  // text after it, then Enter.
  void enter_path(const std::string& path) {
    h.type(path);
    for (int i = 0; i < path_size; ++i) h.del();
    h.enter();
  }

  bool screen_has(const std::string& text) {
    for (int r = 0; r < screen_rows; ++r)
      if (h.text(r).find(text) != std::string::npos) return true;
    return false;
  }

  // The first n bytes of the memory image the edit data encodes to now.
  static std::string encoded(int n) {
    encode_image();
    return std::string(reinterpret_cast<const char*>(mem_image.data()), static_cast<size_t>(n));
  }

  test::TempDrives t;
  Headless h;
  std::string data;
};

}  // namespace marlo
