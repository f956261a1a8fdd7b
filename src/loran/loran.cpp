// Triplet set-up, the two TD solvers, heading and distance, and the LoranCompute entry point.
#include "loran/loran.h"

#include <algorithm>
#include <cmath>

#include "loran/chain_table.h"
#include "loran/formats.h"
#include "loran/geodesy.h"

namespace qf {
namespace {

constexpr long double kGuard = 1e-9L;
constexpr long double kRangeScale = 21295.8736L;  // microseconds per radian of range difference

struct Reduced {
  long double beta, lambda;
};

// A PackedDms position as reduced latitude and west-positive longitude in radians.
Reduced ToReduced(double latitude, double longitude) {
  return {ReducedLatitude(UnpackDms(latitude) * kRadiansPerDegree),
          UnpackDms(longitude) * kRadiansPerDegree};
}

const SecondaryStation* FindStation(const LoranChain& chain, char letter) {
  auto end = chain.station.begin() + chain.secondaries;
  auto it = std::find_if(chain.station.begin(), end,
                         [letter](const SecondaryStation& s) { return s.letter == letter; });
  return it == end ? nullptr : &*it;
}

}  // namespace

TripletStatus SetUpTriplet(TripletGeometry& geometry, double magneticCorrection,
                           std::string_view tripletCode) {
  geometry = TripletGeometry{};
  geometry.magneticCorrection = magneticCorrection;

  std::string_view designator = tripletCode.substr(0, 4);
  auto chain = std::find_if(kChainTable.begin(), kChainTable.end(),
                            [designator](const LoranChain& c) { return c.text == designator; });
  if (chain == kChainTable.end()) return TripletStatus::kUnknownChain;

  const SecondaryStation* stations[2];
  for (int k = 0; k < 2; ++k) {
    char letter = tripletCode.size() > size_t(4 + k) ? tripletCode[4 + k] : ' ';
    stations[k] = FindStation(*chain, letter);
    if (stations[k] == nullptr) return TripletStatus::kUnknownLetter;
  }
  if (stations[0] == stations[1]) return TripletStatus::kSameLetters;

  Reduced master = ToReduced(chain->masterLatitude, chain->masterLongitude);
  for (int k = 0; k < 2; ++k) {
    const SecondaryStation& s = *stations[k];
    Reduced secondary = ToReduced(s.latitude, s.longitude);
    InverseResult baseline =
        GeodesicInverse(master.beta, master.lambda, secondary.beta, secondary.lambda);
    TripletPair& p = geometry.pair[k];
    p.letter = s.letter;
    p.codingDelay = s.codingDelay;
    p.masterLat = double(master.beta);
    p.masterLon = double(master.lambda);
    p.secondaryLat = double(secondary.beta);
    p.secondaryLon = double(secondary.lambda);
    p.baselineArc = double(baseline.s);
    p.baselineAzimuth = double(baseline.a12);
    p.reverseAzimuth = double(baseline.a21);
    p.baselineTime = double(PathTime(baseline.s));
  }
  // The two lines of position cross twice; this sign picks the crossing nearer the master,
  // whichever way round the two secondaries are taken.
  long double turn = std::sin((long double)geometry.pair[0].baselineAzimuth -
                              (long double)geometry.pair[1].baselineAzimuth);
  geometry.branchSign = turn > 0 ? 1 : -1;
  geometry.valid = true;
  return TripletStatus::kOk;
}

bool TdToPosition(const TripletGeometry& g, double td1, double td2, double& latitude,
                  double& longitude) {
  return TdToCrossing(g, g.branchSign, td1, td2, latitude, longitude);
}

namespace {

// What the two crossings of a pair of lines of position have in common.
struct CrossingTerms {
  long double a[2], b[2], c[2], alpha[2];
  long double gamma, acosY;
};

bool SharedTerms(const TripletGeometry& g, double td1, double td2, CrossingTerms& t,
                 bool nearestWhenApart = false) {
  if (!g.valid) return false;
  const double td[2] = {td1, td2};
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    long double v = (long double)td[k] - p.codingDelay - p.baselineTime;
    // Written so that a NaN is out of range too.
    if (!(std::fabs(v) < p.baselineTime)) return false;
    long double x = v / kRangeScale;
    t.a[k] = std::sin(x);
    t.c[k] = std::cos(x) - std::cos((long double)p.baselineArc);
    t.b[k] = std::sin((long double)p.baselineArc);
    t.alpha[k] = p.baselineAzimuth;
  }

