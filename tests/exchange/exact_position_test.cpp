// The exact TD solver against TDs worked out here directly on GeographicLib's geodesics.
#include "exchange/exact_position.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "loran/chain_table.h"
#include "loran/coverage.h"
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

// Every triplet of the chain table (each pair of secondaries once).
std::vector<std::string> AllTriplets() {
  std::vector<std::string> codes;
  for (const LoranChain& chain : kChainTable) {
    if (chain.text.size() != 4) continue;
    for (int i = 0; i < chain.secondaries; ++i)
      for (int j = i + 1; j < chain.secondaries; ++j)
        codes.push_back(std::string(chain.text) + chain.station[i].letter +
                        chain.station[j].letter);
  }
  return codes;
}

struct Place {
  double lat, lonWest;
};

Place Along(Place from, double azimuth, double metres) {
  double lat, lon;
  kUnit.Direct(from.lat, -from.lonWest, azimuth, metres / 6378135, lat, lon);
  return {lat, -std::remainder(lon, 360.0)};
}

// Places across a triplet's coverage: a coarse grid, and the narrow strips where the exact
// solution is hard, beside each baseline extension (where the two crossings close in on each
// other) and round each station.
std::vector<Place> HardAndPlainPlaces(const TripletGeometry& g, double gridDegrees) {
  std::vector<Place> places;
  const Place master{Geodetic(g.pair[0].masterLat), g.pair[0].masterLon * 180 / M_PI};
  for (double dLat = -18; dLat <= 18; dLat += gridDegrees)
    for (double dLon = -30; dLon <= 30; dLon += gridDegrees)
      places.push_back({master.lat + dLat, std::remainder(master.lonWest + dLon, 360.0)});
  for (const TripletPair& p : g.pair) {
    const Place secondary{Geodetic(p.secondaryLat), p.secondaryLon * 180 / M_PI};
    for (const Place& station : {master, secondary}) {
      for (double km : {0.3, 2.0, 8.0, 30.0})
        for (double azimuth = 15; azimuth < 360; azimuth += 90)
          places.push_back(Along(station, azimuth, km * 1000));
    }
    // Beyond each end of the baseline, a little to either side of its extension.
    double azimuthMS, azimuthSM, unused, s;
    kUnit.Inverse(master.lat, -master.lonWest, secondary.lat, -secondary.lonWest, s, unused,
                  azimuthMS);
    kUnit.Inverse(secondary.lat, -secondary.lonWest, master.lat, -master.lonWest, s, unused,
                  azimuthSM);
    const std::pair<Place, double> ends[] = {{secondary, azimuthMS}, {master, azimuthSM}};
    for (const auto& [end, outward] : ends)
      for (double nm : {20.0, 120.0, 400.0}) {
        const Place on = Along(end, outward, nm * 1852);
        for (double side : {-50.0, -10.0, -1.0, 1.0, 10.0, 50.0})
          places.push_back(Along(on, outward + 90, side * 1852));
      }
  }
  std::erase_if(places, [&](const Place& p) {
    return std::fabs(p.lat) > 85 || !Covers(g, p.lat, p.lonWest);
  });
  return places;
}

// Through the exact TDs and back: to within a centimetre, as the answer or as the other crossing
// that shares its TDs.
TEST(ExactCrossings, EveryTripletSolvesAcrossItsWholeCoverage) {
  int places = 0;
  for (const std::string& code : AllTriplets()) {
    TripletGeometry g;
    ASSERT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk) << code;
    for (const Place& p : HardAndPlainPlaces(g, 4)) {
      ++places;
      const ExactTds tds = *ExactPositionToTd(g, p.lat, p.lonWest);
      const std::vector<ExactFix> crossings = ExactCrossings(g, tds.td1, tds.td2);
      double nearest = INFINITY;
      for (const ExactFix& f : crossings)
        nearest = std::min(nearest, DistanceMetres(f.latitude, f.longitude, p.lat, p.lonWest));
      EXPECT_LT(nearest, 0.01) << code << " at " << p.lat << " " << p.lonWest << ": "
                               << crossings.size() << " crossings";
    }
  }
  EXPECT_GT(places, 2000);
}

TEST(DistanceMetres, MeasuresOnTheSolversEllipsoid) {
  // One minute of latitude at the equator, in metres, on an equatorial radius of 6378135 m.
  EXPECT_NEAR(DistanceMetres(0, 10, 1.0 / 60, 10), 1842.9, 0.1);
  EXPECT_EQ(DistanceMetres(29, 88, 29, 88), 0);
}

}  // namespace
}  // namespace qf
