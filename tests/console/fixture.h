#pragma once
// A headless terminal with the console and the screen library back at their
// start values.
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/screen/headless.h"
#include "screen/screen.h"

namespace marlo {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_reset();
    screen_reset();
  }
  void TearDown() override {
    h.stop();
    console_reset();
    screen_reset();
  }

  // Fills the visible screen with one character and attribute, and shows it.
  static void fill_screen(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < video_bytes; i += 2) {
      video_mem[i] = ch;
      video_mem[i + 1] = attr;
    }
    screen_present();
  }

  Headless h;
};

}  // namespace marlo
