// The exact TD solver against TDs worked out here directly on GeographicLib's geodesics.
#include "exchange/exact_position.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "exchange/coverage_places.h"
#include "loran/geodesy.h"
#include "loran/loran.h"

namespace qf {
namespace {

const GeographicLib::Geodesic kUnit(1, 1 / 298.26);

double Geodetic(double beta) {
  return std::atan(std::tan(beta) * 298.26 / 297.26) * 180 / M_PI;
}

// The TD of one pair at a geodetic position (degrees, east positive), from the stations of the
// set-up geometry.
double IndependentTd(const TripletPair& p, double lat, double lonEast) {
  double toMaster, toSecondary;
  kUnit.Inverse(lat, lonEast, Geodetic(p.masterLat), -p.masterLon * 180 / M_PI, toMaster);
  kUnit.Inverse(lat, lonEast, Geodetic(p.secondaryLat), -p.secondaryLon * 180 / M_PI, toSecondary);
  return p.baselineTime + p.codingDelay + double(PathTime(toSecondary) - PathTime(toMaster));
}

TEST(ExactTdToPosition, SolvesIndependentTdsToWithinACentimetre) {
  struct Case {
    const char* triplet;
    double lat, lonWest;
  };
  const Case cases[] = {
      {"7980WX", 29.5, 88.0},  {"7980WY", 27.0, 82.5},   {"9960WY", 41.0, 70.5},
      {"9940WX", 36.0, 122.5}, {"7970WX", 62.0, -4.0},   {"9960XW", 39.2, 74.1},
      {"5930XY", 45.0, 61.0},  {"9970WY", 35.0, -140.0},
  };
  for (const Case& c : cases) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, c.triplet), TripletStatus::kOk) << c.triplet;
    double td1 = IndependentTd(g.pair[0], c.lat, -c.lonWest);
    double td2 = IndependentTd(g.pair[1], c.lat, -c.lonWest);
    auto fix = ExactTdToPosition(g, td1, td2);
    ASSERT_TRUE(fix) << c.triplet;
    EXPECT_LT(DistanceMetres(fix->latitude, fix->longitude, c.lat, c.lonWest), 0.01)
        << c.triplet << " " << fix->latitude << " " << fix->longitude;
    auto tds = ExactPositionToTd(g, c.lat, c.lonWest);
    ASSERT_TRUE(tds);
    EXPECT_NEAR(tds->td1, td1, 1e-6);
    EXPECT_NEAR(tds->td2, td2, 1e-6);
  }
}

TEST(ExactTdToPosition, EmptyWhenNothingSolves) {
  TripletGeometry unset;
  EXPECT_FALSE(ExactTdToPosition(unset, 14000, 30000));
  EXPECT_FALSE(ExactPositionToTd(unset, 29, 88));
  TripletGeometry g;
  ASSERT_EQ(SetUpTriplet(g, 0, "7980WX"), TripletStatus::kOk);
  EXPECT_FALSE(ExactTdToPosition(g, 0, 0));
  EXPECT_FALSE(ExactTdToPosition(g, 99999, 99999));
}

// Whatever the TDs, a fix that comes back has those TDs; the far crossing of the closed form
// (9960 W and Y) included.
TEST(ExactTdToPosition, AFixHasTheTdsItWasAskedFor) {
  int solved = 0, refused = 0;
  for (const char* code : {"9960WY", "9960YW", "7980WX", "9940WX", "4990XY"}) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk);
    const TripletPair &p1 = g.pair[0], &p2 = g.pair[1];
    for (int i = 1; i < 12; ++i)
      for (int j = 1; j < 12; ++j) {
        double td1 = p1.codingDelay + 2 * p1.baselineTime * i / 12;
        double td2 = p2.codingDelay + 2 * p2.baselineTime * j / 12;
        auto fix = ExactTdToPosition(g, td1, td2);
        if (!fix) {
          ++refused;
          continue;
        }
        ++solved;
        auto tds = ExactPositionToTd(g, fix->latitude, fix->longitude);
        EXPECT_NEAR(tds->td1, td1, 1e-4) << code << " " << td1 << " " << td2;
        EXPECT_NEAR(tds->td2, td2, 1e-4) << code << " " << td1 << " " << td2;
      }
  }
  EXPECT_GT(solved, 100);
  EXPECT_GT(refused, 0);
  TripletGeometry g;
  ASSERT_EQ(SetUpTriplet(g, 0, "9960WY"), TripletStatus::kOk);
  if (auto far = ExactTdToPosition(g, 14805.14, 43610.50)) {
    auto tds = ExactPositionToTd(g, far->latitude, far->longitude);
    EXPECT_NEAR(tds->td1, 14805.14, 1e-4);
    EXPECT_NEAR(tds->td2, 43610.50, 1e-4);
  }
}

