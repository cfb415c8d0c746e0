#pragma once
// Printing and help on the headless back end: drive A: is a fresh temporary
// directory, the printer is a file beside it, the clock reads a fixed date,
// the critical-error hook is the program's own, the colours all differ.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/crit.h"
#include "platform/host/temp_drive.h"
#include "files/setup.h"
#include "platform/process/config.h"
#include "platform/process/date_time.h"
#include "platform/screen/headless.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/ui_fixture.h"
#include "ui/window.h"

namespace marlo::test {

// 14 March 2026, 9:05 in the morning.
inline constexpr LocalTime fixed_time{2026, 3, 14, 9, 5};

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_reset();
    screen_reset();
    use_test_colors();
    key_mods_on = 1;  // past the title screen: Alt alone is a key
    load_initial_defaults();
    crit_hook_install();
    dos_error = 0;
    config() = Config{};
    printer_file = t.root + "/REPORT.TXT";
    config().printer = printer_file;
    set_fixed_local_time(fixed_time);
  }
  void TearDown() override {
    h.stop();
    help_hook = nullptr;
    crit_hook_remove();
    dos_error = 0;
    config() = Config{};
    set_fixed_local_time(std::nullopt);
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << "slot " << s << " left open";
    console_reset();
    screen_reset();
  }

  // What the printer file holds.
  std::string printed() { return get_file(printer_file); }
  // A printer command: a shell script in the temporary tree.
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = t.root + "/" + name;
    put_file(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return "|" + path;
  }

  TempDrives t;
  Headless h;
  std::string printer_file;
};

}  // namespace marlo::test
