// Second-order geodesic solutions on the ellipsoid, in reduced latitudes and west-positive
// longitudes, and the signal travel time over a geodesic. Local names are the letters of the
// series, so that code and formulae read side by side.
#include "loran/geodesy.h"

#include <algorithm>
#include <cmath>

namespace qf {
namespace {

constexpr long double kGuard = 1e-9L;  // stands in for an exact zero divisor
// k (sin^2 of half the arc) below which two points are one: some 10 micrometres, far below
// what a position can be typed to, yet above the rounding left in a station's position after
// its round trip through the stored geometry.
constexpr long double kSamePoint = 1e-24L;

constexpr long double kMicrosecondsPerRadian = 21282.3593L;  // of equatorial radius
// The sea-water phase correction near a station: a / t + b + c t. Its fit holds out from where
// it is least (t = sqrt(a / c), some 27 km); nearer, the 1/t term would grow without bound, so
// there the correction shrinks with the path instead, to nothing at the station.
constexpr long double kNearA = 2.7412979L, kNearB = -0.011402L, kNearC = 0.00032774624L;
const long double kNearTime = std::sqrt(kNearA / kNearC);
const long double kNearRatio = (kNearA / kNearTime + kNearB + kNearC * kNearTime) / kNearTime;
// Where the far fit takes over from the near one, microseconds.
constexpr long double kFarTime = 537;

// The constants in the real type of the computation.
template <typename Real>
struct In {
  static constexpr Real kF = Real(kFlattening), kPi = Real(qf::kPi), kTwoPi = Real(qf::kTwoPi);
  static constexpr Real kGuard = Real(qf::kGuard), kSamePoint = Real(qf::kSamePoint);
  static constexpr Real kPerRadian = Real(kMicrosecondsPerRadian);
  static constexpr Real kNearA = Real(qf::kNearA), kNearB = Real(qf::kNearB),
                        kNearC = Real(qf::kNearC);
};

template <typename Real>
Real Reduce(Real x, Real p) {
  return x - std::floor(x / p) * p;
}

}  // namespace

template <typename Real>
PathFit PathFitOf(RealArg<Real> arc) {
  const Real t = arc * In<Real>::kPerRadian;
  return t < Real(kNearTime)  ? PathFit::kStation
         : t < Real(kFarTime) ? PathFit::kNear
                              : PathFit::kFar;
}

double PathFitStart(PathFit fit) {
  const long double t = fit == PathFit::kStation ? 0 : fit == PathFit::kNear ? kNearTime : kFarTime;
  return double(t / kMicrosecondsPerRadian);
}

template <typename Real>
Real PathTimeOnFit(RealArg<Real> arc, PathFit fit) {
  using K = In<Real>;
  const Real t = arc * K::kPerRadian;
  if (t <= 0) return 0;  // a path of no length takes no time
  if (fit == PathFit::kStation) return t * (1 + Real(kNearRatio));
  const Real correction = fit == PathFit::kNear
                              ? K::kNearA / t + K::kNearB + K::kNearC * t
                              : Real(129.04398L) / t - Real(0.40758L) + Real(0.00064576438L) * t;
  return t + correction;
}

template <typename Real>
Real PathTimeRateOnFit(RealArg<Real> arc, PathFit fit) {
  using K = In<Real>;
  const Real t = arc * K::kPerRadian;
  if (fit == PathFit::kStation) return K::kPerRadian * (1 + Real(kNearRatio));
  const Real slope = fit == PathFit::kNear ? -K::kNearA / (t * t) + K::kNearC
                                           : Real(-129.04398L) / (t * t) + Real(0.00064576438L);
  return K::kPerRadian * (1 + slope);
}

template <typename Real>
Real PathTime(RealArg<Real> arc) {
  return PathTimeOnFit<Real>(arc, PathFitOf<Real>(arc));
}

template <typename Real>
Real PathTimeRate(RealArg<Real> arc) {
  return PathTimeRateOnFit<Real>(arc, PathFitOf<Real>(arc));
}

template <typename Real>
Real ReducedLatitude(RealArg<Real> phi) {
  return std::atan((1 - In<Real>::kF) * std::tan(phi));
}

template <typename Real>
Real ArcTan2(RealArg<Real> y, RealArg<Real> x) {
  if (x == 0) x = In<Real>::kGuard;
  Real a = std::atan(y / x);
  return x < 0 ? a + In<Real>::kPi : a;
}

template <typename Real>
BasicInverse<Real> GeodesicInverse(RealArg<Real> beta1, RealArg<Real> lambda1, RealArg<Real> beta2,
                                   RealArg<Real> lambda2) {
  using K = In<Real>;
  constexpr Real kF = K::kF;
  Real l = lambda2 - lambda1;
  Real delta = (beta2 - beta1) / 2, mid = (beta1 + beta2) / 2;
  Real sD = std::sin(delta), cD = std::cos(delta);
  Real sm = std::sin(mid), cm = std::cos(mid);
  Real sHalfL = std::sin(l / 2);

  Real H = cD * cD - sm * sm;
  Real k = sD * sD + H * sHalfL * sHalfL;
  // The same point: the series below divides by k. No heading is defined there: north.
  if (k < K::kSamePoint) return {0, 0, 0};
  // Antipodes: the series divides by 1 - k. Every meridian through the poles is a shortest
  // path there; take the one over the north pole (half a meridian).
  if (k >= 1) {
    Real n = kF / (2 - kF);
    return {K::kPi * (1 - kF / 2) * (1 + n * n / 4), 0, 0};
  }

  Real h = std::sqrt(k);
  Real root = std::sqrt(1 - h * h);
  if (root == 0) root = K::kGuard;
  Real sigma = 2 * std::atan(h / root);

  Real U = 2 * sm * sm * cD * cD / (1 - k);
  Real V = 2 * sD * sD * cm * cm / k;
  Real X = U + V, Y = U - V;

  Real sinSigma = std::sin(sigma);
  Real T = sigma / sinSigma;
  Real D = 4 * T * T;
  Real E = 2 * std::cos(sigma);
  Real A = D * E;
  Real B = 2 * D;
  Real C = T - (A - E) / 2;

  Real K1 = X * (A + C * X);
  Real K2 = Y * (B + E * Y);
  Real K3 = D * X * Y;
  Real delta1 = kF * (T * X - Y) / 4;
  Real delta2 = kF * kF * (K1 - K2 + K3) / 64;
  Real s = (T - delta1 + delta2) * sinSigma;

  Real Mx = 32 * T - (20 * T - A) * X - (B + 4) * Y;
  Real F = 2 * Y - (4 - X) * E;
  Real G = kF * (T / 2 + kF * Mx / 64);
  Real Q = -F * G * std::tan(l) / 4;
  Real lm = (l + Q) / 2;

  Real a1 = ArcTan2<Real>(sD * std::cos(lm), cm * std::sin(lm));
  Real a2 = ArcTan2<Real>(-cD * std::cos(lm), sm * std::sin(lm));
  return {s, Reduce(a1 + a2, K::kTwoPi), Reduce(a1 - a2, K::kTwoPi)};
}

template <typename Real>
BasicDirect<Real> GeodesicDirect(RealArg<Real> beta1, RealArg<Real> lambda1, RealArg<Real> azimuth,
                                 RealArg<Real> s) {
  constexpr Real kF = In<Real>::kF;
  Real sA = std::sin(azimuth), cA = std::cos(azimuth);
  Real sb = std::sin(beta1), cb = std::cos(beta1);
  Real M = -sA * cb;  // sign flipped: longitudes grow westward
  Real fM = kF * M;
  Real n = kF * (1 - M * M) / 4;
  Real W = (1 - n) * (1 - n - fM * M);
  Real U = (fM * M / 2 + 1) * n / W;
  Real p = cb * cA;
  Real sigma1 = ArcTan2<Real>(p, sb);
  Real d = s / W;
  Real u = 2 * (sigma1 - d);
  Real Wc = 1 - 2 * U * std::cos(u);
  Real e = std::cos(u + d);
  Real sinD = std::sin(d);
  Real t1 = n * n * sinD * std::cos((2 * e * e - 1) * d);
  Real t2 = 2 * U * e * Wc * sinD;
  Real sigma = t1 - t2 + d;
  Real sS = std::sin(sigma), cS = std::cos(sigma);
  Real rest = p * cS - sb * sS;
  Real beta2 = std::atan((sb * cS + p * sS) / std::sqrt(M * M + rest * rest));
  Real omega = ArcTan2<Real>(-sS * sA, cb * cS - sb * sS * cA);
  Real lambda2 =
      omega - ((1 - n) * fM * sigma - fM * n * sS * std::cos(2 * sigma1 - sigma)) + lambda1;
  return {beta2, lambda2};
}

double RoughArc(double phi1, double lambda1, double beta2, double lambda2) {
  const double c = std::sin(phi1) * std::sin(beta2) +
                   std::cos(phi1) * std::cos(beta2) * std::cos(lambda2 - lambda1);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

#define QF_GEODESY(Real)                                                     \
  template Real PathTime<Real>(Real);                                        \
  template Real PathTimeRate<Real>(Real);                                    \
  template PathFit PathFitOf<Real>(Real);                                    \
  template Real PathTimeOnFit<Real>(Real, PathFit);                          \
  template Real PathTimeRateOnFit<Real>(Real, PathFit);                      \
  template Real ReducedLatitude<Real>(Real);                                 \
  template Real ArcTan2<Real>(Real, Real);                                   \
  template BasicInverse<Real> GeodesicInverse<Real>(Real, Real, Real, Real); \
  template BasicDirect<Real> GeodesicDirect<Real>(Real, Real, Real, Real);
QF_GEODESY(double)
QF_GEODESY(long double)
#undef QF_GEODESY

}  // namespace qf
