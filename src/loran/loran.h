// LORAN computation: the triplet geometry set up from the chain table, and the single entry
// point LoranCompute with its four operations. Pure: no screen, no files.
//
// Accuracy, measured against GeographicLib's exact geodesics on the same ellipsoid
// (tests/loran/geodesy_test.cpp):
// - PositionToTd and HeadingDistance rest on GeodesicInverse (loran/geodesy.h): arcs within 6 mm
//   and azimuths within 2e-6 degrees up to some 500 nautical miles, so a TD is good to well below
//   0.0001 microseconds and a distance to far below the 0.01 nautical mile it is shown to.
// - TdToPosition, from TDs shown to 0.01 microseconds, over every triplet the chain window offers
//   (positions between the two baselines within 300 nautical miles of the master): the median
//   error of each triplet is under 100 m. Where the lines of position cross at a narrow angle
//   the closed form is kilometres off; exchange/exact_position.h solves those exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qf {

struct TripletPair {
  char letter = ' ';
  double codingDelay = 0;
  double masterLat = 0, masterLon = 0;        // reduced latitude and west-positive longitude, rad
  double secondaryLat = 0, secondaryLon = 0;  // the same for the secondary
  double baselineArc = 0;                     // fraction of the equatorial radius
  double baselineAzimuth = 0;                 // rad, clockwise from north, 0..2pi
  double reverseAzimuth = 0;
  double baselineTime = 0;  // microseconds
};

struct TripletGeometry {
  double magneticCorrection = 0;    // degrees added to every heading
  std::array<TripletPair, 2> pair;  // [0] = TD1 pair, [1] = TD2 pair
  int branchSign = 1;
  bool valid = false;  // set up successfully
};

// Status of the triplet set-up.
enum class TripletStatus : uint8_t { kOk, kUnknownChain, kUnknownLetter, kSameLetters };

// Fills `geometry` for a triplet; on failure the geometry is marked invalid and the status says
// why (the caller shows "ERROR: 40560-NO TRIPLET.").
TripletStatus SetUpTriplet(TripletGeometry& geometry, double magneticCorrection,
                           std::string_view tripletCode);

// Operation numbers of LoranCompute, and the out-of-range status it returns in `operation`.
inline constexpr int16_t kOpSetUp = 1;
inline constexpr int16_t kOpTdToPosition = 2;
inline constexpr int16_t kOpHeadingDistance = 3;
inline constexpr int16_t kOpPositionToTd = 4;
inline constexpr int16_t kStatusOutOfRange = 12;

// The single entry point: see the operation table (a, b, c, d in and out). Operation 1 returns
// kStatusOutOfRange too when the triplet cannot be set up, and operations 2 and 4 when the
// geometry is not set up.
void LoranCompute(TripletGeometry& geometry, int16_t& operation, double& a, double& b, double& c,
                  double& d, std::string_view tripletCode);

// The four operations on a set-up geometry. Positions are PackedDms, west positive.
// TdToPosition returns false (status 12) when a TD is out of range or the lines of position do
// not meet; the outputs are then untouched.
bool TdToPosition(const TripletGeometry& g, double td1, double td2, double& latitude,
                  double& longitude);
// The same on a chosen crossing of the two lines of position: branchSign +1 or -1 (TdToPosition
// takes the geometry's).
// `nearestWhenApart`: where the lines just miss each other (near a baseline extension the
// series can part them), the point where they come closest instead of false.
//
// Real is the type the closed form computes in. With double the answer is always the one long
// double gives, bit for bit: where double could come out otherwise (a position within a hair of
// a whole second's rounding, lines that nearly touch, a TD at the end of its range), the
// crossing is solved again in long double.
template <typename Real = long double>
bool TdToCrossing(const TripletGeometry& g, int branchSign, double td1, double td2,
                  double& latitude, double& longitude, bool nearestWhenApart = false);
// Both crossings at the cost of little more than one: [0] the one TdToPosition gives, [1] the
// other.
template <typename Real = long double>
bool TdToCrossings(const TripletGeometry& g, double td1, double td2, double latitude[2],
                   double longitude[2]);
// PositionToTd returns false only when the geometry is not set up (outputs untouched). In double
// the TDs agree with long double's to some 1e-11 microseconds, not bit for bit.
template <typename Real = long double>
bool PositionToTd(const TripletGeometry& g, double latitude, double longitude, double& td1,
                  double& td2);
// Heading in degrees true plus the magnetic correction; distance in nautical miles, 2 decimals.
void HeadingDistance(const TripletGeometry& g, double lat1, double lon1, double lat2, double lon2,
                     double& heading, double& distance);
// A heading from HeadingDistance as it is shown and printed: whole degrees, halves to even, then
// brought into 0..359 (a correction can take it to 360 and beyond, or below 0).
int16_t WholeHeading(double heading);

}  // namespace qf
