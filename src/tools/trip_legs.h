// The legs of a round trip through pages of a book: from the point of origin through the stops
// and back, each with the distance and heading from the page before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/book_file.h"
#include "state/book_records.h"

namespace qf {

struct TripletGeometry;

struct Leg {
  WaypointRecord page;  // where the leg ends
  int pageNumber = 0;
  double distance = 0;  // nautical miles
  int16_t heading = 0;  // degrees, with the magnetic correction
};

// The legs to the pages of `trip` in turn, the origin last: leg 1 starts at the origin. The pages
// are read through `book`; the first read that fails ends it with that error.
BookError TripLegs(Book& book, const TripletGeometry& triplet, std::span<const int> trip,
                   std::vector<Leg>& legs);

}  // namespace qf
