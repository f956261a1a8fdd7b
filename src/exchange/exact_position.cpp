#include "exchange/exact_position.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "loran/coverage.h"
#include "loran/formats.h"
#include "loran/geodesy.h"

namespace qf {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerRadius = 3443.9174 * 1852;  // the equatorial radius of the solvers
// Both TDs within this of the ones asked for (some 0.3 mm of range): the fix has settled.
constexpr double kTdSettled = 1e-9;
// Two settled fixes closer than this are one crossing.
constexpr double kSameFixMetres = 1;
// A crossing found this near a start point may have its twin on the start's other side: the
// two crossings close in on each other near a baseline extension.
constexpr double kTwinMetres = 200000;
constexpr int kMaxSteps = 100;
// Lines of position that miss each other by less than this (some 300 m of range, the size of a
// land-path delay or a receiver's error) still give a fix: the point where they come closest.
constexpr double kNearMissTd = 1;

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

double Metres(Point a, Point b) {
  double s;
  UnitEllipsoid().Inverse(a.lat, a.lon, b.lat, b.lon, s);
  return s * kMetresPerRadius;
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
  double gS = double(PathTimeRate(sS)), gM = double(PathTimeRate(sM));
  return {td, -gS * std::cos(aziS * kDegree) + gM * std::cos(aziM * kDegree),
          -gS * std::sin(aziS * kDegree) + gM * std::sin(aziM * kDegree)};
}

// The misses of both TDs at a point and how they change with it.
struct Misfit {
  double r[2];     // asked for minus found, microseconds
  double j[2][2];  // d td[k] / d (north, east)
  double Size() const { return r[0] * r[0] + r[1] * r[1]; }
  double Largest() const { return std::max(std::fabs(r[0]), std::fabs(r[1])); }
  bool Settled() const { return std::fabs(r[0]) < kTdSettled && std::fabs(r[1]) < kTdSettled; }
};

Misfit MisfitAt(const TripletGeometry& g, Point at, const double target[2]) {
  const Point master = Master(g);
  double sM, aziM, unused;
  UnitEllipsoid().Inverse(at.lat, at.lon, master.lat, master.lon, sM, aziM, unused);
  Misfit m;
  for (int k = 0; k < 2; ++k) {
    Pair p = TdAt(g, k, at, sM, aziM);
    m.r[k] = target[k] - p.td;
    m.j[k][0] = p.north;
    m.j[k][1] = p.east;
  }
  return m;
}

// Damped Gauss-Newton from `start`: full steps while they pay, shorter and turned towards the
// steepest descent where the lines run nearly parallel (the two crossings merge there, and a
// plain Newton step would leap away).
// Where it ends: on a crossing, or where the lines come closest when they do not meet.
struct Settled {
  ExactFix fix;
  bool crossing = false;
};

Settled Settle(const TripletGeometry& g, Point start, const double target[2]) {
  Point at = start;
  Misfit m = MisfitAt(g, at, target);
  double damping = 0;
  int i = 1;
  for (; i <= kMaxSteps && !m.Settled(); ++i) {
    const double a00 = m.j[0][0] * m.j[0][0] + m.j[1][0] * m.j[1][0];
    const double a01 = m.j[0][0] * m.j[0][1] + m.j[1][0] * m.j[1][1];
    const double a11 = m.j[0][1] * m.j[0][1] + m.j[1][1] * m.j[1][1];
    const double b0 = m.j[0][0] * m.r[0] + m.j[1][0] * m.r[1];
    const double b1 = m.j[0][1] * m.r[0] + m.j[1][1] * m.r[1];
    const double scale = (a00 + a11) / 2;
    bool moved = false;
    for (int tries = 0; tries < 40 && !moved; ++tries) {
      const double d00 = a00 + damping * scale, d11 = a11 + damping * scale;
      const double det = d00 * d11 - a01 * a01;
      const double north = (b0 * d11 - b1 * a01) / det, east = (d00 * b1 - a01 * b0) / det;
      const double step = std::hypot(north, east);
      if (std::isfinite(step) && step > 0) {
        double lat2, lon2;
        UnitEllipsoid().Direct(at.lat, at.lon, std::atan2(east, north) / kDegree, step, lat2, lon2);
        const Point next{lat2, std::remainder(lon2, 360.0)};
        const Misfit n = MisfitAt(g, next, target);
        if (n.Size() < m.Size()) {
          at = next;
          m = n;
          moved = true;
          damping = damping < 1e-12 ? 0 : damping / 4;
          continue;
        }
      }
      damping = damping == 0 ? 1e-9 : damping * 8;
    }
    if (!moved) break;  // no way down: the lines do not meet near here
  }
  return {{at.lat, at.lon == 0 ? 0 : -at.lon, i - 1, false, m.Settled() ? 0 : m.Largest(), 0},
          m.Settled()};
}

void Keep(std::vector<Point>& found, const ExactFix& fix) {
  const Point p{fix.latitude, -fix.longitude};
  for (const Point& f : found)
    if (Metres(f, p) < kSameFixMetres) return;
  found.push_back(p);
}

}  // namespace

