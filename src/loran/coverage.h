// Where a triplet gives fixes, and the values its two TDs take there.
#pragma once

#include <array>

#include "loran/loran.h"

namespace qf {

// A triplet covers the points that lie within this many nautical miles of its master and of
// both secondaries: the reach of the ground wave.
inline constexpr double kCoverageMiles = 1000;
// Said of a position that a triplet does not cover.
inline constexpr char kOutsideCoverage[] =
    "lies outside the coverage of the triplet, more than 1000 nm from its master or a secondary";

struct TdRange {
  double low = 0, high = 0;  // microseconds
  bool Contains(double td) const { return td >= low && td <= high; }
};

struct TripletCoverage {
  std::array<TdRange, 2> td;  // [0] TD1, [1] TD2
};

// The TD1 and TD2 ranges over the coverage of a set-up triplet, found by sampling the area
// ray by ray from the master out to its edge. Empty ranges (0, 0) when the geometry is not set
// up.
TripletCoverage CoverageOf(const TripletGeometry& g);

// Whether a position (decimal degrees, west positive) lies within kCoverageMiles of the master
// and of both secondaries of a set-up triplet. In double the answer is long double's: a point
// within a hair of the edge is decided in long double.
template <typename Real = long double>
bool Covers(const TripletGeometry& g, double latitude, double longitude);

}  // namespace qf
