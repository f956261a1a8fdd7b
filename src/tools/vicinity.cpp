// Not built yet: the command returns at once and the ready window comes back.
#include "tools/commands.h"

namespace qf {

void VicinityInfo(Context&) {}

}  // namespace qf
