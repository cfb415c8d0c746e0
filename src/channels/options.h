#pragma once
// The per-channel option cells and a group's Del/Add: each acts on
// edit.current_channel (or current_group) and returns 1 when done or when
// there was nothing to do, or a negative value after an error, which leaves
// key_code KEY_ALT.
namespace marlo {

// The two-way selections: Space, F2 or Shift+F2 toggle; Enter opens the popup.
int select_scan();
int select_opt_sig();
int select_wide();
int select_scrambler();
int select_group_del();
// The V/SC code typed in input_buf (Enter), or the next / previous code (F2,
// Shift+F2).
int store_code();
// The label or name typed in input_buf.
int store_name();

}  // namespace marlo
