#pragma once
// The Model menu's dialogs: control head, band configuration, each radio's
// band and range and voice scrambler, then the summary that applies them.
#include "radio/radio.h"

namespace marlo {

constexpr int help_topic_model = 4;

// Runs the dialog sequence for the model type chosen in the menu and, when
// the user confirms, applies the choices. Leaves key_code KEY_ESC when the
// user asked for the main screen.
void select_model(int type);

// Shows the "Model Type" summary of next and asks for confirmation: a change
// that keeps the data asks Ok/Cancel; one that does not warns "All data will
// be cleared." and, on Ok, resets the data and the band defaults. Returns 1
// when the change is accepted (the caller then applies it), 0 when not.
int check_model_change(const ModelChoice& next);

}  // namespace marlo
