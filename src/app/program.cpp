// The Program menu: read, write and the memory map (program.h).
#include "app/program.h"

#include <array>
#include <cstring>
#include <string>

#include "console/console.h"
#include "files/setup.h"
#include "link/protocol.h"
#include "link/transfer_backup.h"
#include "memmap/memmap.h"
#include "platform/process/config.h"
#include "radio/radio.h"
#include "screen/screen.h"
#include "ui/help_line.h"
#include "ui/kept_screen.h"
#include "ui/msg.h"
#include "ui/window.h"

namespace marlo {

std::function<void(SerialLine&)> program_line_hook;

namespace {

constexpr int slot_start = 30;     // the picture when the command began
constexpr int slot_confirm = 32;   // "Read Data From The Radio." / "Write Data To The Radio."
constexpr int slot_progress = 96;  // the progress window
constexpr int slot_box = 97;       // the boxes over the progress window

constexpr int dir_read = 0, dir_write = 1;

Box confirm_box(int direction) {
  return direction == dir_read
             ? make_box(20, 8, 40, 7, attr_window, {{10, 27, "Read Data From The Radio."}}, ok_cancel(12, 30), 0,
                        help_text_select)
             : make_box(20, 8, 40, 7, attr_window, {{10, 28, "Write Data To The Radio."}}, ok_cancel(12, 30), 0,
                        help_text_select);
}

bool confirmed(int direction) {
  return choice_box(slot_confirm, confirm_box(direction), 1, help_topic_program) == 1;
}

void setup_line(SerialLine& line) {
  serial_setup(line, config(), com_port);
  if (program_line_hook) program_line_hook(line);
}

void send_nak(SerialLine& line) {
  const uint8_t nak = link_nak;
  serial_send(line, &nak, 1);
}

// The progress window, empty, over the picture the command began on.
void open_progress(KeptScreen& kept, int direction) {
  kept.back();
  save_scr(slot_progress);
  progress_open(slot_progress, direction);
  load_scr(slot_progress);
}

void show_progress(int done, int total) {
  progress_update(static_cast<uint32_t>(total) * link_block_size, static_cast<uint32_t>(done) * link_block_size);
}

// "Check Connection." or "Model Type Mismatch." with Retry and Cancel,
// starting on Cancel. True for Retry.
bool retry_asked(int result) {
  Box b = msg_link_error_box(result == link_mismatch ? link_mismatch : link_no_port);
  b.beeps = 2;
  return choice_box(slot_box, b, 0, help_topic_program) == 1;
}

// "Model Type Mismatch. Over Write OK ?" or "Data Empty. Write OK ?",
// starting on Cancel. True for Ok.
bool overwrite_asked(int result) {
  Box b = msg_write_warning_box(result);
  b.beeps = 2;
  return choice_box(slot_box, b, 0, help_topic_program) == 1;
}

// "Done Reading The Radio Data." or "  Done Writing The PC Data." until a
// key, then back to the main screen.
void transfer_done(int direction) {
  save_scr(slot_box);
  msg_transfer_done(slot_box, direction);
  load_scr(slot_box);
  wait_key();
  key_code = KEY_ESC;
}

// The image a read brought, made the set in memory: the band defaults, the
// settings and the channels reset, the image cleared and filled from the
// transfer buffer, then decoded. Built aside and put in place whole.
void take_read_image(const std::array<uint8_t, link_read_buf_size>& buf) {
  EditData data = edit;
  reset_band_defaults(data);
  reset_settings(data);
  reset_channels(data);
  MemImage image{};
  std::memcpy(image.data(), buf.data(), image.size());
  decode_image(image, data);
  edit = data;
  mem_image = image;
  mark_edit_kept();  // the radio holds it
}

// 1, 2 or 3 (both) for a Priority set to Fixed without its channel; 0 when
// both are in order.
int unset_fixed_priority() {
  int which = 0;
  for (int p = 0; p < 2; ++p)
    if (edit.priority_mode[p] == 1 && edit.priority_channel[p] == ref_none) which |= 1 << p;
  return which;
}

}  // namespace

void read_from_radio(int) {
  KeptScreen kept(slot_start);
  if (!confirmed(dir_read)) return;
  SerialLine line;
  setup_line(line);
  std::array<uint8_t, link_read_buf_size> buf{};
  int blocks = 0;
  for (;;) {
    open_progress(kept, dir_read);
    int r = radio_identify(line, link_mode_read, nullptr, false, &blocks);
    if (r == link_no_answer || r == link_mismatch) send_nak(line);
    if (r == link_ok) r = radio_read_blocks(line, blocks, buf, show_progress);
    if (r == link_ok) break;
    serial_close(line);
    if (!retry_asked(r)) return;
  }
  keep_transfer_backup(line, config().backup_dir, "read", buf.data(), blocks * link_block_size);
  serial_close(line);
  take_read_image(buf);
  transfer_done(dir_read);
}

void write_to_radio(int) {
  encode_image();
  if (home_key_set() && edit.home_channel == ref_none) {
    beep(2);
    msg_no_home_channel();
    wait_key();
    return;
  }
  if (int which = unset_fixed_priority(); which != 0) {
    beep(2);
    msg_no_priority_channel(which);
    wait_key();
    return;
  }
  KeptScreen kept(slot_start);
  if (!confirmed(dir_write)) return;
  SerialLine line;
  setup_line(line);
  const int blocks = link_block_count(edit.model_type);
  bool accept_any = false;
  for (;;) {
    open_progress(kept, dir_write);
    int r = radio_identify(line, link_mode_write, edit.model_id.data(), accept_any);
    if (r == link_no_answer || r == link_mismatch || r == link_empty) send_nak(line);
    if (r == link_ok) r = radio_write_blocks(line, blocks, mem_image, show_progress);
    if (r == link_ok) break;
    serial_close(line);
    if (r == link_mismatch || r == link_empty) {
      if (!overwrite_asked(r)) return;
      accept_any = true;
    } else if (!retry_asked(r)) {
      return;
    }
  }
  keep_transfer_backup(line, config().backup_dir, "write", mem_image.data(), blocks * link_block_size);
  serial_close(line);
  mark_edit_kept();  // the radio holds it
  transfer_done(dir_write);
}

void memory_map_command(int) {
  encode_image();
  memory_map();
  decode_image();
}

}  // namespace marlo
