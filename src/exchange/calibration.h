// Calibration from known spots: places where a book's TDs were taken and whose true position is
// known (a GPS fix, a charted mark). The TD offsets are the stored TDs minus the model's TDs of
// the true position, fitted over all spots: a mean, or a plane in latitude and longitude where
// the spots spread wide enough and the plane predicts better. A spot that stands far out of the
// rest is named and left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/exact_position.h"
#include "exchange/td_offsets.h"
#include "loran/loran.h"

namespace qf {

struct KnownSpot {
  std::string name;
  double td1 = 0, td2 = 0;  // as the book holds them, microseconds
  double latitude = 0;      // the true position on WGS 84, decimal degrees, north positive
  double longitude = 0;     // west positive
};

struct SpotResult {
  KnownSpot spot;
  // Metres from the true position: the TDs solved as they are, with the fitted offsets, and
  // with offsets fitted to the other spots only. Negative when the TDs do not solve.
  double before = -1, after = -1, leftOut = -1;
  bool outlier = false;  // stands far out of the rest: not in the fit
};

struct Calibration {
  TdOffsets offsets;
  std::vector<SpotResult> spots;
  double expectedMetres = -1;  // median of the leave-one-out figures; -1 with a single spot
  std::string error;           // why there is no calibration ("" when there is)
};

// Fits the offsets of a triplet to the spots.
Calibration Calibrate(const TripletGeometry& g, const std::vector<KnownSpot>& spots);

// The exact fix of stored TDs with offsets taken off; a plane's offsets are taken at the fix
// itself, found by turns. Positions on the model's frame (WGS 72).
std::optional<ExactFix> CalibratedFix(const TripletGeometry& g, double td1, double td2,
                                      const TdOffsets& offsets);

}  // namespace qf
