// Any 0..4096 bytes loaded as a data file, under any extension: the load
// never fails on the content, the set it gives saves to an image that loads
// back to the same set, and every text the screens make of it fits its
// field.
#include <fstream>
#include <string>

#include "files/data_files.h"
#include "files/setup.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"
#include "platform/host/drives.h"
#include "radio/radio.h"

using namespace marlo;

namespace {

// The extensions of every model and band, and a few a customer may use.
const char* const extensions[] = {".B34", ".B33", ".B32", ".B94", ".B93", ".B92", ".A34", ".A33",
                                  ".A32", ".A94", ".A93", ".A92", ".F34", ".F33", ".F32", ".F14",
                                  ".F13", ".F12", ".TXT", ".BIN", "",     ".b34", ".F1",  ".DAT"};

void expect_texts_fit(const EditData& d) {
  const int count = channel_count(d.model_type);
  FUZZ_CHECK(count == 32 || count == 99 || count == 160);
  for (int ch = 0; ch < count; ++ch) {
    for (FreqSide side : {FreqSide::receive, FreqSide::transmit}) {
      std::string f = freq_text(ch, side, d);
      FUZZ_CHECK(f.size() <= 10);
    }
    for (ToneSide side : {ToneSide::decode, ToneSide::encode}) {
      std::string t = tone_text(d.channel[ch], side);
      FUZZ_CHECK(t.size() <= 5);
    }
  }
  for (int r = 0; r < radio_max; ++r) {
    std::string b = band_text(d.radio_band[r], d.band_range[r]);
    FUZZ_CHECK(b.size() <= 21);
  }
  FUZZ_CHECK(std::string(model_name_text(d.model_type)).size() == 14);
  FUZZ_CHECK(field_text(d.model_code).size() < d.model_code.size());
}

}  // namespace

FUZZ_TARGET(image) {
  fuzz::Input in(data, size);
  const std::string name = std::string("FUZZ") + extensions[in.byte() % std::size(extensions)];
  const std::string content = in.bytes(image_size);
  static const bool ready = [] {
    drives_set({{'A', fuzz::scratch_dir()}});
    return true;
  }();
  (void)ready;
  {
    std::ofstream f(fuzz::scratch_dir() + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  load_initial_defaults();
  set_path(data_path, "A:\\");
  const EditData before = edit;

  FUZZ_CHECK(read_data_file(name) == FILE_OK);
  const EditData loaded = edit;
  FUZZ_CHECK(field_text(loaded.file_name) == name);
  expect_texts_fit(loaded);

  // Saved as the file would be: the model's bytes of the image.
  MemImage saved;
  encode_image(loaded, saved);
  const int used = image_used_size(loaded.model_type);
  FUZZ_CHECK(used >= 512 && used <= image_size && used % 128 == 0);
  MemImage reread{};
  for (int i = 0; i < used; ++i) reread[i] = saved[i];

  // Loaded again into the same set as before the first load.
  EditData again = before;
  reset_settings(again);
  reset_channels(again);
  decode_image(reread, again);
  again.file_name = loaded.file_name;  // the load names the set after its file
  if (loaded.band_config == 0) {
    // A Single Band image stores no step code for radio 2 (0xFF in its
    // place), so what hangs on it is not kept.
    FUZZ_CHECK(again.step_code[1] == 0xFF);
    again.step_code[1] = loaded.step_code[1];
    again.steps_per_mhz[1] = loaded.steps_per_mhz[1];
    again.if_mhz[1] = loaded.if_mhz[1];
  }
  FUZZ_CHECK(again == loaded);

  // And that image is a fixed point: saving the reloaded set gives it again.
  MemImage resaved;
  encode_image(again, resaved);
  for (int i = 0; i < used; ++i) FUZZ_CHECK(resaved[i] == saved[i]);
  return 0;
}
