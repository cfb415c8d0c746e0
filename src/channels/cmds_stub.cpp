// Stand-ins until the tone store and the copy commands are written.
#include "channels/channel_ops.h"

namespace marlo {

int store_tone(ToneSide) { return 1; }
int channel_copy() { return 0; }
int channel_copy_full() { return 0; }
int group_copy() { return 0; }
void freq_copy() {}
void tone_copy() {}
void channel_insert() {}
void channel_delete() {}

}  // namespace marlo