// How far the nearest of the crossings of a place's exact TDs lies from it; every crossing
// reports the steps it took.
double RoundTripMetres(const TripletGeometry& g, double lat, double lonWest, int* found = nullptr) {
  const ExactTds tds = *ExactPositionToTd(g, lat, lonWest);
  const std::vector<ExactFix> crossings = ExactCrossings(g, tds.td1, tds.td2);
  double nearest = INFINITY;
  for (const ExactFix& f : crossings) {
    nearest = std::min(nearest, DistanceMetres(f.latitude, f.longitude, lat, lonWest));
    EXPECT_GT(f.iterations, 0);
  }
  if (found) *found = int(crossings.size());
  return nearest;
}

// Through the exact TDs and back: to within a centimetre, as the answer or as the other crossing
// that shares its TDs. A coarse grid and the hard strips round stations and baseline extensions;
// bench/exchange/exact_grid_bench.cpp runs the same at 0.25 degree.
TEST(ExactCrossings, EveryTripletSolvesAcrossItsWholeCoverage) {
  const places::PlaceSet set{4, {0.16, 1.1, 4.3, 16}, 90, {20, 120, 400}, {0.001, 1, 10, 50}};
  int count = 0;
  for (const std::string& code : places::AllTriplets()) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk) << code;
    for (const places::Place& p : places::CoveragePlaces(g, set)) {
      ++count;
      int crossings = 0;
      EXPECT_LT(RoundTripMetres(g, p.lat, p.lonWest, &crossings), 0.01)
          << code << " at " << p.lat << " " << p.lonWest << ": " << crossings << " crossings";
    }
  }
  EXPECT_GT(count, 2000);
}

// Places the dense grid found hard: beside a baseline extension, where the phase correction
// takes a TD past its range and the crossings lie kilometres apart along nearly parallel lines,
// or where three crossings share the TDs; beside the step of the path time 161 km out and
// 9 to 45 km beyond a secondary on its extension (one at the path time's bend, 27 km out); and
// far out at the coverage's edge.
TEST(ExactCrossings, FindsTheCrossingWhereTheLinesRunSideBySide) {
  struct Case {
    const char* triplet;
    double lat, lonWest;
  };
  const Case cases[] = {
      {"9960XZ", 39.0, 89.0},
      {"7980WX", 25.627440752, 99.102039063},
      {"7970XY", 65.25, 27.25},
      {"7970YZ", 65.25, 27.25},
      {"9940XY", 42.0, 132.0},
      {"5990XZ", 56.75, 132.5},
      {"5930XZ", 53.363827299, 53.945628697},
      {"5990YZ", 55.25, 143.0},
      {"5990XY", 45.714817872, 119.119183956},
      {"7990XY", 34.488797374, -11.343525574},
      {"9940WX", 48.5, 120.0},
      {"5970WX", 42.928022928, -144.227157145},
      {"5970WX", 42.779645265, -143.821263903},
      {"5970WX", 42.851682744, -144.025481382},
  };
  for (const Case& c : cases) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, c.triplet), TripletStatus::kOk);
    EXPECT_LT(RoundTripMetres(g, c.lat, c.lonWest), 0.01) << c.triplet << " " << c.lat;
  }
}

