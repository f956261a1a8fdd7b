// Placeholder until the shell lands.
#include "shell/menus.h"

namespace qf {

void SetBookItemsEnabled(Ui&, bool) {}
void PrintStatusFields(Context&) {}

}  // namespace qf
