// The closed forms against GeographicLib's geodesics on the same ellipsoid.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "loran/chain_table.h"
#include "loran/formats.h"
#include "loran/geodesy.h"
#include "loran/loran.h"

namespace qf {
namespace {

constexpr double kFlat = 1 / 298.26;
constexpr double kMetresPerRadian = 3443.9174 * 1852;

const GeographicLib::Geodesic& Exact() {
  static const GeographicLib::Geodesic geodesic(1, kFlat);
  return geodesic;
}

long double Reduced(double latDegrees) {
  return ReducedLatitude(latDegrees * kRadiansPerDegree);
}
double Geodetic(long double beta) {
  return double(std::atan(std::tan(beta) / (1 - kFlattening)) / kRadiansPerDegree);
}
double AngleGap(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

TEST(GeodesicInverse, AgreesWithTheExactGeodesicUpTo015Radian) {
  std::mt19937 random(4990);
  std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), azimuth(0, 360),
      arc(1e-4, 0.15);
  double worstArc = 0, worstAzimuth = 0;
  for (int i = 0; i < 2000; ++i) {
    double lat1 = lat(random), lon1 = lon(random), lat2, lon2, azi2;
    Exact().Direct(lat1, lon1, azimuth(random), arc(random), lat2, lon2, azi2);
    double s12, azi1;
    Exact().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    // West-positive longitudes.
    InverseResult r = GeodesicInverse(Reduced(lat1), -lon1 * kRadiansPerDegree, Reduced(lat2),
                                      -lon2 * kRadiansPerDegree);
    worstArc = std::max(worstArc, double(std::fabs(r.s - s12)));
    worstAzimuth = std::max({worstAzimuth, AngleGap(double(r.a12 / kRadiansPerDegree), azi1),
                             AngleGap(double(r.a21 / kRadiansPerDegree), azi2 + 180)});
    ASSERT_TRUE(r.a12 >= 0 && r.a12 < kTwoPi && r.a21 >= 0 && r.a21 < kTwoPi);
  }
  EXPECT_LT(worstArc, 1e-9);
  EXPECT_LT(worstAzimuth, 2e-6);
}

// The sphere's quick arc stays within its stated bound of the geodesic, at any latitude and out
// to arcs far past a station's reach, the point's latitude geodetic and the station's reduced.
TEST(RoughArc, StaysWithinItsBoundOfTheGeodesic) {
  std::mt19937 random(26);
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), azimuth(0, 360),
      arc(1e-4, 3.1);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    double lat1 = lat(random), lon1 = lon(random), lat2, lon2, azi2, s12;
    Exact().Direct(lat1, lon1, azimuth(random), arc(random), lat2, lon2, azi2);
    Exact().Inverse(lat1, lon1, lat2, lon2, s12);
    const double rough =
        RoughArc(lat1 * double(kRadiansPerDegree), -lon1 * double(kRadiansPerDegree),
                 double(Reduced(lat2)), -lon2 * double(kRadiansPerDegree));
    worst = std::max(worst, std::fabs(rough - s12));
  }
  EXPECT_LT(worst, kRoughArc / 1.5) << worst;
}

// The second-order series drifts along meridians at mid-latitudes: up to 1.3 m at 0.15 rad.
TEST(GeodesicDirect, EndsWithinMetresOfTheExactEndPoint) {
  std::mt19937 random(9960);
  std::uniform_real_distribution<double> lat(-70, 70), azimuth(0, 360), arc(1e-4, 0.15);
  double worst = 0;
  for (int i = 0; i < 2000; ++i) {
    double lat1 = lat(random), azi = azimuth(random), s = arc(random), lat2, lon2;
    Exact().Direct(lat1, 0, azi, s, lat2, lon2);
    DirectResult r = GeodesicDirect(Reduced(lat1), 0, azi * kRadiansPerDegree, s);
    double gap;
    Exact().Inverse(lat2, lon2, Geodetic(r.beta2), double(-r.lambda2 / kRadiansPerDegree), gap);
    worst = std::max(worst, gap);
  }
  EXPECT_LT(worst * kMetresPerRadian, 1.5);
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Every offered triplet: positions between the two baselines within 300 nm of the master, to
// TDs shown to two decimals and back. Where the lines of position cross at a narrow angle the
// closed form is kilometres off, so the median is what is held to account.
TEST(TdToPosition, RoundTripOverEveryOfferedTriplet) {
  int triplets = 0;
  for (const ChainChoice& chain : kChainChoices) {
    for (int i = 0; i < chain.pairCount; ++i) {
      std::string code =
          std::string(chain.line.substr(0, 4)) + chain.pairs[i].front() + chain.pairs[i].back();
      TripletGeometry g;
      ASSERT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk) << code;
      ++triplets;
      double masterLat = Geodetic(g.pair[0].masterLat);
      double masterLon = double(-g.pair[0].masterLon / kRadiansPerDegree);
      double from = double(g.pair[0].baselineAzimuth / kRadiansPerDegree);
      double sweep =
          std::remainder(double(g.pair[1].baselineAzimuth / kRadiansPerDegree) - from, 360.0);

      std::vector<double> errors;
      int refused = 0;
      for (int a = 1; a <= 15; ++a) {
        for (int r = 1; r <= 20; ++r) {
          double lat, lon;
          Exact().Direct(masterLat, masterLon, from + sweep * a / 16, 15.0 * r / 3443.9174, lat,
                         lon);
          double packedLat = PackPosition(lat), packedLon = PackPosition(-lon);
          double td1, td2, backLat = 0, backLon = 0;
          ASSERT_TRUE(PositionToTd(g, packedLat, packedLon, td1, td2));
          td1 = double(RoundHalfEven(td1 * 100.0L) / 100);
          td2 = double(RoundHalfEven(td2 * 100.0L) / 100);
          if (!TdToPosition(g, td1, td2, backLat, backLon)) {
            ++refused;
            continue;
          }
          double gap;
          Exact().Inverse(double(UnpackDms(packedLat)), double(-UnpackDms(packedLon)),
                          double(UnpackDms(backLat)), double(-UnpackDms(backLon)), gap);
          errors.push_back(gap * kMetresPerRadian);
        }
      }
      EXPECT_EQ(refused, 0) << code;
      ASSERT_FALSE(errors.empty()) << code;
      EXPECT_LT(Median(errors), 100) << code;
    }
  }
  EXPECT_EQ(triplets, 49);
}

}  // namespace
}  // namespace qf
