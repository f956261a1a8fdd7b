// Triplet set-up, the two TD solvers, heading and distance, and the LoranCompute entry point.
#include "loran/loran.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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
template <typename Real>
struct CrossingTerms {
  Real a[2], b[2], c[2], alpha[2];
  Real gamma, acosY;
  // The smallest of the terms whose rounding the crossing magnifies (the TD's distance from its
  // range's end, the lines' from touching), at most 1.
  double conditioning;
};

// How a computation in double stands to the same in long double.
enum class Outcome : uint8_t { kDone, kNone, kUnsure };

// Double's rounding moves a crossing by at most some 5e-14 degrees over the conditioning (seen
// on half a million crossings of every triplet, many near baseline extensions); decisions
// within this much of going the other way are left to long double.
constexpr double kDoubleSlack = 1e-11;
constexpr double kUnsureTd = 1e-6;  // microseconds: a TD at the end of its range

template <typename Real>
constexpr bool kChecked = std::is_same_v<Real, double>;

template <typename Real>
Outcome SharedTerms(const TripletGeometry& g, double td1, double td2, CrossingTerms<Real>& t,
                    bool nearestWhenApart = false) {
  if (!g.valid) return Outcome::kNone;
  const double td[2] = {td1, td2};
  t.conditioning = 1;
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    Real v = Real(td[k]) - p.codingDelay - p.baselineTime;
    if (kChecked<Real> && std::fabs(std::fabs(v) - p.baselineTime) < kUnsureTd)
      return Outcome::kUnsure;
    // Written so that a NaN is out of range too.
    if (!(std::fabs(v) < p.baselineTime)) return Outcome::kNone;
    Real x = v / Real(kRangeScale);
    t.a[k] = std::sin(x);
    t.c[k] = std::cos(x) - std::cos(Real(p.baselineArc));
    t.b[k] = std::sin(Real(p.baselineArc));
    t.alpha[k] = p.baselineAzimuth;
    t.conditioning = std::min(t.conditioning, double(std::fabs(t.c[k])));
  }

  // Eliminating the distance from the master leaves P cos(theta) + Q sin(theta) = R.
  Real P = std::cos(t.alpha[1]) * t.c[0] * t.b[1] - std::cos(t.alpha[0]) * t.c[1] * t.b[0];
  Real Q = std::sin(t.alpha[1]) * t.c[0] * t.b[1] - std::sin(t.alpha[0]) * t.c[1] * t.b[0];
  Real R = t.c[1] * t.a[0] - t.c[0] * t.a[1];
  Real N = std::sqrt(P * P + Q * Q);
  if (N == 0) return kChecked<Real> ? Outcome::kUnsure : Outcome::kNone;  // no bearing
  t.gamma = ArcTan2<Real>(Q, P);
  Real y = R / N;
  if (kChecked<Real>) {
    const double touch = std::fabs(std::fabs(double(y)) - 1);
    if (touch < kDoubleSlack / t.conditioning) return Outcome::kUnsure;
    t.conditioning = std::min(t.conditioning, touch);
  }
  if (nearestWhenApart) y = std::clamp(y, Real(-1), Real(1));
  if (std::fabs(y) > 1) return Outcome::kNone;  // the lines of position do not meet
  t.acosY = std::atan(std::sqrt(1 - y * y) / (y == 0 ? Real(kGuard) : y));
  if (y < 0) t.acosY += Real(kPi);
  return Outcome::kDone;
}

// Whether packing `degrees` to the whole second could go the other way if it moved by `slack`.
bool NearRounding(double degrees, double slack) {
  const double v = std::fabs(degrees), seconds = v * 3600 + 0.5;
  return std::fabs(seconds - std::round(seconds)) < slack * 3600 || std::fabs(v - 180) < slack ||
         v < slack;  // the sign of a zero
}