// Where ExactCrossings takes its quick way it must find what the full search finds: the same
// crossings in the same order, on the same roots (to a millimetre: far out the TDs'
// last digits leave a root that loose), with the same flags; and ExactTdToPosition the same
// crossing as ShownCrossing takes of the search's, with its flags. Every triplet's coverage
// on a coarse grid with its hard strips, and TDs across their whole range (far crossings, lines
// that miss, places beside seams and extensions among them).
TEST(ExactCrossings, TheQuickWayFindsWhatTheSearchFinds) {
  const places::PlaceSet set{4, {0.16, 1.1, 14.6, 86.9}, 90, {20, 120, 400}, {0.001, 1, 10}};
  int compared = 0;
  for (const std::string& code : places::AllTriplets()) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk) << code;
    std::vector<ExactTds> tds;
    for (const places::Place& p : places::CoveragePlaces(g, set))
      tds.push_back(*ExactPositionToTd(g, p.lat, p.lonWest));
    const TripletPair &p1 = g.pair[0], &p2 = g.pair[1];
    for (int i = 1; i < 8; ++i)
      for (int j = 1; j < 8; ++j)
        tds.push_back({p1.codingDelay + 2 * p1.baselineTime * i / 8,
                       p2.codingDelay + 2 * p2.baselineTime * j / 8});
    for (const ExactTds& t : tds) {
      const std::vector<ExactFix> quick = ExactCrossings(g, t.td1, t.td2),
                                  searched = SearchedCrossings(g, t.td1, t.td2);
      ++compared;
      ASSERT_EQ(quick.size(), searched.size()) << code << " " << t.td1 << " " << t.td2;
      // The one shown, which may leave the other crossing unsettled where it lies outside.
      const std::optional<ExactFix> shown = ExactTdToPosition(g, t.td1, t.td2),
                                    searchedShown = ShownCrossing(g, t.td1, t.td2, searched);
      ASSERT_EQ(shown.has_value(), searchedShown.has_value());
      std::vector<std::pair<ExactFix, ExactFix>> pairs;
      if (shown) pairs.push_back({*shown, *searchedShown});
      for (size_t k = 0; k < quick.size(); ++k) pairs.push_back({quick[k], searched[k]});
      for (const auto& [a, b] : pairs) {
        EXPECT_LT(DistanceMetres(a.latitude, a.longitude, b.latitude, b.longitude), 1e-3)
            << code << " " << t.td1 << " " << t.td2;
        EXPECT_EQ(a.far, b.far) << code << " " << t.td1 << " " << t.td2;
        EXPECT_EQ(a.sharing, b.sharing) << code << " " << t.td1 << " " << t.td2;
        EXPECT_EQ(a.missTd > 0, b.missTd > 0) << code << " " << t.td1 << " " << t.td2;
      }
    }
  }
  EXPECT_GT(compared, 5000);
}

TEST(DistanceMetres, MeasuresOnTheSolversEllipsoid) {
  // One minute of latitude at the equator, in metres, on an equatorial radius of 6378135 m.
  EXPECT_NEAR(DistanceMetres(0, 10, 1.0 / 60, 10), 1842.9, 0.1);
  EXPECT_EQ(DistanceMetres(29, 88, 29, 88), 0);
}

// The bound holds where the ellipsoid's curvature is flattest (along the meridian near a pole)
// and steepest (at the equator), for lines of a millimetre to half the world.
TEST(DistanceMetres, TheSpheresBoundIsNeverShortAndNeverFarOver) {
  struct Line {
    double lat1, lon1, lat2, lon2;
  };
  const Line lines[] = {
      {89.9, 0, 89.99, 0}, {89.5, 10, 89.5, 190},         {0, 88, 1e-8, 88},     {0, 10, 0, 10.001},
      {0, 0, 0, 179.5},    {29.1, 88.4, 29.100001, 88.4}, {-45, 30, 45, -150.5}, {30, 80, 46, 60},
      {-89, 0, 89, 0},     {60, 0, 60.00002, 0.00003},    {10, 170, -10, -170},  {29, 88, 29, 88},
  };
  for (const Line& l : lines) {
    const double metres = DistanceMetres(l.lat1, l.lon1, l.lat2, l.lon2);
    const double bound = DistanceBoundMetres(l.lat1, l.lon1, l.lat2, l.lon2);
    EXPECT_GE(bound, metres) << l.lat1 << " " << l.lon1 << " to " << l.lat2 << " " << l.lon2;
    EXPECT_LE(bound, metres * 1.011 + 2e-3) << l.lat1 << " " << l.lon1 << " to " << l.lat2;
  }
}

}  // namespace
}  // namespace qf
