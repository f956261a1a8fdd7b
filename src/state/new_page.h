// A new page as Add builds it, shared by every command that adds pages, so that a page made
// from the same typed values is the same page byte for byte.
#pragma once

#include "loran/loran.h"
#include "state/book_records.h"
#include "state/config_record.h"

namespace qf {

// Every field blank or 0, and the open book's triplet.
WaypointRecord NewPage(const ConfigRecord& config);

// A page typed by its TDs gets its position in both forms. False when the TDs do not solve;
// the page is then unchanged.
bool SolveTypedTds(const TripletGeometry& triplet, WaypointRecord& page);

// A page typed by its DDMM.mm position gets the packed form and its TDs. A latitude of 0 is a
// page without a position and gets no TDs.
void SolveTypedPosition(const TripletGeometry& triplet, WaypointRecord& page);

}  // namespace qf
