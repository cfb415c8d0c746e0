// Committing a typed or picked SX tone or NSX code to the current channel.
#include "channels/channel_ops.h"
#include "console/console.h"
#include "screen/screen.h"
#include "ui/msg.h"
#include "ui/tone_list.h"

namespace marlo {

namespace {

constexpr int keep_slot = 5;   // the channel screen under the list window
constexpr int list_slot = 10;
constexpr int channel_help = 2;

// Two beeps, an error line, and the cursor stays on the cell.
int refuse(void (*line)(), int result) {
  beep(2);
  line();
  key_code = KEY_ALT;
  return result;
}

}  // namespace

int store_tone(ToneSide side) {
  Channel& c = edit.channel[edit.current_channel % channel_max];
  uint16_t& word = side == ToneSide::decode ? c.tone_decode : c.tone_encode;

  if ((key_code == KEY_SPACE || key_code == KEY_S_F2) && c.programmed()) {
    save_scr(keep_slot);
    const int picked = tone_list(list_slot, channel_help, side == ToneSide::decode ? 0 : 1);
    // The channel screen comes back however the list was left, so that no
    // part of the window stays behind the redrawn row.
    load_scr(keep_slot);
    if (picked < 0) return 1;
  }

  const ToneEntry e = read_tone_text(std::string_view(input_buf, static_cast<size_t>(input_length())));
  if (e.result == TONE_EMPTY) {
    if (word != word_none) {
      beep(1);
      word = word_none;
    }
    return 1;
  }
  if (!c.programmed()) return refuse([] { line_error_freq(0); }, -1);
  if (side == ToneSide::encode && c.tx_word == word_none) return refuse(line_error_tx_first, -1);
  if (e.result == TONE_INVALID) return refuse([] { line_error_freq(1); }, -2);
  if (e.result == TONE_CLAMPED) beep(2);
  word = e.word;
  return 1;
}

}  // namespace marlo
