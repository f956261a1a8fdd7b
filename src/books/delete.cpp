// Placeholder until the book dialogs land: returns at once.
#include "books/commands.h"

namespace qf {

void DeleteWaypoint(Context&) {}

}  // namespace qf
