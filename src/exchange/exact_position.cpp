#include "exchange/exact_position.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <numbers>

#include "loran/formats.h"
#include "loran/geodesy.h"

namespace qf {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerRadius = 3443.9174 * 1852;  // the equatorial radius of the solvers
// Below this step (in equatorial radii, about 0.06 mm) the fix has settled.
constexpr double kSettled = 1e-11;
// A settled fix further than this from the closed form's is another crossing, not this one.
constexpr double kSameCrossingMetres = 20000;
constexpr int kMaxSteps = 30;

// The solvers' ellipsoid with the equatorial radius as unit, so distances are PathTime's arcs.
const GeographicLib::Geodesic& UnitEllipsoid() {
  static const GeographicLib::Geodesic geodesic(1, double(kFlattening));
  return geodesic;
}

struct Point {
  double lat, lon;  // geodetic, degrees, east positive (GeographicLib's terms)
};

double Geodetic(double beta) {
  return std::atan(std::tan(beta) / (1 - double(kFlattening))) / kDegree;
}
Point Master(const TripletGeometry& g) {
  return {Geodetic(g.pair[0].masterLat), -g.pair[0].masterLon / kDegree};
}
Point Secondary(const TripletPair& p) {
  return {Geodetic(p.secondaryLat), -p.secondaryLon / kDegree};
}

// d PathTime / d arc.
double PathTimeSlope(double arc) {
  double t = arc * 21282.3593;
  if (t <= 0) return 21282.3593;
  double slope =
      t < 537 ? -2.7412979 / (t * t) + 0.00032774624 : -129.04398 / (t * t) + 0.00064576438;
  return 21282.3593 * (1 + slope);
}

struct Pair {
  double td;
  double north, east;  // d td per equatorial radius moved north and east
};

Pair TdAt(const TripletGeometry& g, int k, Point at, double sM, double aziM) {
  const TripletPair& p = g.pair[k];
  Point s = Secondary(p);
  double sS, aziS, unused;
  UnitEllipsoid().Inverse(at.lat, at.lon, s.lat, s.lon, sS, aziS, unused);
  double td = p.baselineTime + p.codingDelay + double(PathTime(sS) - PathTime(sM));
  // Moving one unit north or east changes a distance by minus the cosine or sine of the
  // azimuth towards the station.
  double gS = PathTimeSlope(sS), gM = PathTimeSlope(sM);
  return {td, -gS * std::cos(aziS * kDegree) + gM * std::cos(aziM * kDegree),
          -gS * std::sin(aziS * kDegree) + gM * std::sin(aziM * kDegree)};
}

}  // namespace

std::optional<ExactTds> ExactPositionToTd(const TripletGeometry& g, double latitude,
                                          double longitude) {
  if (!g.valid) return std::nullopt;
  Point at{latitude, -longitude}, master = Master(g);
  double sM, aziM, unused;
  UnitEllipsoid().Inverse(at.lat, at.lon, master.lat, master.lon, sM, aziM, unused);
  return ExactTds{TdAt(g, 0, at, sM, aziM).td, TdAt(g, 1, at, sM, aziM).td};
}

std::optional<ExactFix> ExactTdToPosition(const TripletGeometry& g, double td1, double td2) {
  double packedLat, packedLon;
  if (!g.valid || !TdToPosition(g, td1, td2, packedLat, packedLon)) return std::nullopt;
  const Point start{double(UnpackDms(packedLat)), -double(UnpackDms(packedLon))};
  const double target[2] = {td1, td2};
  const Point master = Master(g);
  Point at = start;
  for (int i = 1; i <= kMaxSteps; ++i) {
    double sM, aziM, unused;
    UnitEllipsoid().Inverse(at.lat, at.lon, master.lat, master.lon, sM, aziM, unused);
    Pair p[2] = {TdAt(g, 0, at, sM, aziM), TdAt(g, 1, at, sM, aziM)};
    double r0 = target[0] - p[0].td, r1 = target[1] - p[1].td;
    double det = p[0].north * p[1].east - p[1].north * p[0].east;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;  // the lines run parallel here
    double north = (r0 * p[1].east - r1 * p[0].east) / det;
    double east = (p[0].north * r1 - p[1].north * r0) / det;
    double step = std::hypot(north, east);
    if (!std::isfinite(step)) return std::nullopt;
    double lat2, lon2;
    UnitEllipsoid().Direct(at.lat, at.lon, std::atan2(east, north) / kDegree, step, lat2, lon2);
    at = {lat2, std::remainder(lon2, 360.0)};
    if (step < kSettled) {
      ExactFix fix{at.lat, -at.lon, i};
      if (DistanceMetres(fix.latitude, fix.longitude, start.lat, -start.lon) > kSameCrossingMetres)
        return std::nullopt;
      return fix;
    }
  }
  return std::nullopt;
}

double DistanceMetres(double lat1, double lon1, double lat2, double lon2) {
  double s;
  UnitEllipsoid().Inverse(lat1, -lon1, lat2, -lon2, s);
  return s * kMetresPerRadius;
}

}  // namespace qf
