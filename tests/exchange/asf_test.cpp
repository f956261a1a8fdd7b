#include "coast/asf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/geodesy.h"
#include "loran/loran.h"

namespace qf::coast {
namespace {

// The secondary phase of the TD model's sea water, microseconds, at a distance in km.
double ModelSeaPhase(double km) {
  const long double arc = km * 1000 / 6378137.0L;
  return double(PathTime(arc) - arc * 21282.3593L);
}

TEST(GroundWave, SeaWaterMatchesTheTdModel) {
  const SecondaryPhase sea(kSeaWater);
  for (double km = 200; km <= 2000; km += 50)
    EXPECT_NEAR(sea.Microseconds(km), ModelSeaPhase(km), 0.1) << km << " km";
}

TEST(GroundWave, LandIsSlowerThanSeaAndPoorerLandSlowerStill) {
  const SecondaryPhase sea(kSeaWater), land(kLand), dry(Ground{0.001, 10});
  double last = 0;
  for (double km : {1, 10, 50, 100, 300, 1000, 2000}) {
    EXPECT_GT(land.Microseconds(km), sea.Microseconds(km) + 0.05) << km;
    EXPECT_GT(dry.Microseconds(km), land.Microseconds(km)) << km;
    EXPECT_GT(land.Microseconds(km), last) << km;  // the lag only grows along the path
    last = land.Microseconds(km);
  }
  // Over 100 km of average land the wave falls about a microsecond behind.
  EXPECT_NEAR(land.Microseconds(100) - sea.Microseconds(100), 0.9, 0.2);
}

TEST(GroundWave, Faddeeva) {
  struct Case {
    std::complex<long double> z, w;
  } cases[] = {
      {{0, 0}, {1, 0}},
      {{1, 0}, {0.36787944117144233L, 0.60715770584139372L}},     // e^-1, 2 Dawson(1) / sqrt(pi)
      {{0, 1}, {0.42758357615580700L, 0}},                        // e erfc(1)
      {{5, 0}, {1.3887943864964021e-11L, 0.11524596184665636L}},  // e^-25, 2 Dawson(5) / sqrt(pi)
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(double(Faddeeva(c.z).real()), double(c.w.real()), 1e-10) << c.z;
    EXPECT_NEAR(double(Faddeeva(c.z).imag()), double(c.w.imag()), 1e-10) << c.z;
  }
  // The series and the continued fraction meet without a step, on both sides of the axis.
  for (std::complex<long double> z :
       {std::complex<long double>(2.8, 2.8), {3.9, 0.9}, {-3.99, 0.3}})
    EXPECT_LT(std::abs(Faddeeva(z * 0.9999L) - Faddeeva(z * 1.0001L)), 1e-3L) << z;
}

TEST(Millington, MixedPaths) {
  const SecondaryPhase sea(kSeaWater), land(kLand);
  EXPECT_DOUBLE_EQ(MillingtonDelay({{false, 300}}, sea, land), sea.Microseconds(300));
  EXPECT_DOUBLE_EQ(MillingtonDelay({{true, 300}}, sea, land), land.Microseconds(300));
  // Reciprocal: the same path walked from either end.
  const std::vector<PathRun> path = {{true, 40}, {false, 200}, {true, 120}, {false, 60}};
  std::vector<PathRun> back(path.rbegin(), path.rend());
  EXPECT_NEAR(MillingtonDelay(path, sea, land), MillingtonDelay(back, sea, land), 1e-12);
  // Land at either end delays more than sea, less than land all the way.
  const double mixed = MillingtonDelay({{true, 100}, {false, 400}}, sea, land);
  EXPECT_GT(mixed, sea.Microseconds(500) + 0.3);
  EXPECT_LT(mixed, land.Microseconds(500) - 0.3);
}

TripletGeometry Triplet(const char* code) {
  TripletGeometry g;
  EXPECT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk);
  return g;
}

LonLat Master(const TripletGeometry& g) {
  const double phi = std::atan(std::tan(g.pair[0].masterLat) / (1 - double(kFlattening)));
  return {-g.pair[0].masterLon * 180 / M_PI, phi * 180 / M_PI};
}

LonLat Secondary(const TripletGeometry& g, int k) {
  const double phi = std::atan(std::tan(g.pair[k].secondaryLat) / (1 - double(kFlattening)));
  return {-g.pair[k].secondaryLon * 180 / M_PI, phi * 180 / M_PI};
}

bool Near(LonLat a, double lat, double lon, double degrees) {
  return std::hypot(a.lat - lat, a.lon - lon) < degrees;
}

TEST(AsfEstimate, LandOnOnePathMovesTheTdsTheWayOfThePhysics) {
  const TripletGeometry g = Triplet("7980WX");
  const LonLat master = Master(g), w = Secondary(g, 0);
  const double lat = 27.5, westLon = 86.0;  // open Gulf
  AsfEstimate allSea([](double, double) { return false; });
  EXPECT_EQ(allSea.TdCorrections(g, lat, westLon), (std::array<double, 2>{0, 0}));

  // Land only around the master: its signal comes later, so both TDs read smaller.
  AsfEstimate masterLand([&](double la, double lo) { return Near(master, la, lo, 0.5); });
  auto c = masterLand.TdCorrections(g, lat, westLon);
  EXPECT_LT(c[0], -0.05);
  EXPECT_DOUBLE_EQ(c[0], c[1]);
  // Land only around W: TD1 reads larger, TD2 (X) not at all.
  AsfEstimate wLand([&](double la, double lo) { return Near(w, la, lo, 0.5); });
  c = wLand.TdCorrections(g, lat, westLon);
  EXPECT_GT(c[0], 0.05);
  EXPECT_DOUBLE_EQ(c[1], 0);
}

TEST(AsfEstimate, PathsAcrossABandOfLandAndTheOrderOfAsking) {
  // Land from 1 to 2 degrees east on the equator, a station at 0, 0.
  const LandTest band = [](double lat, double lon) {
    return std::fabs(lat) < 1 && lon > 1 && lon < 2;
  };
  const SecondaryPhase sea(kSeaWater), land(kLand);
  const double degree = 111.319;    // km along the equator
  for (double lat : {0.0, 0.05}) {  // on a ray, and between two
    AsfEstimate asf(band);
    const double km = std::hypot(3 * degree, lat * 110.574);
    const double expected =
        MillingtonDelay({{false, degree}, {true, degree}, {false, km - 2 * degree}}, sea, land) -
        sea.Microseconds(km);
    EXPECT_NEAR(asf.ExtraDelay({0, 0}, {3, lat}), expected, 0.01) << lat;
  }
  // A result never depends on what was asked before, also when a ray had to reach further.
  const LonLat station{0, 0}, near{1.5, 0.02}, far{12, 0.1};
  AsfEstimate fresh(band), used(band);
  used.ExtraDelay(station, near);
  EXPECT_EQ(used.ExtraDelay(station, far), fresh.ExtraDelay(station, far));
  EXPECT_EQ(used.ExtraDelay(station, near), AsfEstimate(band).ExtraDelay(station, near));
}

TEST(AsfEstimate, LakesCountAsLand) {
  // Twice, a new grid in the place of the last, asked first in the square degree the last one
  // was asked last: each reads its own tiles.
  for (int round = 0; round < 2; ++round) {
    auto shoreline = OpenShoreline(Resolution::kIntermediate);
    ASSERT_TRUE(shoreline) << shoreline.error().reason;
    LandGrid grid(std::move(*shoreline));
    EXPECT_FALSE(grid.IsLand(30.3, -89.0));   // Mississippi Sound
    EXPECT_TRUE(grid.IsLand(26.95, -80.83));  // Lake Okeechobee
    EXPECT_TRUE(grid.IsLand(28.54, -81.38));  // Orlando
    EXPECT_FALSE(grid.IsLand(27.5, -83.5));   // the Gulf off Tampa
    EXPECT_TRUE(grid.IsLand(30.6, -88.6));    // Mississippi, inland
  }
}

TEST(AsfEstimate, TdsReadWithTheDelaysComeBackToTheirPosition) {
  auto opened = AsfEstimate::Open();
  ASSERT_TRUE(opened) << opened.error().reason;
  const TripletGeometry g = Triplet("7980WY");
  // Off Mississippi, where all three paths cross land, and out in the Gulf.
  for (auto [lat, westLon] : {std::pair{30.26, 88.9}, {29.6, 88.4}, {27.0, 86.0}, {28.5, 83.2}}) {
    const auto tds = CoastPositionToTd(g, **opened, lat, westLon);
    ASSERT_TRUE(tds);
    const auto fix = CoastTdToPosition(g, **opened, tds->td1, tds->td2);
    ASSERT_TRUE(fix) << lat << " " << westLon;
    EXPECT_LT(DistanceMetres(fix->latitude, fix->longitude, lat, westLon), 0.01)
        << lat << " " << westLon;
  }
}

struct Spot {
  std::string name, triplet;
  double td1, td2, lat, lon;  // lon east
};

std::vector<Spot> KnownSpots() {
  std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/data/known_spots_7980.csv");
  std::vector<Spot> spots;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream s(line);
    Spot p;
    std::string cell;
    std::getline(s, p.name, ',');
    std::getline(s, p.triplet, ',');
    std::getline(s, cell, ',');
    p.td1 = std::stod(cell);
    std::getline(s, cell, ',');
    p.td2 = std::stod(cell);
    std::getline(s, cell, ',');
    p.lat = std::stod(cell);
    std::getline(s, cell, ',');
    p.lon = std::stod(cell);
    spots.push_back(p);
  }
  return spots;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

TEST(AsfEstimate, KnownSpotsComeCloseWithoutCalibration) {
  auto opened = AsfEstimate::Open();
  ASSERT_TRUE(opened) << opened.error().reason;
  AsfEstimate* asf = opened->get();
  std::vector<double> before, after;
  for (const Spot& s : KnownSpots()) {
    const TripletGeometry g = Triplet(s.triplet.c_str());
    auto fix = ExactTdToPosition(g, s.td1, s.td2);
    ASSERT_TRUE(fix) << s.name;
    before.push_back(DistanceMetres(fix->latitude, fix->longitude, s.lat, -s.lon));
    for (int i = 0; i < 3; ++i) {
      auto c = asf->TdCorrections(g, fix->latitude, fix->longitude);
      fix = ExactTdToPosition(g, s.td1 - c[0], s.td2 - c[1]);
      ASSERT_TRUE(fix) << s.name;
    }
    after.push_back(DistanceMetres(fix->latitude, fix->longitude, s.lat, -s.lon));
    std::cout << s.name << " " << s.triplet << ": " << before.back() << " m -> " << after.back()
              << " m\n";
  }
  std::cout << "median " << Median(before) << " m -> " << Median(after) << " m\n";
  // 450 m on the sea-water model alone, 391 m with the estimate on average land.
  EXPECT_LT(Median(after), Median(before) - 40);
}

}  // namespace
}  // namespace qf::coast
