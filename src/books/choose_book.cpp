// Placeholder until the book dialogs land: returns at once.
#include "books/commands.h"

namespace qf {

void ChooseBook(Context&) {}

}  // namespace qf
