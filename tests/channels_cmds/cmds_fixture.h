#pragma once
// The channel commands, the tone list and the channel dialogs on the
// headless back end, over a fresh edit data record.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/ui_fixture.h"
#include "ui/window.h"

namespace marlo::test {

class CmdsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    load_radio_defaults();
    help_topic_seen = -1;
    help_leaves_with = KEY_ALT;
    help_hook = [](int topic) {
      help_topic_seen = topic;
      key_code = help_leaves_with;
    };
  }
  void TearDown() override {
    UiTest::TearDown();
    help_hook = nullptr;
  }

  // A key script as UiTest::keys, with <PgUp> <PgDn> <Home> <End> and
  // <SF1>..<SF10> (Shift with a function key) besides.
  void press(std::string_view script) {
    size_t i = 0;
    while (i < script.size()) {
      const size_t close = script[i] == '<' ? script.find('>', i) : std::string_view::npos;
      if (close == std::string_view::npos) {
        h.type(script.substr(i, 1));
        ++i;
        continue;
      }
      const std::string_view k = script.substr(i + 1, close - i - 1);
      if (k == "PgUp") h.pgup();
      else if (k == "PgDn") h.pgdn();
      else if (k == "Home") h.home();
      else if (k == "End") h.end();
      else if (k.substr(0, 2) == "SF") h.shift_fkey(std::stoi(std::string(k.substr(2))));
      else named_key(k);
      i = close + 1;
    }
  }

  // Gives channel ch a receive word (and, unless none, a transmit word) as
  // a store would leave it.
  static void program(int ch, uint16_t rx = 0x7A12, uint16_t tx = 0x8FC0) {
    Channel& c = edit.channel[static_cast<size_t>(ch)];
    c.rx_word = rx;
    c.tx_word = tx;
    c.scan_del = 0;
  }

  // Runs f on the program thread over a screen with a row of dots on `row`,
  // something for a window to cover and put back.
  template <class F>
  void start_over(int row, F f) {
    h.run([=] {
      save_scr(0);
      color_dsp(0, 0, row, attr_back, std::string(80, '.'));
      load_scr(0);
      f();
    });
  }

  bool screen_has(std::string_view text) {
    for (int r = 0; r < 25; ++r)
      if (h.text(r).find(text) != std::string::npos) return true;
    return false;
  }

  static inline int help_topic_seen = -1;
  static inline int16_t help_leaves_with = KEY_ALT;
};

}  // namespace marlo::test