template <typename Real>
Outcome CrossingOf(const TripletGeometry& g, const CrossingTerms<Real>& t, int branchSign,
                   double& latitude, double& longitude) {
  Real theta = branchSign * t.acosY + t.gamma;
  Real across = t.a[1] + t.b[1] * std::cos(theta - t.alpha[1]);
  Real rho = ArcTan2<Real>(t.c[1], across);
  BasicDirect<Real> fix =
      GeodesicDirect<Real>(g.pair[1].masterLat, g.pair[1].masterLon, theta, rho);

  Real latDeg = std::atan(std::tan(fix.beta2) / (1 - Real(kFlattening))) / Real(kRadiansPerDegree);
  Real lonDeg = fix.lambda2 / Real(kRadiansPerDegree);
  if (kChecked<Real>) {
    const double slack = kDoubleSlack / std::min(t.conditioning, double(std::fabs(across)));
    // A degree of longitude shrinks towards the poles; its rounding grows alike.
    const double shrink = std::cos(double(latDeg) * double(kRadiansPerDegree));
    if (!(slack < 1e-6) || shrink < 1e-3 || NearRounding(latDeg, slack) ||
        NearRounding(lonDeg, slack / shrink))
      return Outcome::kUnsure;
  }
  // A fix past the date line comes back on its other side, either way.
  if (lonDeg > 180) lonDeg -= 360;
  if (lonDeg < -180) lonDeg += 360;
  latitude = PackPosition(latDeg);
  longitude = PackPosition(lonDeg);
  return Outcome::kDone;
}

}  // namespace

template <typename Real>
bool TdToCrossing(const TripletGeometry& g, int branchSign, double td1, double td2,
                  double& latitude, double& longitude, bool nearestWhenApart) {
  CrossingTerms<Real> t;
  double lat, lon;
  Outcome o = SharedTerms(g, td1, td2, t, nearestWhenApart);
  if (o == Outcome::kDone) o = CrossingOf(g, t, branchSign, lat, lon);
  if (o == Outcome::kUnsure)
    return TdToCrossing<long double>(g, branchSign, td1, td2, latitude, longitude,
                                     nearestWhenApart);
  if (o == Outcome::kNone) return false;
  latitude = lat;
  longitude = lon;
  return true;
}

template <typename Real>
bool TdToCrossings(const TripletGeometry& g, double td1, double td2, double latitude[2],
                   double longitude[2]) {
  CrossingTerms<Real> t;
  double lat[2], lon[2];
  Outcome o = SharedTerms(g, td1, td2, t);
  if (o == Outcome::kDone) o = CrossingOf(g, t, g.branchSign, lat[0], lon[0]);
  if (o == Outcome::kDone) o = CrossingOf(g, t, -g.branchSign, lat[1], lon[1]);
  if (o == Outcome::kUnsure) return TdToCrossings<long double>(g, td1, td2, latitude, longitude);
  if (o == Outcome::kNone) return false;
  std::copy_n(lat, 2, latitude);
  std::copy_n(lon, 2, longitude);
  return true;
}

template <typename Real>
bool PositionToTd(const TripletGeometry& g, double latitude, double longitude, double& td1,
                  double& td2) {
  if (!g.valid) return false;
  const Real beta = ReducedLatitude<Real>(Real(UnpackDms(latitude) * kRadiansPerDegree));
  const Real lambda = Real(UnpackDms(longitude) * kRadiansPerDegree);
  double* td[2] = {&td1, &td2};
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    Real tS = PathTime<Real>(GeodesicInverse<Real>(beta, lambda, p.secondaryLat, p.secondaryLon).s);
    Real tM = PathTime<Real>(GeodesicInverse<Real>(beta, lambda, p.masterLat, p.masterLon).s);
    *td[k] = double(Real(p.baselineTime) + p.codingDelay + tS - tM);
  }
  return true;
}

#define QF_LORAN(Real)                                                                             \
  template bool TdToCrossing<Real>(const TripletGeometry&, int, double, double, double&, double&,  \
                                   bool);                                                          \
  template bool TdToCrossings<Real>(const TripletGeometry&, double, double, double[2], double[2]); \
  template bool PositionToTd<Real>(const TripletGeometry&, double, double, double&, double&);
QF_LORAN(double)
QF_LORAN(long double)
#undef QF_LORAN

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
