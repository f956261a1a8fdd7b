#include "loran/loran.h"
#include "loran/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "loran/chain_table.h"
#include "loran/coverage.h"
#include "loran/formats.h"

namespace qf {
namespace {

TripletGeometry Geometry(std::string_view code, double correction = 0) {
  TripletGeometry g;
  EXPECT_EQ(SetUpTriplet(g, correction, code), TripletStatus::kOk) << code;
  return g;
}

double TwoDecimals(double td) {
  return double(RoundHalfEven(td * 100.0L) / 100);
}

TEST(SetUpTriplet, RefusesWhatTheChainTableCannotSetUp) {
  struct Case {
    const char* code;
    TripletStatus status;
  } cases[] = {
      {"1234WX", TripletStatus::kUnknownChain},  {"*793XY", TripletStatus::kUnknownChain},
      {"", TripletStatus::kUnknownChain},        {"9960WQ", TripletStatus::kUnknownLetter},
      {"4990WX", TripletStatus::kUnknownLetter},  // 4990 has no W
      {"9960W", TripletStatus::kUnknownLetter},  {"9960wx", TripletStatus::kUnknownLetter},
      {"9960WW", TripletStatus::kSameLetters},
  };
  for (const Case& c : cases) {
    TripletGeometry g = Geometry("9960WX");
    EXPECT_EQ(SetUpTriplet(g, 3.5, c.code), c.status) << c.code;
    EXPECT_FALSE(g.valid) << c.code;

    // Through the entry point: every operation that needs the geometry reports status 12 and
    // leaves its outputs alone.
    for (int16_t op : {kOpSetUp, kOpTdToPosition, kOpPositionToTd}) {
      int16_t operation = op;
      double a = 16000, b = 40000, cc = 41.3, d = 71.0;
      LoranCompute(g, operation, a, b, cc, d, c.code);
      EXPECT_EQ(operation, kStatusOutOfRange) << c.code << " op " << op;
      if (op != kOpSetUp) {
        EXPECT_EQ(a, 16000);
        EXPECT_EQ(b, 40000);
        EXPECT_EQ(cc, 41.3);
        EXPECT_EQ(d, 71.0);
      }
    }
  }
}

TEST(SetUpTriplet, TakesThePairsInTheOrderOfTheCode) {
  // "7930" is row 5; the five-character "*7930" of row 6 never matches.
  TripletGeometry labrador = Geometry("7930WX", -2.5);
  EXPECT_EQ(labrador.pair[1].codingDelay, 26000);
  EXPECT_EQ(labrador.magneticCorrection, -2.5);

  TripletGeometry wx = Geometry("9960WX"), xw = Geometry("9960XW");
  EXPECT_EQ(wx.pair[0].letter, 'W');
  EXPECT_EQ(TwoDecimals(wx.pair[0].baselineTime), 2797.20);
  EXPECT_EQ(TwoDecimals(wx.pair[1].baselineTime), 1969.93);
  EXPECT_EQ(xw.pair[0].letter, 'X');
  EXPECT_EQ(xw.pair[0].baselineTime, wx.pair[1].baselineTime);
  EXPECT_EQ(xw.pair[1].baselineTime, wx.pair[0].baselineTime);
  EXPECT_EQ(xw.pair[0].codingDelay, 25000);
}

TEST(LoranCompute, PositionToTd) {
  struct Case {
    const char* code;
    double lat, lon, td1, td2;
  } cases[] = {
      {"9960XW", 41.3040, 71.0000, 25602.16, 14257.10},
      {"9960WX", 41.3040, 71.0000, 14257.10, 25602.16},
      {"9960XW", 41.3000, 71.0000, 25599.66, 14259.69},
      {"7980WX", 28.3000, 84.0000, 14168.67, 31064.26},
      {"7980WY", 27.5800, 82.5000, 14243.18, 44811.26},
      {"9960WY", 40.3000, 72.0000, 14806.67, 43605.02},
  };
  for (const Case& c : cases) {
    TripletGeometry g = Geometry(c.code, 7.5);  // the correction plays no part
    int16_t op = kOpPositionToTd;
    double td1 = 0, td2 = 0, lat = c.lat, lon = c.lon;
    LoranCompute(g, op, td1, td2, lat, lon, c.code);
    EXPECT_EQ(op, kOpPositionToTd);
    EXPECT_EQ(TwoDecimals(td1), c.td1) << c.code << " " << c.lat;
    EXPECT_EQ(TwoDecimals(td2), c.td2) << c.code << " " << c.lat;
    EXPECT_EQ(lat, c.lat);
    EXPECT_EQ(lon, c.lon);
  }
}

TEST(LoranCompute, TdToPosition) {
  struct Case {
    const char* code;
    double td1, td2, lat, lon;
  } cases[] = {
      {"9960XW", 25602.16, 14257.10, 41.3042, 71.0001},
      {"7980WX", 14168.67, 31064.26, 28.3000, 84.0001},
      {"7980WY", 14244.97, 44816.14, 27.5840, 82.5001},  // the TDs of 27 deg 58'40"
      {"9960WY", 14806.67, 43605.02, 40.3000, 72.0000},
      // The crossing nearer the master, whichever letter comes first.
      {"9960WY", 14805.14, 43610.50, 40.3040, 72.0000},
      {"9960YW", 43610.50, 14805.14, 40.3040, 72.0000},
      // 180 deg 42' west comes back as 179 deg 18' east.
      {"9990YX", 34346.81, 14205.22, 55.0000, -179.3000},
  };
  for (const Case& c : cases) {
    TripletGeometry g = Geometry(c.code);
    int16_t op = kOpTdToPosition;
    double td1 = c.td1, td2 = c.td2, lat = 0, lon = 0;
    LoranCompute(g, op, td1, td2, lat, lon, c.code);
    EXPECT_EQ(op, kOpTdToPosition) << c.code;
    EXPECT_NEAR(lat, c.lat, 1e-9) << c.code << " " << c.td1;
    EXPECT_NEAR(lon, c.lon, 1e-9) << c.code << " " << c.td1;
  }
}

TEST(LoranCompute, HeadingDistance) {
  struct Case {
    double lat1, lon1, lat2, lon2, correction, heading, tolerance, distance;
  } cases[] = {
      {41.3040, 71.0000, 42.0000, 70.0000, 0, 56.527, 5e-4, 53.63},
      {42.0000, 70.0000, 41.3040, 71.0000, 0, 237.193, 5e-4, 53.63},
      {27.5800, 82.5000, 27.4530, 82.4000, 0, 144.549, 5e-4, 15.30},
      {27.5800, 82.5000, 27.4530, 82.4000, -2.5, 142.049, 5e-4, 15.30},
      // Along a meridian the zero-divisor guard leaves the heading a hair below a full turn,
      // and the correction is not brought back into 0..360.
      {10.0000, 0, 11.0000, 0, 0, 359.99999, 1e-5, 59.73},
      {10.0000, 0, 11.0000, 0, 5, 364.99999, 1e-5, 59.73},
      {0, 0.3000, 0, -0.3000, 0, 90.0000, 5e-5, 60.11},
      {30.0000, 179.0000, 30.0000, -179.0000, 0, 270.500, 5e-4, 104.20},
  };
  for (const Case& c : cases) {
    TripletGeometry g = Geometry("9960WX", c.correction);
    int16_t op = kOpHeadingDistance;
    double a = c.lat1, b = c.lon1, heading = c.lat2, distance = c.lon2;
    LoranCompute(g, op, a, b, heading, distance, "9960WX");
    EXPECT_EQ(op, kOpHeadingDistance);
    EXPECT_NEAR(heading, c.heading, c.tolerance) << c.lat1 << " " << c.lon1;
    EXPECT_NEAR(distance, c.distance, 1e-9) << c.lat1 << " " << c.lon1;
  }
}

// A true heading plus the correction, as HeadingDistance gives it, and what every screen and
// sheet shows of it.
TEST(WholeHeading, RoundsThenComesIntoZeroTo359) {
  struct Case {
    double heading;
    int16_t shown;
  } cases[] = {
      {359.6 + 0, 0}, {359.6 + 0.5, 0}, {359.6 + 14.5, 14}, {359.6 - 1, 359},
      {0.2 - 0.5, 0}, {360, 0},         {720.4, 0},         {-1.2, 359},
      {44.5, 44},     {45.5, 46},       {-360.6, 359},      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeHeading(c.heading), c.shown) << c.heading;
}

TEST(LoranCompute, OtherOperationNumbersDoNothing) {
  TripletGeometry g = Geometry("9960WX");
  for (int16_t op : {int16_t(0), int16_t(5), int16_t(12), int16_t(-1)}) {
    int16_t operation = op;
    double a = 1, b = 2, c = 3, d = 4;
    LoranCompute(g, operation, a, b, c, d, "1234QQ");
    EXPECT_EQ(operation, op);
    EXPECT_EQ(a + b * 10 + c * 100 + d * 1000, 4321);
    EXPECT_TRUE(g.valid);
  }
}

// A TD is accepted strictly between the coding delay and the coding delay plus twice the
// baseline time; TD1 is judged before TD2 is looked at.
TEST(TdToPosition, RangeRule) {
  TripletGeometry g = Geometry("9960WX");
  const TripletPair &p1 = g.pair[0], &p2 = g.pair[1];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double mid1 = p1.codingDelay + p1.baselineTime, mid2 = p2.codingDelay + p2.baselineTime;
  double top1 = TwoDecimals(p1.codingDelay + 2 * p1.baselineTime);
  double top2 = TwoDecimals(p2.codingDelay + 2 * p2.baselineTime);
  struct Case {
    double td1, td2;
    bool accepted;
  } cases[] = {
      {mid1, mid2, true},  // on both perpendicular bisectors
      {p1.codingDelay, mid2, false},
      {std::nextafter(p1.codingDelay, 0.0), mid2, false},
      {top1, mid2, false},
      {top1 + 0.01, mid2, false},
      {p1.codingDelay, nan, false},
      {mid1, p2.codingDelay, false},
      {mid1, top2, false},
      {nan, mid2, false},
      {mid1, nan, false},
  };
  for (const Case& c : cases) {
    double lat = 7, lon = 8;
    EXPECT_EQ(TdToPosition(g, c.td1, c.td2, lat, lon), c.accepted) << c.td1 << " " << c.td2;
    EXPECT_TRUE(c.accepted ? std::isfinite(lat) && std::isfinite(lon) : lat == 7 && lon == 8);
  }
}

TEST(TdToPosition, LinesOfPositionThatDoNotMeetAreOutOfRange) {
  TripletGeometry g = Geometry("9960WX");
  int16_t op = kOpTdToPosition;
  double td1 = 11027.97, td2 = 26398.65, lat = 7, lon = 8;  // both pass the range rule
  LoranCompute(g, op, td1, td2, lat, lon, "9960WX");
  EXPECT_EQ(op, kStatusOutOfRange);
  EXPECT_EQ(lat, 7);
  EXPECT_EQ(lon, 8);
}

TEST(TdToCrossings, BothCrossingsAsEachAlone) {
  const TripletGeometry g = Geometry("9960WX");
  const struct {
    double td1, td2;
    bool meet;
  } cases[] = {{14902.39, 26141.78, true},
               {13433.13, 25324.16, true},
               {11027.97, 26398.65, false},
               {1, 26141.78, false}};
  for (const auto& c : cases) {
    double lat[2] = {7, 7}, lon[2] = {8, 8}, oneLat = 0, oneLon = 0;
    ASSERT_EQ(TdToCrossings(g, c.td1, c.td2, lat, lon), c.meet) << c.td1;
    if (!c.meet) {
      EXPECT_EQ(lat[0] + lat[1] + lon[0] + lon[1], 30);  // untouched
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(
          TdToCrossing(g, k == 0 ? g.branchSign : -g.branchSign, c.td1, c.td2, oneLat, oneLon));
      EXPECT_EQ(lat[k], oneLat) << k;  // to the bit
      EXPECT_EQ(lon[k], oneLon) << k;
    }
  }
}

// Double must give long double's answer to the bit wherever it is used in its place: over every
// triplet, TDs anywhere in range and a third of them within a hair of the range's ends (the
// baseline extensions, where the closed form magnifies rounding most), and points on either side
// of the coverage's edge.
TEST(RealType, DoubleGivesLongDoublesAnswers) {
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> unit(0, 1);
  int pairs = 0, met = 0;
  for (const LoranChain& chain : kChainTable) {
    for (int i = 0; i < chain.secondaries; ++i) {
      for (int j = 0; j < chain.secondaries; ++j) {
        if (i == j) continue;
        const std::string code =
            std::string(chain.text) + chain.station[i].letter + chain.station[j].letter;
        TripletGeometry g;
        if (SetUpTriplet(g, 0, code) != TripletStatus::kOk) continue;  // a chain not in use
        for (int n = 0; n < 1000; ++n, ++pairs) {
          double td[2];
          for (int k = 0; k < 2; ++k) {
            double f = unit(rng);
            if (n % 3 == 0) {
              const double hair = std::pow(10.0, -9 * unit(rng));
              f = unit(rng) < 0.5 ? hair : 1 - hair;
            }
            const TripletPair& p = g.pair[k];
            td[k] = TwoDecimals(p.codingDelay + 2 * p.baselineTime * f);
          }
          double lat[2] = {7, 7}, lon[2] = {7, 7}, wideLat[2] = {7, 7}, wideLon[2] = {7, 7};
          const bool meet = TdToCrossings<long double>(g, td[0], td[1], wideLat, wideLon);
          ASSERT_EQ(TdToCrossings<double>(g, td[0], td[1], lat, lon), meet) << code << td[0];
          met += meet;
          for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(lat[k], wideLat[k]) << code << " " << td[0] << " " << td[1];
            ASSERT_EQ(lon[k], wideLon[k]) << code << " " << td[0] << " " << td[1];
          }
          for (int sign : {1, -1}) {
            double a = 7, b = 7, wideA = 7, wideB = 7;
            const bool near = TdToCrossing<long double>(g, sign, td[0], td[1], wideA, wideB, true);
            ASSERT_EQ(TdToCrossing<double>(g, sign, td[0], td[1], a, b, true), near) << code;
            ASSERT_EQ(a, wideA) << code << " " << td[0] << " " << td[1];
            ASSERT_EQ(b, wideB) << code << " " << td[0] << " " << td[1];
          }
        }
        // Points a hair either side of 1000 nm from the master.
        const long double reach = kCoverageMiles / kNauticalMilesPerRadian;
        for (int n = 0; n < 40; ++n) {
          const DirectResult at =
              GeodesicDirect(g.pair[0].masterLat, g.pair[0].masterLon, kTwoPi * unit(rng),
                             reach * (1 + (unit(rng) - 0.5) * 2e-8));
          const double lat =
              double(std::atan(std::tan(at.beta2) / (1 - kFlattening)) / kRadiansPerDegree);
          const double lon = double(at.lambda2 / kRadiansPerDegree);
          ASSERT_EQ(Covers<double>(g, lat, lon), Covers<long double>(g, lat, lon))
              << code << " " << lat << " " << lon;
        }
      }
    }
  }
  EXPECT_GT(met, pairs / 2);  // most pairs meet: the crossings were compared, not only failures
}

// A station that serves several chains stands at one place: two rows within a few kilometres of
// each other name the same station and agree to the rounding of their digits (0.1", 3 m).
TEST(ChainTable, SameStationSamePlaceInEveryChain) {
  struct Station {
    std::string name;
    long double lat, lon;  // seconds of arc
  };
  std::vector<Station> stations;
  auto seconds = [](double packed) { return UnpackDms(packed) * 3600; };
  for (const LoranChain& chain : kChainTable) {
    stations.push_back({std::string(chain.text) + " M", seconds(chain.masterLatitude),
                        seconds(chain.masterLongitude)});
    for (int i = 0; i < chain.secondaries; ++i) {
      const SecondaryStation& s = chain.station[i];
      if ((chain.text == "8970" || chain.text == "9970") && s.letter == 'Z') continue;
      stations.push_back(
          {std::string(chain.text) + " " + s.letter, seconds(s.latitude), seconds(s.longitude)});
    }
  }
  int shared = 0;
  for (size_t i = 0; i < stations.size(); ++i)
    for (size_t j = i + 1; j < stations.size(); ++j) {
      const Station &a = stations[i], &b = stations[j];
      const long double dLat = std::fabs(a.lat - b.lat), dLon = std::fabs(a.lon - b.lon);
      if (dLat > 120 || dLon > 240) continue;  // another station
      ++shared;
      EXPECT_LT(dLat, 0.1L) << a.name << " and " << b.name;
      EXPECT_LT(dLon, 0.1L) << a.name << " and " << b.name;
    }
  EXPECT_GE(shared, 20);  // the check saw the stations that chains share
}

// Round every station the TDs change no faster than the signal travels: the sea-water
// correction's 1/t term is bounded where its fit stops holding.
TEST(PositionToTd, StaysBoundedRoundEveryStation) {
  constexpr double kMetresPerMicrosecond = 299.69;
  for (const LoranChain& chain : kChainTable) {
    if (chain.text.size() != 4) continue;
    for (int i = 1; i < chain.secondaries; ++i) {
      const std::string code =
          std::string(chain.text) + chain.station[0].letter + chain.station[i].letter;
      TripletGeometry g = Geometry(code);
      const double stations[][2] = {{chain.masterLatitude, chain.masterLongitude},
                                    {chain.station[0].latitude, chain.station[0].longitude},
                                    {chain.station[i].latitude, chain.station[i].longitude}};
      for (const auto& s : stations) {
        double at1, at2;
        PositionToTd(g, s[0], s[1], at1, at2);
        const long double beta = ReducedLatitude(UnpackDms(s[0]) * kRadiansPerDegree);
        for (double metres : {30.0, 1000.0, 10000.0})
          for (double azimuth : {0.3, 2.0, 4.5}) {
            DirectResult p = GeodesicDirect(beta, UnpackDms(s[1]) * kRadiansPerDegree, azimuth,
                                            metres / 1852 / kNauticalMilesPerRadian);
            const double lat =
                double(std::atan(std::tan(p.beta2) / (1 - kFlattening)) / kRadiansPerDegree);
            double td1, td2;
            PositionToTd(g, PackDegrees(lat), PackDegrees(double(p.lambda2 / kRadiansPerDegree)),
                         td1, td2);
            // Twice the path (both ranges change) plus the whole second a position is kept to.
            const double most = 2 * (metres + 40) / kMetresPerMicrosecond + 0.1;
            EXPECT_LT(std::fabs(td1 - at1), most) << code << " " << metres << " m";
            EXPECT_LT(std::fabs(td2 - at2), most) << code << " " << metres << " m";
          }
      }
    }
  }
  // The 9960 master itself: TD1 at the top of its range.
  TripletGeometry g = Geometry("9960WX");
  double td1, td2;
  PositionToTd(g, PackDegrees(42.7139), PackDegrees(76.8261), td1, td2);
  EXPECT_NEAR(td1, 16594.4, 1);
}

TEST(DegeneratePaths, GiveFiniteResults) {
  TripletGeometry g = Geometry("9960WX");
  double heading = -1, distance = -1;
  HeadingDistance(g, 41.3040, 71.0000, 41.3040, 71.0000, heading, distance);
  EXPECT_EQ(distance, 0);
  EXPECT_TRUE(std::isfinite(heading));

  // At the master TD1 is its upper limit; at the W secondary it is the coding delay.
  const TripletPair& p = g.pair[0];
  double td1 = 0, td2 = 0;
  PositionToTd(g, 42.42506, 76.49339, td1, td2);
  EXPECT_NEAR(td1, p.codingDelay + 2 * p.baselineTime, 1e-6);
  EXPECT_TRUE(std::isfinite(td2));
  PositionToTd(g, 46.48272, 67.55377, td1, td2);
  EXPECT_NEAR(td1, p.codingDelay, 1e-6);
  EXPECT_TRUE(std::isfinite(td2));

  EXPECT_EQ(PathTime(0), 0);
  InverseResult same = GeodesicInverse(0.7, 1.2, 0.7, 1.2);
  EXPECT_EQ(same.s, 0);
  EXPECT_TRUE(std::isfinite(same.a12) && std::isfinite(same.a21));

  // Exact antipodes: half a meridian, by way of the pole.
  InverseResult opposite = GeodesicInverse(0.3, 0, -0.3, kPi);
  EXPECT_NEAR(opposite.s, kPi * (1 - kFlattening / 2), 1e-5);
}

}  // namespace
}  // namespace qf
