#pragma once
// The program's fixed message windows: error, warning and information boxes,
// the one-line errors on row 24 and the transfer progress window.
//
// Each box exists twice: msg_*_box builds its record (window.h), which a
// caller with buttons hands to choice_box, and msg_* shows it. A box that a
// msg_* shows stays on the screen; the caller waits for its key and puts its
// own picture back.
#include <cstdint>
#include <string_view>

#include "ui/window.h"

namespace marlo {

// The slot of the message boxes and one-line errors.
constexpr int msg_slot = 60;

// --- Boxes shown in slot 60 by their msg_* operation ---
// Those marked "2 beeps" sound them before they appear; for the others the
// caller beeps when its Part wants it.
Box msg_file_not_found_box();          // 2 beeps
Box msg_disk_full_box();               // 2 beeps
Box msg_input_drive_box();             // 2 beeps
Box msg_path_not_found_box();          // 2 beeps; shows input_buf (the path typed)
Box msg_disk_error_box(int flag);      // 1 write-protected, otherwise not inserted
Box msg_printer_not_ready_box();       // [ Retry ]     [ Cancel ]
Box msg_no_key_box(int which);         // 0 scan key, 1 voice scrambler key; [ Ok ]    [ Cancel ]
Box msg_opt_key_unassigned_box();      // [ Ok ]    [ Cancel ]
Box msg_no_com2_box();                 // 2 beeps
Box msg_help_not_found_box();          // 2 beeps
Box msg_no_memory_box(int variant);    // 0 or 1
Box msg_loading_help_box();
Box msg_mono_display_box();            // 2 beeps
Box msg_no_home_channel_box();
Box msg_no_priority_channel_box(int which);  // 1, 2 or 3 (both)

void msg_file_not_found();
void msg_disk_full();
void msg_input_drive();
void msg_path_not_found();
void msg_disk_error(int flag);
void msg_printer_not_ready();
void msg_no_key(int which);
void msg_opt_key_unassigned();
void msg_no_com2();
void msg_help_not_found();
void msg_no_memory(int variant);
void msg_loading_help();
void msg_mono_display();
void msg_no_home_channel();
void msg_no_priority_channel(int which);

// --- One-line errors: row 24 in attr_msg_red (slot 60), then wait_key ---
// which 0: first input the receive frequency; 1: invalid data; any other
// value draws nothing but still waits.
void line_error_freq(int which);
void line_error_tx_first();
void line_error_no_scrambler();

// --- Boxes drawn into a slot the caller has opened (the caller shows it) ---
Box msg_now_printing_box();
Box msg_print_complete_box();
// A print run that failed half way (a full disk, a printer command that
// ended with an error): "ERROR !", "Print error. Hit any key." and the
// reason, screen characters, on up to two lines inside the box (cut with
// "..." beyond). 2 beeps.
Box msg_print_error_box(std::string_view why);
// A printer command ended with Esc: "Print Out Stopped. Hit any key." where
// the completion box stands.
Box msg_print_stopped_box();
Box msg_write_warning_box(int reason);  // -3 model type mismatch, -4 no data
Box msg_link_error_box(int reason);     // -3 model type mismatch, other: no connection
Box msg_transfer_done_box(int direction);  // 0 reading, 1 writing; 1 beep

void msg_now_printing(int slot);
void msg_print_complete(int slot);
void msg_write_warning(int slot, int reason);
void msg_link_error(int slot, int reason);
// Sounds its beep, then draws.
void msg_transfer_done(int slot, int direction);

// --- Transfer progress window ---
// Draws the window into the open slot: title "Now Data Reading." (0) or
// "Now Data Writing." (1), the Block and % line and an empty bar.
void progress_open(int slot, int direction);
// Writes the block number, the percentage and the bar straight onto the
// visible screen: total and done are bytes, in blocks of 128. A total of 0
// shows nothing done; done beyond total shows a full bar.
void progress_update(uint32_t total, uint32_t done);

}  // namespace marlo
