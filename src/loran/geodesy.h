// Geodesy on the reference ellipsoid of the chain table: radians, reduced latitudes,
// west-positive longitudes, distances as fractions of the equatorial radius.
//
// Accuracy against GeographicLib's exact geodesics, for arcs up to 0.15 rad (some 500 nautical
// miles) between latitudes 80 S and 80 N: GeodesicInverse within 1e-9 of the equatorial radius
// (6 mm) in arc and 2e-6 degrees in azimuth; GeodesicDirect within 1.5 m of the exact end point
// (its second-order series drifts most along meridians at mid-latitudes).
#pragma once

#include <numbers>

namespace qf {

inline constexpr long double kFlattening = 0.003352779454167505L;  // 1/298.26
inline constexpr long double kPi = std::numbers::pi_v<long double>;
inline constexpr long double kTwoPi = 2 * kPi;
inline constexpr long double kRadiansPerDegree = kPi / 180;
inline constexpr long double kNauticalMilesPerRadian = 3443.9174L;  // of equatorial radius

long double PathTime(long double arc);
long double PathTimeRate(long double arc);  // d PathTime / d arc
// The path time is made of three fits: a straight line out to some 27 km from the station, then
// two of a / t + b + c t meeting at 537 microseconds, where the time steps by some 0.01 us. Each
// fit carried past its end, for a solver that must not meet the step.
enum class PathFit { kStation, kNear, kFar };
PathFit PathFitOf(long double arc);
long double PathTimeOnFit(long double arc, PathFit fit);
long double PathTimeRateOnFit(long double arc, PathFit fit);
long double ReducedLatitude(long double phi);
long double ArcTan2(long double y, long double x);
struct InverseResult {
  long double s, a12, a21;
};
InverseResult GeodesicInverse(long double beta1, long double lambda1, long double beta2,
                              long double lambda2);
struct DirectResult {
  long double beta2, lambda2;
};
DirectResult GeodesicDirect(long double beta1, long double lambda1, long double azimuth,
                            long double s);

}  // namespace qf
