// Second-order geodesic solutions on the ellipsoid, in reduced latitudes and west-positive
// longitudes, and the signal travel time over a geodesic. Local names are the letters of the
// series, so that code and formulae read side by side.
#include "loran/geodesy.h"

#include <cmath>

namespace qf {
namespace {

constexpr long double kGuard = 1e-9L;  // stands in for an exact zero divisor
constexpr long double kF = kFlattening;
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

long double Reduce(long double x, long double p) {
  return x - std::floor(x / p) * p;
}

}  // namespace

PathFit PathFitOf(long double arc) {
  const long double t = arc * kMicrosecondsPerRadian;
  return t < kNearTime ? PathFit::kStation : t < 537 ? PathFit::kNear : PathFit::kFar;
}

long double PathTimeOnFit(long double arc, PathFit fit) {
  const long double t = arc * kMicrosecondsPerRadian;
  if (t <= 0) return 0;  // a path of no length takes no time
  switch (fit) {
    case PathFit::kStation:
      return t * (1 + kNearRatio);
    case PathFit::kNear:
      return t + (kNearA / t + kNearB + kNearC * t);
    case PathFit::kFar:
      break;
  }
  return t + (129.04398L / t - 0.40758L + 0.00064576438L * t);
}

long double PathTimeRateOnFit(long double arc, PathFit fit) {
  const long double t = arc * kMicrosecondsPerRadian;
  switch (fit) {
    case PathFit::kStation:
      return kMicrosecondsPerRadian * (1 + kNearRatio);
    case PathFit::kNear:
      return kMicrosecondsPerRadian * (1 + (-kNearA / (t * t) + kNearC));
    case PathFit::kFar:
      break;
  }
  return kMicrosecondsPerRadian * (1 + (-129.04398L / (t * t) + 0.00064576438L));
}

long double PathTime(long double arc) {
  return PathTimeOnFit(arc, PathFitOf(arc));
}

long double PathTimeRate(long double arc) {
  return PathTimeRateOnFit(arc, PathFitOf(arc));
}

long double ReducedLatitude(long double phi) {
  return std::atan((1 - kF) * std::tan(phi));
}

long double ArcTan2(long double y, long double x) {
  if (x == 0) x = kGuard;
  long double a = std::atan(y / x);
  return x < 0 ? a + kPi : a;
}

InverseResult GeodesicInverse(long double beta1, long double lambda1, long double beta2,
                              long double lambda2) {
  long double l = lambda2 - lambda1;
  long double delta = (beta2 - beta1) / 2, mid = (beta1 + beta2) / 2;
  long double sD = std::sin(delta), cD = std::cos(delta);
  long double sm = std::sin(mid), cm = std::cos(mid);
  long double sHalfL = std::sin(l / 2);

  long double H = cD * cD - sm * sm;
  long double k = sD * sD + H * sHalfL * sHalfL;
  // The same point: the series below divides by k. No heading is defined there: north.
  if (k < kSamePoint) return {0, 0, 0};
  // Antipodes: the series divides by 1 - k. Every meridian through the poles is a shortest
  // path there; take the one over the north pole (half a meridian).
  if (k >= 1) {
    long double n = kF / (2 - kF);
    return {kPi * (1 - kF / 2) * (1 + n * n / 4), 0, 0};
  }

  long double h = std::sqrt(k);
  long double root = std::sqrt(1 - h * h);
  if (root == 0) root = kGuard;
  long double sigma = 2 * std::atan(h / root);

  long double U = 2 * sm * sm * cD * cD / (1 - k);
  long double V = 2 * sD * sD * cm * cm / k;
  long double X = U + V, Y = U - V;

  long double sinSigma = std::sin(sigma);
  long double T = sigma / sinSigma;
  long double D = 4 * T * T;
  long double E = 2 * std::cos(sigma);
  long double A = D * E;
  long double B = 2 * D;
  long double C = T - (A - E) / 2;

  long double K1 = X * (A + C * X);
  long double K2 = Y * (B + E * Y);
  long double K3 = D * X * Y;
  long double delta1 = kF * (T * X - Y) / 4;
  long double delta2 = kF * kF * (K1 - K2 + K3) / 64;
  long double s = (T - delta1 + delta2) * sinSigma;

  long double Mx = 32 * T - (20 * T - A) * X - (B + 4) * Y;
  long double F = 2 * Y - (4 - X) * E;
  long double G = kF * (T / 2 + kF * Mx / 64);
  long double Q = -F * G * std::tan(l) / 4;
  long double lm = (l + Q) / 2;

  long double a1 = ArcTan2(sD * std::cos(lm), cm * std::sin(lm));
  long double a2 = ArcTan2(-cD * std::cos(lm), sm * std::sin(lm));
  return {s, Reduce(a1 + a2, kTwoPi), Reduce(a1 - a2, kTwoPi)};
}

DirectResult GeodesicDirect(long double beta1, long double lambda1, long double azimuth,
                            long double s) {
  long double sA = std::sin(azimuth), cA = std::cos(azimuth);
  long double sb = std::sin(beta1), cb = std::cos(beta1);
  long double M = -sA * cb;  // sign flipped: longitudes grow westward
  long double fM = kF * M;
  long double n = kF * (1 - M * M) / 4;
  long double W = (1 - n) * (1 - n - fM * M);
  long double U = (fM * M / 2 + 1) * n / W;
  long double p = cb * cA;
  long double sigma1 = ArcTan2(p, sb);
  long double d = s / W;
  long double u = 2 * (sigma1 - d);
  long double Wc = 1 - 2 * U * std::cos(u);
  long double e = std::cos(u + d);
  long double sinD = std::sin(d);
  long double t1 = n * n * sinD * std::cos((2 * e * e - 1) * d);
  long double t2 = 2 * U * e * Wc * sinD;
  long double sigma = t1 - t2 + d;
  long double sS = std::sin(sigma), cS = std::cos(sigma);
  long double rest = p * cS - sb * sS;
  long double beta2 = std::atan((sb * cS + p * sS) / std::sqrt(M * M + rest * rest));
  long double omega = ArcTan2(-sS * sA, cb * cS - sb * sS * cA);
  long double lambda2 =
      omega - ((1 - n) * fM * sigma - fM * n * sS * std::cos(2 * sigma1 - sigma)) + lambda1;
  return {beta2, lambda2};
}

}  // namespace qf
