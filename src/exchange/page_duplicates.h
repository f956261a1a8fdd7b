// Pages an import would make twice. A page is there already when a page of the book, or an
// earlier page of the same import, has its name (case and blanks at the ends aside) and its
// TD1 and TD2 to 0.01: a list or waypoint file imported again adds nothing.
#pragma once

#include <span>
#include <vector>

#include "exchange/td_list.h"
#include "state/book_file.h"
#include "state/book_records.h"

namespace qf {

// `twice[i]` tells whether pages[i] is there already. Reads every page of the open book.
BookError PagesThereAlready(Book& book, std::span<const WaypointRecord> pages,
                            std::vector<bool>& twice);

// Moves the rows of `list` that are there already to list.twice.
BookError SetAsideRowsThereAlready(Book& book, TdList& list);

}  // namespace qf
