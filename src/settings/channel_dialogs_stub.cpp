// Stand-ins until the dialogs are written.
#include "settings/channel_dialogs.h"

namespace marlo {

int embedded_message_editor() { return -1; }
void if_frequency_dialog() {}
int channel_set_dialog() { return -1; }

}  // namespace marlo
