// Exact LORAN positions: the TDs of a triplet solved on the ellipsoid the closed forms use, with
// GeographicLib's geodesics in place of the closed forms' series. Positions are decimal degrees,
// north and west positive like the book's, on the model's frame (WGS 72).
//
// The exact solution reproduces the TDs to below a centimetre of position wherever the lines of
// position cross; the closed form the pages take lies up to some 400 m from it, furthest where
// the lines cross at a shallow angle near a baseline extension.
#pragma once

#include <optional>
#include <vector>

#include "loran/loran.h"

namespace qf {

struct ExactFix {
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, west positive
  int iterations = 0;    // steps taken
  bool far = false;      // the crossing further from the master of the two
  // Above 0 where the lines of position only come close (less than a microsecond apart): the
  // point where they come closest, and the larger of the two TDs' misses there.
  double missTd = 0;
  int sharing = 0;  // other crossings of the same TDs within the triplet's coverage
};

struct ExactTds {
  double td1 = 0, td2 = 0;  // microseconds
};

// Every crossing of the two lines of position of td1 and td2, the one nearer the master first;
// each settled to below a centimetre. Where the lines miss each other by less than a
// microsecond, the one point where they come closest instead. Empty when the geometry is not set
// up or nothing is found.
std::vector<ExactFix> ExactCrossings(const TripletGeometry& g, double td1, double td2);
// The same by the full search alone. ExactCrossings takes a quicker way where the lines cross
// well apart from any twin or seam; this is what it must agree with.
std::vector<ExactFix> SearchedCrossings(const TripletGeometry& g, double td1, double td2);

// The crossing the book's screens show: of ExactCrossings, the one nearer the closed form's fix,
// or the near one when the closed form finds none. Empty when there is no crossing.
std::optional<ExactFix> ExactTdToPosition(const TripletGeometry& g, double td1, double td2);
// The same choice among crossings already found.
std::optional<ExactFix> ShownCrossing(const TripletGeometry& g, double td1, double td2,
                                      const std::vector<ExactFix>& crossings);

// The exact TDs of a position. Empty only when the geometry is not set up.
std::optional<ExactTds> ExactPositionToTd(const TripletGeometry& g, double latitude,
                                          double longitude);

// The geodesic distance in metres between two positions in decimal degrees, west positive.
double DistanceMetres(double lat1, double lon1, double lat2, double lon2);
// No less than DistanceMetres between the same positions, from the sphere, at a tenth of its
// cost: for telling a distance clear of a limit or a largest one.
double DistanceBoundMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace qf
