// Geodesy on the reference ellipsoid of the chain table: radians, reduced latitudes,
// west-positive longitudes, distances as fractions of the equatorial radius.
//
// Accuracy against GeographicLib's exact geodesics, for arcs up to 0.15 rad (some 500 nautical
// miles) between latitudes 80 S and 80 N: GeodesicInverse within 1e-9 of the equatorial radius
// (6 mm) in arc and 2e-6 degrees in azimuth; GeodesicDirect within 1.5 m of the exact end point
// (its second-order series drifts most along meridians at mid-latitudes).
//
// Each function takes its real type as a template parameter: long double (the default) for the
// book's screens, whose stored and printed numbers rest on it; double where a caller has shown
// that its printed text comes out the same. Only these two are instantiated.
#pragma once

#include <numbers>
#include <type_traits>

namespace qf {

inline constexpr long double kFlattening = 0.003352779454167505L;  // 1/298.26
inline constexpr long double kPi = std::numbers::pi_v<long double>;
inline constexpr long double kTwoPi = 2 * kPi;
inline constexpr long double kRadiansPerDegree = kPi / 180;
inline constexpr long double kNauticalMilesPerRadian = 3443.9174L;  // of equatorial radius

// The arguments are not deduced: a call without <double> computes in long double whatever it
// is given.
template <typename Real>
using RealArg = std::type_identity_t<Real>;

template <typename Real = long double>
Real PathTime(RealArg<Real> arc);
template <typename Real = long double>
Real PathTimeRate(RealArg<Real> arc);  // d PathTime / d arc
// The path time is made of three fits: a straight line out to some 27 km from the station, then
// two of a / t + b + c t meeting at 537 microseconds, where the time steps by some 0.01 us. Each
// fit carried past its end, for a solver that must not meet the step.
enum class PathFit { kStation, kNear, kFar };
template <typename Real = long double>
PathFit PathFitOf(RealArg<Real> arc);
// The arc at which a fit begins (kStation's at 0).
double PathFitStart(PathFit fit);
template <typename Real = long double>
Real PathTimeOnFit(RealArg<Real> arc, PathFit fit);
template <typename Real = long double>
Real PathTimeRateOnFit(RealArg<Real> arc, PathFit fit);
template <typename Real = long double>
Real ReducedLatitude(RealArg<Real> phi);
template <typename Real = long double>
Real ArcTan2(RealArg<Real> y, RealArg<Real> x);

template <typename Real>
struct BasicInverse {
  Real s, a12, a21;
};
using InverseResult = BasicInverse<long double>;
template <typename Real = long double>
BasicInverse<Real> GeodesicInverse(RealArg<Real> beta1, RealArg<Real> lambda1, RealArg<Real> beta2,
                                   RealArg<Real> lambda2);

template <typename Real>
struct BasicDirect {
  Real beta2, lambda2;
};
using DirectResult = BasicDirect<long double>;
template <typename Real = long double>
BasicDirect<Real> GeodesicDirect(RealArg<Real> beta1, RealArg<Real> lambda1, RealArg<Real> azimuth,
                                 RealArg<Real> s);

// The angle on the unit sphere between a point in geodetic latitude and one in reduced latitude
// (radians, west-positive longitudes): a quick stand-in for GeodesicInverse's arc, never
// further from it than kRoughArc (the flattening's share of the arc, and the gap between the two
// kinds of latitude).
inline constexpr double kRoughArc = 0.015;
double RoughArc(double phi1, double lambda1, double beta2, double lambda2);

}  // namespace qf