  // Eliminating the distance from the master leaves P cos(theta) + Q sin(theta) = R.
  long double P = std::cos(t.alpha[1]) * t.c[0] * t.b[1] - std::cos(t.alpha[0]) * t.c[1] * t.b[0];
  long double Q = std::sin(t.alpha[1]) * t.c[0] * t.b[1] - std::sin(t.alpha[0]) * t.c[1] * t.b[0];
  long double R = t.c[1] * t.a[0] - t.c[0] * t.a[1];
  long double N = std::sqrt(P * P + Q * Q);
  if (N == 0) return false;  // no bearing is defined
  t.gamma = ArcTan2(Q, P);
  long double y = R / N;
  if (nearestWhenApart) y = std::clamp(y, -1.0L, 1.0L);
  if (std::fabs(y) > 1) return false;  // the lines of position do not meet
  t.acosY = std::atan(std::sqrt(1 - y * y) / (y == 0 ? kGuard : y));
  if (y < 0) t.acosY += kPi;
  return true;
}

void CrossingOf(const TripletGeometry& g, const CrossingTerms& t, int branchSign, double& latitude,
                double& longitude) {
  long double theta = branchSign * t.acosY + t.gamma;
  long double rho = ArcTan2(t.c[1], t.a[1] + t.b[1] * std::cos(theta - t.alpha[1]));
  DirectResult fix = GeodesicDirect(g.pair[1].masterLat, g.pair[1].masterLon, theta, rho);

  long double latDeg = std::atan(std::tan(fix.beta2) / (1 - kFlattening)) / kRadiansPerDegree;
  long double lonDeg = fix.lambda2 / kRadiansPerDegree;
  // A fix past the date line comes back on its other side, either way.
  if (lonDeg > 180) lonDeg -= 360;
  if (lonDeg < -180) lonDeg += 360;
  latitude = PackPosition(latDeg);
  longitude = PackPosition(lonDeg);
}

}  // namespace

bool TdToCrossing(const TripletGeometry& g, int branchSign, double td1, double td2,
                  double& latitude, double& longitude, bool nearestWhenApart) {
  CrossingTerms t;
  if (!SharedTerms(g, td1, td2, t, nearestWhenApart)) return false;
  CrossingOf(g, t, branchSign, latitude, longitude);
  return true;
}

bool TdToCrossings(const TripletGeometry& g, double td1, double td2, double latitude[2],
                   double longitude[2]) {
  CrossingTerms t;
  if (!SharedTerms(g, td1, td2, t)) return false;
  CrossingOf(g, t, g.branchSign, latitude[0], longitude[0]);
  CrossingOf(g, t, -g.branchSign, latitude[1], longitude[1]);
  return true;
}

bool PositionToTd(const TripletGeometry& g, double latitude, double longitude, double& td1,
                  double& td2) {
  if (!g.valid) return false;
  Reduced at = ToReduced(latitude, longitude);
  double* td[2] = {&td1, &td2};
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    long double tS =
        PathTime(GeodesicInverse(at.beta, at.lambda, p.secondaryLat, p.secondaryLon).s);
    long double tM = PathTime(GeodesicInverse(at.beta, at.lambda, p.masterLat, p.masterLon).s);
    *td[k] = double((long double)p.baselineTime + p.codingDelay + tS - tM);
  }
  return true;
}

void HeadingDistance(const TripletGeometry& g, double lat1, double lon1, double lat2, double lon2,
                     double& heading, double& distance) {
  Reduced from = ToReduced(lat1, lon1), to = ToReduced(lat2, lon2);
  InverseResult r = GeodesicInverse(from.beta, from.lambda, to.beta, to.lambda);
  // Not brought back into 0..360 after the correction: 358 with +5 stays 363 until WholeHeading.
  heading = double(r.a12 / kRadiansPerDegree + g.magneticCorrection);
  distance = double(std::floor(r.s * kNauticalMilesPerRadian * 100 + 0.5L) / 100);
}

int16_t WholeHeading(double heading) {
  if (!std::isfinite(heading)) return 0;
  const long double whole = std::fmod(RoundHalfEven(heading), 360.0L);
  return static_cast<int16_t>(whole < 0 ? whole + 360 : whole);
}

void LoranCompute(TripletGeometry& geometry, int16_t& operation, double& a, double& b, double& c,
                  double& d, std::string_view tripletCode) {
  switch (operation) {
    case kOpSetUp:
      if (SetUpTriplet(geometry, a, tripletCode) != TripletStatus::kOk)
        operation = kStatusOutOfRange;
      break;
    case kOpTdToPosition:
      if (!TdToPosition(geometry, a, b, c, d)) operation = kStatusOutOfRange;
      break;
    case kOpHeadingDistance: {
      double lat2 = c, lon2 = d;  // replaced by heading and distance
      HeadingDistance(geometry, a, b, lat2, lon2, c, d);
      break;
    }
    case kOpPositionToTd:
      if (!PositionToTd(geometry, c, d, a, b)) operation = kStatusOutOfRange;
      break;
    default:
      break;
  }
}

}  // namespace qf
