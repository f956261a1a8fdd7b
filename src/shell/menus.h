// The menu tree of the program and the enabling of the items that need a book.
#pragma once

namespace qf {

class Ui;
struct Context;

// Run items 1, 2, 3, 4, 5, 7, 8 and Files item 1: state 1 when enabled, 0 when not.
void SetBookItemsEnabled(Ui& ui, bool enabled);
// The four status fields on row 1 (triplet, printer port, data drive, book suffix).
void PrintStatusFields(Context& ctx);

}  // namespace qf
