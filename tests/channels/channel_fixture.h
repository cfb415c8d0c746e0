#pragma once
// The channel screen of the real program on the headless back end, with
// drive A: a fresh directory holding MARLO\DATA so that File Save works.
#include <functional>
#include <string>

#include "app/app_fixture.h"
#include "channels/channel_ops.h"
#include "platform/host/temp_drive.h"
#include "radio/radio.h"

namespace marlo::test {

// A radio set as the Model menu leaves it.
struct Set {
  uint8_t type = MODEL_BASIC_32;
  uint8_t dual = 0;  // band_config
  uint8_t band[2] = {BAND_UHF, BAND_UHF};
  uint8_t range[2] = {0, 0};
  uint8_t scrambler[2] = {0, 0};
};

// The model fields of the set, the band defaults of both radios and the
// model code, as a confirmed Model menu gives them.
inline void apply_set(EditData& d, const Set& s) {
  d.model_type = s.type;
  d.head_config = 0;
  d.band_config = s.dual;
  d.config_code = static_cast<uint8_t>(s.dual * 2);
  for (int r = 0; r < 2; ++r) {
    d.radio_band[r] = s.band[r];
    d.band_range[r] = s.range[r];
    d.scrambler_fitted[r] = s.scrambler[r];
    apply_band_defaults(s.band[r], r, d);
  }
  build_model_code(d);
  follow_radio_bands(d);  // as the Model menu leaves the empty channels
}

class ChannelTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    data = drives.mkdirs("A/MARLO/DATA");
  }

  // Starts the program and passes the title screen: the channel screen.
  void open() {
    start();
    h.enter();
  }
  // Changes the edit data while the menu bar is open, then comes back to the
  // channel screen, which is drawn anew from it.
  void with_data(const std::function<void(EditData&)>& change) {
    h.alt_tap();
    change(edit);
    h.alt_tap();
  }
  void open_with(const Set& s, const std::function<void(EditData&)>& change = {}) {
    open();
    with_data([&](EditData& d) {
      apply_set(d, s);
      if (change) change(d);
    });
  }
  // File, Save, Ok; back on the channel screen. The file's bytes.
  std::string save() {
    h.alt_tap();
    h.type("s");
    h.type("o");
    h.alt_tap();
    return get_file(data + "/" + field_text(edit.file_name));
  }
  // The 16-bit little-endian word at byte at of a file.
  static int word_at(const std::string& f, size_t at) {
    if (f.size() < at + 2) return -1;
    return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8;
  }
  // Byte offset of channel ch's record and of a word in it.
  static size_t record(int ch, int word = 0) { return 192 + 10 * static_cast<size_t>(ch) + 2 * static_cast<size_t>(word); }

  bool screen_has(const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (h.text(r).find(text) != std::string::npos) return true;
    return false;
  }

  TempDrives drives;
  std::string data;
};

}  // namespace marlo::test
