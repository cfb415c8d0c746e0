#pragma once
// A picture kept in a screen slot so that a dialog can put it back as often
// as it needs (to take a window or a message away), released when the
// dialog ends however it ends. Meant for every dialog that stacks windows.
#include "screen/screen.h"

namespace marlo {

class KeptScreen {
 public:
  // Keeps the visible screen in slot.
  explicit KeptScreen(int slot) : slot_(slot) { save_scr(slot_); }
  ~KeptScreen() {
    if (slot_open(slot_)) cancel_scr(slot_);
  }
  KeptScreen(const KeptScreen&) = delete;
  KeptScreen& operator=(const KeptScreen&) = delete;

  // Shows the kept picture and keeps it again.
  void back() {
    if (slot_open(slot_)) load_scr(slot_);
    save_scr(slot_);
  }
  // Keeps the visible screen in place of the old picture.
  void retake() {
    if (slot_open(slot_)) cancel_scr(slot_);
    save_scr(slot_);
  }

 private:
  int slot_;
};

}  // namespace marlo
