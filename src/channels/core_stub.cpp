// Stand-ins until the editing loop's stores are written.
#include "channels/channel_ops.h"

namespace marlo {

ChannelScreen chan;
int store_rx() { return 1; }
int store_tx() { return 1; }
bool wn_applies(int) { return false; }

}  // namespace marlo
