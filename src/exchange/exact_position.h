// Exact LORAN positions: the TDs of a triplet solved on the ellipsoid the closed forms use, with
// GeographicLib's geodesics in place of the closed forms' series. Positions are decimal degrees,
// north and west positive like the book's.
#pragma once

#include <optional>

#include "loran/loran.h"

namespace qf {

struct ExactFix {
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, west positive
  int iterations = 0;    // Newton steps taken
};

struct ExactTds {
  double td1 = 0, td2 = 0;  // microseconds
};

// The position whose exact TDs are td1 and td2. Newton iteration started from the closed form's
// answer, so it settles on the crossing the edit screen shows; stops below a centimetre. Empty
// when the geometry is not set up, the closed form finds no crossing or the iteration does not
// settle.
std::optional<ExactFix> ExactTdToPosition(const TripletGeometry& g, double td1, double td2);

// The exact TDs of a position. Empty only when the geometry is not set up.
std::optional<ExactTds> ExactPositionToTd(const TripletGeometry& g, double latitude,
                                          double longitude);

// The geodesic distance in metres between two positions in decimal degrees, west positive.
double DistanceMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace qf
