// Calibration from known spots: places where a book's TDs were taken and whose true position is
// known (a GPS fix, a charted mark). The TD offsets are the stored TDs minus the model's TDs of
// the true position, fitted over all spots: a mean, or a plane in latitude and longitude where
// the spots spread wide enough and the plane predicts better. A spot that stands far out of the
// rest is named and left out. With the land-path estimate, the offsets are what remains after
// its corrections: the estimate first, then the offsets.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coast/asf.h"
#include "exchange/exact_position.h"
#include "exchange/td_offsets.h"
#include "loran/loran.h"
#include "platform/expected.h"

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
  OffsetsModel model;  // what the offsets are fitted on
  std::vector<SpotResult> spots;
  double expectedMetres = -1;  // median of the leave-one-out figures; -1 with a single spot
  std::string error;           // why there is no calibration ("" when there is)
};

// Fits the offsets of a triplet to the spots; with `asf`, to what remains of each spot's TDs
// after the estimate's corrections at its true position.
Calibration Calibrate(const TripletGeometry& g, const std::vector<KnownSpot>& spots,
                      coast::AsfEstimate* asf = nullptr);

// What the offsets file notes of a fit: "6 known spots, their mean, one left out".
std::string FitNote(const Calibration& c);

// The model of positions worked out with `asf` (or without, for null).
OffsetsModel ModelOf(const coast::AsfEstimate* asf);

// The exact fix of stored TDs with offsets taken off (and with `asf`, the land-path delays
// too); a plane's offsets are taken at the fix itself, found by turns. Positions on the model's
// frame (WGS 72).
std::optional<ExactFix> CalibratedFix(const TripletGeometry& g, double td1, double td2,
                                      const TdOffsets& offsets, coast::AsfEstimate* asf = nullptr);

// The TDs of a page of the book, for a spots file that names pages by number; the reason when
// the page cannot be had.
using PageTds = std::function<Expected<std::array<double, 2>>(int page)>;

struct SpotsFile {
  std::vector<KnownSpot> spots;  // on the book's triplet
  int otherTriplet = 0;          // rows on other triplets, passed over
};

// The spots of a CSV file whose first line names its columns: a name (name or spot), the TDs
// (td1, td2) or the page that holds them (page), the GPS position (latitude, longitude or lat,
// lon; decimal degrees east positive or DDMM.mm with a hemisphere) and, optionally, the triplet.
// Rows of another triplet than `tripletCode` are passed over. A file that cannot be used gives
// "line N: why".
Expected<SpotsFile> ReadSpotsFile(std::string_view bytes, std::string_view tripletCode,
                                  const PageTds& pageTds);

}  // namespace qf
