#include "loran/coverage.h"
#include "loran/geodesy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace qf {
namespace {

constexpr int kRays = 180;     // two degrees apart
constexpr int kStepsOut = 50;  // 20 miles apart

long double Arc(long double beta, long double lambda, long double toBeta, long double toLambda) {
  return GeodesicInverse(beta, lambda, toBeta, toLambda).s;
}

}  // namespace

TripletCoverage CoverageOf(const TripletGeometry& g) {
  TripletCoverage coverage;
  if (!g.valid) return coverage;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (TdRange& r : coverage.td) r = {kInf, -kInf};

  const long double reach = kCoverageMiles / kNauticalMilesPerRadian;
  const TripletPair* pair = g.pair.data();
  for (int ray = 0; ray < kRays; ++ray) {
    const long double azimuth = ray * kTwoPi / kRays;
    for (int step = 1; step <= kStepsOut; ++step) {
      DirectResult at =
          GeodesicDirect(pair[0].masterLat, pair[0].masterLon, azimuth, reach * step / kStepsOut);
      const long double m = Arc(at.beta2, at.lambda2, pair[0].masterLat, pair[0].masterLon);
      long double s[2];
      bool inReach = m <= reach;
      for (int k = 0; k < 2; ++k) {
        s[k] = Arc(at.beta2, at.lambda2, pair[k].secondaryLat, pair[k].secondaryLon);
        inReach = inReach && s[k] <= reach;
      }
      if (!inReach) continue;
      for (int k = 0; k < 2; ++k) {
        const double td = double((long double)pair[k].baselineTime + pair[k].codingDelay +
                                 PathTime(s[k]) - PathTime(m));
        coverage.td[k].low = std::min(coverage.td[k].low, td);
        coverage.td[k].high = std::max(coverage.td[k].high, td);
      }
    }
  }
  // Path-time corrections can take a sample a hair past what the solver accepts.
  for (int k = 0; k < 2; ++k) {
    TdRange& r = coverage.td[k];
    r.low = std::max(r.low, pair[k].codingDelay);
    r.high = std::min(r.high, pair[k].codingDelay + 2 * pair[k].baselineTime);
    if (r.low > r.high) r = {};
  }
  return coverage;
}

template <typename Real>
bool Covers(const TripletGeometry& g, double latitude, double longitude) {
  if (!g.valid || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  const Real reach = Real(kCoverageMiles / kNauticalMilesPerRadian);
  const double to[3][2] = {{g.pair[0].masterLat, g.pair[0].masterLon},
                           {g.pair[0].secondaryLat, g.pair[0].secondaryLon},
                           {g.pair[1].secondaryLat, g.pair[1].secondaryLon}};
  // Most points lie well inside or well outside: the sphere tells those apart at the cost of a
  // few sines, and only a point near the edge of a station's reach needs the geodesic.
  int near[3];
  int unclear = 0;
  for (int k = 0; k < 3; ++k) {
    const double arc = RoughArc(latitude * double(kRadiansPerDegree),
                                longitude * double(kRadiansPerDegree), to[k][0], to[k][1]);
    if (arc > double(reach) + kRoughArc) return false;
    if (arc > double(reach) - kRoughArc) near[unclear++] = k;
  }
  const Real beta = ReducedLatitude<Real>(latitude * Real(kRadiansPerDegree));
  const Real lambda = longitude * Real(kRadiansPerDegree);
  for (int n = 0; n < unclear; ++n) {
    const double* station = to[near[n]];
    const Real arc = GeodesicInverse<Real>(beta, lambda, station[0], station[1]).s;
    // Double decides only where its arc is clear of the edge (some 6 mm).
    if (std::is_same_v<Real, double> && std::fabs(arc - reach) < 1e-9)
      return Covers<long double>(g, latitude, longitude);
    if (arc > reach) return false;
  }
  return true;
}

template bool Covers<double>(const TripletGeometry&, double, double);
template bool Covers<long double>(const TripletGeometry&, double, double);

}  // namespace qf
