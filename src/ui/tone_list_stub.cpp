// Stand-in until the list window is written.
#include "ui/tone_list.h"

namespace marlo {

int tone_list(int, int, int) { return -1; }

}  // namespace marlo