std::vector<ExactFix> ExactCrossings(const TripletGeometry& g, double td1, double td2) {
  std::vector<ExactFix> crossings;
  if (!g.valid) return crossings;
  const double target[2] = {td1, td2};
  // The closed form takes no TD beyond its range; the phase correction can take a TD a little
  // past it near a baseline extension.
  double seed[2];
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    const double margin = 1e-3;
    seed[k] =
        std::clamp(target[k], p.codingDelay + margin, p.codingDelay + 2 * p.baselineTime - margin);
    if (std::fabs(seed[k] - target[k]) > kNearMissTd) return crossings;
  }
  std::vector<Point> found;
  std::optional<ExactFix> closest;
  for (int sign : {g.branchSign, -g.branchSign}) {
    double packedLat, packedLon;
    if (!TdToCrossing<double>(g, sign, seed[0], seed[1], packedLat, packedLon, true)) continue;
    const Point start{double(UnpackDms(packedLat)), -double(UnpackDms(packedLon))};
    const Settled settled = Settle(g, start, target);
    if (!settled.crossing) {
      if (settled.fix.missTd < kNearMissTd && (!closest || settled.fix.missTd < closest->missTd))
        closest = settled.fix;
      continue;
    }
    const ExactFix* fix = &settled.fix;
    Keep(found, *fix);
    // Its twin across the start, where the two crossings lie close together.
    const Point p{fix->latitude, -fix->longitude};
    const double apart = Metres(start, p);
    if (apart > 0.01 && apart < kTwinMetres) {
      const Point mirror{std::clamp(2 * start.lat - p.lat, -89.9, 89.9),
                         std::remainder(2 * start.lon - p.lon, 360.0)};
      if (const Settled twin = Settle(g, mirror, target); twin.crossing) Keep(found, twin.fix);
    }
  }
  if (found.empty() && closest) return {*closest};
  const Point master = Master(g);
  std::sort(found.begin(), found.end(),
            [&](Point a, Point b) { return Metres(a, master) < Metres(b, master); });
  int covered = 0;
  for (const Point& p : found) {
    crossings.push_back({p.lat, p.lon == 0 ? 0 : -p.lon, 0, !crossings.empty(), 0, 0});
    covered += Covers<double>(g, crossings.back().latitude, crossings.back().longitude);
  }
  for (ExactFix& f : crossings)
    f.sharing = covered - (Covers<double>(g, f.latitude, f.longitude) ? 1 : 0);
  return crossings;
}

std::optional<ExactFix> ExactTdToPosition(const TripletGeometry& g, double td1, double td2) {
  return ShownCrossing(g, td1, td2, ExactCrossings(g, td1, td2));
}

std::optional<ExactFix> ShownCrossing(const TripletGeometry& g, double td1, double td2,
                                      const std::vector<ExactFix>& crossings) {
  if (crossings.empty()) return std::nullopt;
  double packedLat, packedLon;
  if (!TdToCrossing<double>(g, g.branchSign, td1, td2, packedLat, packedLon))
    return crossings.front();
  const double lat = double(UnpackDms(packedLat)), lon = double(UnpackDms(packedLon));
  return *std::min_element(crossings.begin(), crossings.end(), [&](const auto& a, const auto& b) {
    return DistanceMetres(a.latitude, a.longitude, lat, lon) <
           DistanceMetres(b.latitude, b.longitude, lat, lon);
  });
}

std::optional<ExactTds> ExactPositionToTd(const TripletGeometry& g, double latitude,
                                          double longitude) {
  if (!g.valid) return std::nullopt;
  const double none[2] = {0, 0};
  const Misfit m = MisfitAt(g, {latitude, -longitude}, none);
  return ExactTds{-m.r[0], -m.r[1]};
}

double DistanceMetres(double lat1, double lon1, double lat2, double lon2) {
  return Metres({lat1, -lon1}, {lat2, -lon2});
}

}  // namespace qf
