#pragma once
// A headless screen with known colours and a key script reader for the
// scenario tests of the field editor and the boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/screen/headless.h"
#include "screen/screen.h"

namespace marlo::test {

// Colours chosen so that every role differs: back blue, input cyan, select
// green, border light grey, menu magenta, messages red, windows brown.
inline void use_test_colors() {
  const uint8_t c[7] = {1, 3, 2, 7, 5, 4, 6};
  set_setup_colors(c);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_reset();
    screen_reset();
    use_test_colors();
    key_mods_on = 1;
  }
  void TearDown() override {
    h.stop();
    for (int s = 0; s < slot_count; ++s) EXPECT_FALSE(slot_open(s)) << "slot " << s << " left open";
  }

  void set_input(std::string_view text) {
    std::memset(input_buf, 0, input_size);
    std::memcpy(input_buf, text.data(), std::min<size_t>(text.size(), input_size));
  }
  std::string input() { return std::string(input_buf, static_cast<size_t>(input_length())); }

  // Sends a key script: characters are typed as they stand ("\r" Enter,
  // "\b" Backspace, "\x1b" Esc); tokens in angle brackets name other keys:
  // <L> <R> <U> <D> <Ins> <Del> <Alt> <F1>..<F10> <CF1> <CF10>.
  void keys(std::string_view script) {
    size_t i = 0;
    while (i < script.size()) {
      if (script[i] == '<') {
        const size_t close = script.find('>', i);
        if (close != std::string_view::npos && close > i + 1) {
          named_key(script.substr(i + 1, close - i - 1));
          i = close + 1;
          continue;
        }
      }
      h.type(script.substr(i, 1));
      ++i;
    }
  }

  void named_key(std::string_view k) {
    if (k == "L") return h.left();
    if (k == "R") return h.right();
    if (k == "U") return h.up();
    if (k == "D") return h.down();
    if (k == "Ins") return h.ins();
    if (k == "Del") return h.del();
    if (k == "Alt") return h.alt_tap();
    if (k.substr(0, 2) == "CF") return h.ctrl_fkey(std::stoi(std::string(k.substr(2))));
    if (k.substr(0, 1) == "F") return h.fkey(std::stoi(std::string(k.substr(1))));
    ADD_FAILURE() << "unknown key <" << k << ">";
  }

  Headless h;
};

}  // namespace marlo::test
