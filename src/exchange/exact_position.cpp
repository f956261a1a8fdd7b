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
// Microseconds of TD per unit of range difference, as the closed form has it.
constexpr double kMicrosecondsPerArc = 21295.8736;
// Both TDs within this of the ones asked for (some 0.3 mm of range): the fix has settled.
constexpr double kTdSettled = 1e-9;
// Two pinned fixes closer than this are one crossing: the TDs' rounding leaves a double root
// (at a baseline extension) some centimetres loose. Twins further apart are both given.
constexpr double kSameFixMetres = 0.05;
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

// The angle between two positions (degrees) on the unit sphere: within kRoughAngle * (1 + the
// angle) of the geodesic's arc on the unit ellipsoid (the flattening's share, and the gap
// between geodetic and geocentric latitude).
constexpr double kRoughAngle = 0.008;
double RoughAngle(double lat1, double lon1, double lat2, double lon2) {
  const double a = std::sin((lat2 - lat1) * kDegree / 2), b = std::sin((lon2 - lon1) * kDegree / 2);
  const double h = a * a + std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * b * b;
  return 2 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

double Metres(Point a, Point b) {
  double s;
  UnitEllipsoid().Inverse(a.lat, a.lon, b.lat, b.lon, s);
  return s * kMetresPerRadius;
}

// The TDs asked for, on a triplet, and the path time's fit taken from each station: its own at
// each distance, or one carried past its end (a search on either side of the step).
struct Problem {
  Problem(const TripletGeometry& geometry, double td1, double td2)
      : g(geometry),
        target{td1, td2},
        master(Master(g)),
        secondary{Secondary(g.pair[0]), Secondary(g.pair[1])} {}
  const TripletGeometry& g;
  double target[2];
  Point master, secondary[2];
  std::optional<PathFit> fit[3];  // master, TD1 secondary, TD2 secondary

  long double Time(int station, double arc) const {
    return fit[station] ? PathTimeOnFit(arc, *fit[station]) : PathTime(arc);
  }
  double Rate(int station, double arc) const {
    return double(fit[station] ? PathTimeRateOnFit(arc, *fit[station]) : PathTimeRate(arc));
  }
};

// The misses of both TDs at a point and how they change with it.
struct Misfit {
  double r[2];     // asked for minus found, microseconds
  double j[2][2];  // d td[k] / d (north, east)
  // To the master and each secondary: the distance in equatorial radii, the azimuth towards
  // it in degrees, and where asked for, the reduced length (in equatorial radii) and how the
  // distance bends across the geodesic (M12 / m12): what carries the misfit a short step on.
  double arc[3], azimuth[3], reduced[3] = {0, 0, 0}, bend[3] = {0, 0, 0};
  // How far off the point is, in how far it lies from each line of position: near a baseline
  // extension one TD barely changes across its line, and a miss of its TD weighs that much more.
  double Size() const {
    double size = 0;
    for (int k = 0; k < 2; ++k) {
      const double slope = std::max(std::hypot(j[k][0], j[k][1]), 1e-300);
      size += (r[k] / slope) * (r[k] / slope);
    }
    return size;
  }
  double Largest() const { return std::max(std::fabs(r[0]), std::fabs(r[1])); }
  bool Settled() const { return std::fabs(r[0]) < kTdSettled && std::fabs(r[1]) < kTdSettled; }
};

// The misses and their slopes from the distances and azimuths a misfit holds.
void FillMisses(const Problem& q, Misfit& m) {
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = q.g.pair[k];
    const double td =
        p.baselineTime + p.codingDelay + double(q.Time(k + 1, m.arc[k + 1]) - q.Time(0, m.arc[0]));
    m.r[k] = q.target[k] - td;
    // Moving one unit north or east changes a distance by minus the cosine or sine of the
    // azimuth towards the station.
    const double gS = q.Rate(k + 1, m.arc[k + 1]), gM = q.Rate(0, m.arc[0]);
    m.j[k][0] = -gS * std::cos(m.azimuth[k + 1] * kDegree) + gM * std::cos(m.azimuth[0] * kDegree);
    m.j[k][1] = -gS * std::sin(m.azimuth[k + 1] * kDegree) + gM * std::sin(m.azimuth[0] * kDegree);
  }
}

Misfit MisfitAt(const Problem& q, Point at, double* masterArc = nullptr,
                double* masterAzimuth = nullptr, bool bends = false) {
  Misfit m;
  const Point to[3] = {q.master, q.secondary[0], q.secondary[1]};
  double there[3];  // the azimuths at the stations
  for (int i = 0; i < 3; ++i) {
    if (bends) {
      double M12, M21;
      UnitEllipsoid().Inverse(at.lat, at.lon, to[i].lat, to[i].lon, m.arc[i], m.azimuth[i],
                              there[i], m.reduced[i], M12, M21);
      m.bend[i] = M12 / m.reduced[i];
    } else {
      UnitEllipsoid().Inverse(at.lat, at.lon, to[i].lat, to[i].lon, m.arc[i], m.azimuth[i],
                              there[i]);
    }
  }
  if (masterArc) *masterArc = m.arc[0];
  if (masterAzimuth) *masterAzimuth = (there[0] + 180) * kDegree;
  FillMisses(q, m);
  return m;
}

// The misfit a short step on (north and east in equatorial radii, along a geodesic) from where
// `m` was found with its bends: each distance carried on to its second order, which leaves less
// than 1e-8 m for a step under (8e-7 m times the reduced length squared) to the third (some 13 m
// at 50 km, 58 m at 500 km), far below what settles the TDs. The azimuths stay: the slopes some
// step over reduced length off, which only the last step, under a millimetre, takes. Empty where
// a step is too long, or may take a distance across a seam of the path time.
std::optional<Misfit> MisfitNear(const Problem& q, const Misfit& m, double north, double east) {
  const double step = std::hypot(north, east) * kMetresPerRadius;
  Misfit n = m;
  for (int i = 0; i < 3; ++i) {
    const double reduced = m.reduced[i] * kMetresPerRadius;
    if (!(m.bend[i] > 0 && step * step * step < 8e-7 * reduced * reduced)) return std::nullopt;
    for (PathFit fit : {PathFit::kNear, PathFit::kFar})
      if (!(std::fabs(m.arc[i] - PathFitStart(fit)) * kMetresPerRadius > 2 * step))
        return std::nullopt;
    const double c = std::cos(m.azimuth[i] * kDegree), s = std::sin(m.azimuth[i] * kDegree);
    const double along = -(north * c + east * s), across = east * c - north * s;
    n.arc[i] = m.arc[i] + along + m.bend[i] * across * across / 2;
    n.reduced[i] = n.bend[i] = 0;
  }
  FillMisses(q, n);
  return n;
}

// Below this a step no longer moves the fix (a tenth of a millimetre).
constexpr double kPinnedMetres = 1e-4;
constexpr double kNoMoveMetres = 1e-9;

struct Settled {
  ExactFix fix;
  bool crossing = false;
  Misfit misfit;        // at the fix
  double gone = 0;      // metres of the steps taken
  bool beyond = false;  // left unsettled where it surely lies outside the coverage
};

Settled Done(Point at, const Misfit& m, int steps) {
  return {{at.lat, at.lon == 0 ? 0 : -at.lon, steps, false, m.Settled() ? 0 : m.Largest(), 0},
          m.Settled(),
          m};
}

// The Newton step at a point, north and east in equatorial radii; a least-squares one where the
// lines run parallel.
void NewtonStep(const Misfit& m, double damping, double& north, double& east) {
  const double a00 = m.j[0][0] * m.j[0][0] + m.j[1][0] * m.j[1][0];
  const double a01 = m.j[0][0] * m.j[0][1] + m.j[1][0] * m.j[1][1];
  const double a11 = m.j[0][1] * m.j[0][1] + m.j[1][1] * m.j[1][1];
  const double b0 = m.j[0][0] * m.r[0] + m.j[1][0] * m.r[1];
  const double b1 = m.j[0][1] * m.r[0] + m.j[1][1] * m.r[1];
  const double scale = (a00 + a11) / 2;
  const double d00 = a00 + damping * scale, d11 = a11 + damping * scale;
  const double det = d00 * d11 - a01 * a01;
  north = (b0 * d11 - b1 * a01) / det;
  east = (d00 * b1 - a01 * b0) / det;
}

Point Moved(Point at, double north, double east, double part = 1) {
  double lat, lon;
  UnitEllipsoid().Direct(at.lat, at.lon, std::atan2(east, north) / kDegree,
                         part * std::hypot(north, east), lat, lon);
  return {lat, std::remainder(lon, 360.0)};
}

// Steps shorter than this (some 6 km) may move along the meridian and parallel instead of a
// geodesic: what that changes is of the order of the step's square, as Newton's own error is,
// at a fraction of a geodesic's cost.
constexpr double kShortStep = 1e-3;

Point MovedShort(Point at, double north, double east) {
  if (!(std::hypot(north, east) < kShortStep) || !(std::fabs(at.lat) < 89))
    return Moved(at, north, east);
  const double e2 = double(kFlattening) * (2 - double(kFlattening));
  const double sine = std::sin(at.lat * kDegree), w = 1 - e2 * sine * sine;
  const double meridian = (1 - e2) / (w * std::sqrt(w)), normal = 1 / std::sqrt(w);
  return {at.lat + north / meridian / kDegree,
          std::remainder(at.lon + east / (normal * std::cos(at.lat * kDegree)) / kDegree, 360.0)};
}

// A settled fix pinned: once the TDs are within their rounding only the steps tell how far the
// fix still is. Near a baseline extension the root is double, and a fix decimetres away misses
// the TDs by less than their last digit; Newton steps still halve the way there, each kept
// within the settled TDs. The last step, below kPinnedMetres, is taken unchecked: wherever the
// fix was pinned from, it ends on the same root to far below a millimetre.
Settled Pin(const Problem& q, Point at, Misfit m, int steps) {
  double lastStep = INFINITY;
  for (int i = 0; i < kMaxSteps; ++i) {
    double north, east;
    NewtonStep(m, 0, north, east);
    const double metres = std::hypot(north, east) * kMetresPerRadius;
    if (!std::isfinite(metres) || metres >= lastStep) break;
    if (metres < kPinnedMetres) {
      at = Moved(at, north, east);
      ++steps;
      break;
    }
    lastStep = metres;
    bool moved = false;
    for (double part = 1; part > 1e-3 && !moved; part /= 2) {
      const Point next = Moved(at, north, east, part);
      const Misfit n = MisfitAt(q, next);
      if (n.Settled()) {
        at = next;
        m = n;
        moved = true;
      }
    }
    if (!moved) break;
    ++steps;
  }
  return Done(at, m, steps);
}

// Damped Gauss-Newton from `start`: full steps while they pay, shorter and turned towards the
// steepest descent where the lines run nearly parallel (the two crossings merge there, and a
// plain Newton step would leap away). Where it ends: on a crossing, pinned, or where the lines
// come closest when they do not meet.
Settled Settle(const Problem& q, Point start) {
  Point at = start;
  Misfit m = MisfitAt(q, at);
  double damping = 0;
  int i = 1;
  for (; i <= kMaxSteps && !m.Settled(); ++i) {
    bool moved = false;
    for (int tries = 0; tries < 40 && !moved; ++tries) {
      double north, east;
      NewtonStep(m, damping, north, east);
      const double step = std::hypot(north, east);
      // Damped to below what degrees in a double resolve, a step cannot move the point.
      if (step * kMetresPerRadius < kNoMoveMetres) break;
      if (std::isfinite(step)) {
        const Point next = Moved(at, north, east);
        const Misfit n = MisfitAt(q, next);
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
  if (m.Settled()) return Pin(q, at, m, i - 1);
  return Done(at, m, i - 1);
}

// The model the crossings are traced in: range differences (secondary less master, in radians
// of the equatorial radius) of a sphere that keeps the ellipsoid's arcs and azimuths from the
// master. Its two crossings have a closed form, so each stays apart from the other up to the
// point where they merge near a baseline extension, and a fixed point over the exact model's
// misses carries that over to the exact crossings.
struct Sphere {
  Point master;
  double azimuth[2], arc[2];  // of each baseline at the master
};

Sphere SphereOf(const Problem& q) {
  Sphere m{q.master, {}, {}};
  for (int k = 0; k < 2; ++k) {
    const Point s = q.secondary[k];
    double unused;
    UnitEllipsoid().Inverse(m.master.lat, m.master.lon, s.lat, s.lon, m.arc[k], m.azimuth[k],
                            unused);
    m.azimuth[k] *= kDegree;
  }
  return m;
}

double SphereDifference(const Sphere& m, int k, double arc, double azimuth) {
  const double half = std::sin((arc - m.arc[k]) / 2), turn = std::sin((azimuth - m.azimuth[k]) / 2);
  const double h = half * half + std::sin(arc) * std::sin(m.arc[k]) * turn * turn;
  return 2 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) - arc;
}

// The crossing of branch `sign` of the sphere's lines of position of range differences v; where
// they miss each other, the point where they come closest.
std::optional<Point> SphereCrossing(const Sphere& m, const double v[2], int sign) {
  double a[2], c[2], b[2];
  for (int k = 0; k < 2; ++k) {
    a[k] = std::sin(v[k]);
    c[k] = -2 * std::sin((v[k] + m.arc[k]) / 2) * std::sin((v[k] - m.arc[k]) / 2);
    b[k] = std::sin(m.arc[k]);
  }
  // Eliminating the distance from the master leaves P cos(theta) + Q sin(theta) = R.
  const double P = std::cos(m.azimuth[1]) * c[0] * b[1] - std::cos(m.azimuth[0]) * c[1] * b[0];
  const double Q = std::sin(m.azimuth[1]) * c[0] * b[1] - std::sin(m.azimuth[0]) * c[1] * b[0];
  const double R = c[1] * a[0] - c[0] * a[1];
  const double N = std::hypot(P, Q);
  if (!(N > 0)) return std::nullopt;
  const double theta = std::atan2(Q, P) + sign * std::acos(std::clamp(R / N, -1.0, 1.0));
  // The distance from either line; the one far from its own baseline extension is well put.
  double best = -1, arc = 0;
  for (int k = 0; k < 2; ++k) {
    const double d = a[k] + b[k] * std::cos(theta - m.azimuth[k]);
    if (std::hypot(c[k], d) > best) {
      best = std::hypot(c[k], d);
      arc = std::atan2(c[k], d);
    }
  }
  if (arc < 0) arc += std::numbers::pi;
  double lat, lon;
  UnitEllipsoid().Direct(m.master.lat, m.master.lon, theta / kDegree, arc, lat, lon);
  return Point{lat, std::remainder(lon, 360.0)};
}

// Where the trace hands over to Newton's steps, on its own crossing's side of the other.
constexpr double kTraceMetres = 1;

struct Traced {
  Point at;
  int steps = 0;
};

// One branch of the crossings: the sphere's crossing of the range differences moved by the
// exact model's misses, until it moves less than kTraceMetres. Near a baseline extension the
// sphere's square root keeps the two merging crossings apart, which Newton's steps in position
// alone do not.
Traced Trace(const Problem& q, const Sphere& m, int sign) {
  double v[2];
  for (int k = 0; k < 2; ++k)
    v[k] = (q.target[k] - q.g.pair[k].codingDelay - q.g.pair[k].baselineTime) / kMicrosecondsPerArc;
  Traced best;
  double bestSize = INFINITY, lastStep = INFINITY;
  Point at{};
  // Part of each move taken: halved while the steps do not shrink (close to a station the
  // sphere's fold is sharper than the ellipsoid's, and whole moves swing across it).
  double part = 1;
  int slower = 0;
  for (int i = 1; i <= kMaxSteps; ++i) {
    for (int k = 0; k < 2; ++k) v[k] = std::clamp(v[k], -m.arc[k], m.arc[k]);
    const std::optional<Point> next = SphereCrossing(m, v, sign);
    if (!next) break;
    const double step = i == 1 ? INFINITY : Metres(at, *next);
    at = *next;
    double arc, azimuth;
    const Misfit n = MisfitAt(q, at, &arc, &azimuth);
    if (n.Size() <= bestSize) {
      bestSize = n.Size();
      best = {at, i};
    }
    if (step < kTraceMetres || n.Settled()) break;
    if (i > 1 && step >= lastStep) {
      part /= 2;
      if (++slower > 6) break;  // not drawing in: the lines cross too flat for the sphere
    }
    lastStep = step;
    for (int k = 0; k < 2; ++k)
      v[k] += part * (SphereDifference(m, k, arc, azimuth) + n.r[k] / kMicrosecondsPerArc - v[k]);
  }
  return best;
}

// Along the line of position of TD `a` from `from`, by `metres` (either way), back onto the line;
// with the misses there.
struct OnLine {
  Point at;
  Misfit m;
};
OnLine AlongLine(const Problem& q, Point from, const Misfit& m, int a, double metres) {
  double lat, lon;
  UnitEllipsoid().Direct(from.lat, from.lon, std::atan2(m.j[a][0], -m.j[a][1]) / kDegree,
                         metres / kMetresPerRadius, lat, lon);
  OnLine on{{lat, std::remainder(lon, 360.0)}, {}};
  on.m = MisfitAt(q, on.at);
  // Back across the line: a step or two more where it bends sharply, round a station.
  for (int i = 0; i < 3 && (i == 0 || std::fabs(on.m.r[a]) >= kTdSettled); ++i) {
    const double slope = std::hypot(on.m.j[a][0], on.m.j[a][1]);
    UnitEllipsoid().Direct(on.at.lat, on.at.lon, std::atan2(on.m.j[a][1], on.m.j[a][0]) / kDegree,
                           on.m.r[a] / slope, lat, lon);
    on.at = {lat, std::remainder(lon, 360.0)};
    on.m = MisfitAt(q, on.at);
  }
  return on;
}

// Of the two lines of position at a point, the one whose TD changes faster across it: well put
// where the other folds round its baseline extension.
int SteadierLine(const Misfit& m) {
  return std::hypot(m.j[0][0], m.j[0][1]) >= std::hypot(m.j[1][0], m.j[1][1]) ? 0 : 1;
}

// How the other TD changes along the line of position of `a` (AlongLine's way), per metre.
double RateAlong(const Misfit& m, int a) {
  const double norm = std::hypot(m.j[a][0], m.j[a][1]) * kMetresPerRadius;
  return (-m.j[1 - a][0] * m.j[a][1] + m.j[1 - a][1] * m.j[a][0]) / norm;
}

// Where the twin of a crossing lies, when the two close in on each other: on one line of
// position the other TD runs through a minimum or maximum between them, and the two lie at
// either side of it. Its place from how the TD changes along the line at the crossing and a
// little way off.
std::optional<Point> TwinOf(const Problem& q, Point p) {
  constexpr double kProbeMetres = 1000, kFarthestMetres = 500000;
  const Misfit m = MisfitAt(q, p);
  const int a = SteadierLine(m);
  const double here = RateAlong(m, a);
  const double curve = (RateAlong(AlongLine(q, p, m, a, kProbeMetres).m, a) - here) / kProbeMetres;
  const double metres = -2 * here / curve;
  if (!std::isfinite(metres) || std::fabs(metres) > kFarthestMetres) return std::nullopt;
  return AlongLine(q, p, m, a, metres).at;
}

// Where the lines of position come close without meeting they may meet further along: the
// other TD's miss is followed along the line of position of `a` from `p` either way, each change
// of sign (a crossing) or of slope (the lines turn back towards each other) a start.
std::vector<Point> StartsAlongLine(const Problem& q, Point p, int a) {
  constexpr double kReachMetres = 100000, kFirstMetres = 100, kLongestMetres = 10000;
  std::vector<Point> starts;
  const Misfit atP = MisfitAt(q, p);
  for (double way : {1.0, -1.0}) {
    Point at = p;
    Misfit m = atP;
    double step = kFirstMetres;
    for (double gone = 0; gone < kReachMetres;
         gone += step, step = std::min(step * 1.5, kLongestMetres)) {
      const auto [next, n] = AlongLine(q, at, m, a, way * step);
      if (!std::isfinite(n.r[0]) || !std::isfinite(n.r[1])) break;
      if ((n.r[1 - a] > 0) != (m.r[1 - a] > 0) || (RateAlong(n, a) > 0) != (RateAlong(m, a) > 0))
        starts.push_back(std::fabs(n.r[1 - a]) < std::fabs(m.r[1 - a]) ? next : at);
      at = next;
      m = n;
    }
  }
  return starts;
}

// Walks along the lines from stalls closer than this would find the same starts.
constexpr double kSameWalkMetres = 1000;

void Keep(std::vector<ExactFix>& found, const ExactFix& fix) {
  for (ExactFix& f : found)
    if (DistanceMetres(f.latitude, f.longitude, fix.latitude, fix.longitude) < kSameFixMetres) {
      f.iterations = std::max(f.iterations, fix.iterations);
      return;
    }
  found.push_back(fix);
}

struct Found {
  std::vector<ExactFix> crossings;
  std::optional<ExactFix> closest;  // of points where the lines do not meet
  std::vector<Point> ends;          // where each search ended, crossing or not
};

// Whether the fits a problem carries past their ends hold at a point.
bool FitsHold(const Problem& q, const ExactFix& f) {
  const Point p{f.latitude, -f.longitude};
  for (int station = 0; station < 3; ++station) {
    if (!q.fit[station]) continue;
    const Point s = station == 0 ? q.master : q.secondary[station - 1];
    double arc;
    UnitEllipsoid().Inverse(p.lat, p.lon, s.lat, s.lon, arc);
    if (PathFitOf(arc) != *q.fit[station]) return false;
  }
  return true;
}

void Search(const Problem& q, const Sphere& sphere, Found& out) {
  std::vector<ExactFix> found;
  std::optional<ExactFix> closest;
  std::vector<Point> stalled;  // where a branch ended with the lines close but apart
  auto settle = [&](Point from, int stepsBefore) {
    Settled settled = Settle(q, from);
    settled.fix.iterations += stepsBefore;
    out.ends.push_back({settled.fix.latitude, -settled.fix.longitude});
    if (settled.crossing) {
      Keep(found, settled.fix);
      return;
    }
    if (settled.fix.missTd >= kNearMissTd) return;
    stalled.push_back({settled.fix.latitude, -settled.fix.longitude});
    if (!closest || settled.fix.missTd < closest->missTd) closest = settled.fix;
  };
  for (int sign : {1, -1}) {
    const Traced traced = Trace(q, sphere, sign);
    settle(traced.at, traced.steps);
  }
  if (found.size() == 1)
    if (const std::optional<Point> twin = TwinOf(q, {found[0].latitude, -found[0].longitude}))
      settle(*twin, found[0].iterations);
  // Where a branch found the lines only coming close, they may still meet further along.
  // Ends close together follow the same lines: one walk serves them.
  if (found.size() < 2) {
    std::vector<Point> walked;
    for (const Point& end : std::vector<Point>(stalled)) {
      if (std::any_of(walked.begin(), walked.end(),
                      [&](Point w) { return Metres(w, end) < kSameWalkMetres; }))
        continue;
      walked.push_back(end);
      for (int a : {0, 1})
        for (const Point& start : StartsAlongLine(q, end, a)) settle(start, 0);
    }
  }
  for (const ExactFix& f : found)
    if (FitsHold(q, f)) Keep(out.crossings, f);
  if (closest && FitsHold(q, *closest) && (!out.closest || closest->missTd < out.closest->missTd))
    out.closest = closest;
}

// Within this of a step or bend of the path time (some 15 km) a crossing may lie on the other
// side of it, where the fit of this side, carried on, does not reach.
constexpr double kSeamArc = 50 / 21282.3593;

// The quick way, where the closed form's two crossings settle in a few of Newton's plain steps
// each, apart, at more than a hair's angle between their lines and clear of the path time's
// seams: there the search could find nothing else, and its steps end on the same roots.
constexpr int kQuickSteps = 10;
// Far out the closed form can lie a few hundred kilometres from the crossing.
constexpr double kQuickReachMetres = 500000;
// Below this the lines run so nearly side by side that a twin may lie close.
constexpr double kQuickAngleSine = 0.01;
constexpr double kQuickApartMetres = 100;
// The step of the path time's fits, with room to spare, and the least way from a seam.
constexpr double kSeamStepTd = 0.05, kSeamClearMetres = 10;

// How far a crossing moves when one station's path time changes by kSeamStepTd: the master's
// changes both TDs, a secondary's its own.
double SeamShiftMetres(const Misfit& m, int station) {
  const double d0 = station == 0 ? -kSeamStepTd : station == 1 ? kSeamStepTd : 0;
  const double d1 = station == 0 ? -kSeamStepTd : station == 2 ? kSeamStepTd : 0;
  const double det = m.j[0][0] * m.j[1][1] - m.j[0][1] * m.j[1][0];
  const double north = (d0 * m.j[1][1] - d1 * m.j[0][1]) / det;
  const double east = (m.j[0][0] * d1 - m.j[1][0] * d0) / det;
  return std::hypot(north, east) * kMetresPerRadius;
}

// Whether the crossing at a settled point lies clear of every seam by more than a step of the
// path time there could move it: no crossing on a seam's other side shares its TDs.
bool ClearOfSeams(const Misfit& m) {
  for (int station = 0; station < 3; ++station) {
    const double clear = kSeamClearMetres + 10 * SeamShiftMetres(m, station);
    for (PathFit fit : {PathFit::kNear, PathFit::kFar})
      if (!(std::fabs(m.arc[station] - PathFitStart(fit)) * kMetresPerRadius > clear)) return false;
  }
  return true;
}

// A step shorter than this from a point whose misses are known ends on the root to well below
// a micrometre (the rest is of the order of its square over the lines' curvature), unchecked.
constexpr double kLastStepMetres = 1e-3;
// Newton's steps each shrink to some constant times the square of the last: from the last two,
// what a step leaves is foretold, and below kLeftMetres the step is the last one, unchecked.
// Only a short step: the last but one may have come close by luck, from far, and foretell too
// little; but even twins 100 m apart leave a step of kForetoldMetres no more than 0.1 mm.
constexpr double kLeftMetres = 1e-7, kForetoldMetres = 0.1;

// Room beyond what is left of the way, for telling the unsettled crossing's place.
constexpr double kBeyondMetres = 10000;

// Whether the crossing the steps from `at` close in on surely lies outside the coverage, and
// away from `shown` (settled, in the coverage) more than the closed form's fix could tell, on a
// side of it from the master that is clear. Newton's step is the way left to first order; a
// short one (well within the lines' curvature) is that to within a part, and four times it and
// kBeyondMetres more leave room to spare.
bool SurelyBeyond(const Misfit& m, Point at, double step, const Settled& shown) {
  if (!(step < 2 * kBeyondMetres)) return false;
  const double left = 4 * step + kBeyondMetres;
  const double reach = kCoverageMiles / double(kNauticalMilesPerRadian);
  if (!(*std::max_element(m.arc, m.arc + 3) - reach > left / kMetresPerRadius)) return false;
  if (!(std::fabs(m.arc[0] - shown.misfit.arc[0]) > left / kMetresPerRadius)) return false;
  const double apart = RoughAngle(at.lat, at.lon, shown.fix.latitude, -shown.fix.longitude);
  return (apart - kRoughAngle * (1 + apart)) * kMetresPerRadius > left + 2 * shown.gone;
}

// Newton's steps from a closed-form crossing; empty where they do not settle within
// kQuickSteps, each lessening the misses, or where the crossing they reach is not well put.
// Given the crossing shown, they may stop short where this one surely lies beyond (`beyond`).
std::optional<Settled> QuickSettle(const Problem& q, Point seed, const Settled* shown = nullptr) {
  Point at = seed;
  Misfit m = MisfitAt(q, at, nullptr, nullptr, true);
  double gone = 0, last = 0;  // the step before, once one was taken and checked
  for (int steps = 1;; ++steps) {
    double north, east;
    NewtonStep(m, 0, north, east);
    const double metres = std::hypot(north, east) * kMetresPerRadius;
    if (shown && SurelyBeyond(m, at, metres, *shown))
      return Settled{
          {at.lat, at.lon == 0 ? 0 : -at.lon, steps - 1, false, 0, 0}, false, m, gone, true};
    gone += metres;
    if (steps > kQuickSteps || !(gone < kQuickReachMetres)) return std::nullopt;
    if (metres < kLastStepMetres ||
        (metres < kForetoldMetres && metres * metres * metres < kLeftMetres * last * last)) {
      at = MovedShort(at, north, east);
      const double sine = std::fabs(m.j[0][0] * m.j[1][1] - m.j[0][1] * m.j[1][0]) /
                          (std::hypot(m.j[0][0], m.j[0][1]) * std::hypot(m.j[1][0], m.j[1][1]));
      if (!(sine > kQuickAngleSine) || !ClearOfSeams(m)) return std::nullopt;
      return Settled{{at.lat, at.lon == 0 ? 0 : -at.lon, steps, false, 0, 0}, true, m, gone};
    }
    // A short step from the seed carries its misfit on, along the geodesic the carrying counts
    // on; any other is found afresh.
    const std::optional<Misfit> near = MisfitNear(q, m, north, east);
    at = near ? Moved(at, north, east) : MovedShort(at, north, east);
    const Misfit n = near ? *near : MisfitAt(q, at);
    if (!(n.Size() < m.Size())) return std::nullopt;
    m = n;
    last = metres;
  }
}

enum class Way {
  kQuickest,
  kShown,  // only the crossing ShownCrossing takes, with its flags, where that is quicker
  kSearch,
};

// Both crossings the quick way, nearer the master first; empty where it does not serve. With
// kShown, where the other surely lies outside the coverage, only the one shown, its flags set
// (`shownOnly`).
std::optional<std::vector<ExactFix>> QuickCrossings(const Problem& q, Way way, bool& shownOnly) {
  shownOnly = false;
  double lat[2], lon[2];
  if (!TdToCrossings<double>(q.g, q.target[0], q.target[1], lat, lon)) return std::nullopt;
  std::optional<Settled> s[2];
  for (int k = 0; k < 2; ++k) {
    const bool shortcut = k == 1 && way == Way::kShown &&
                          Covers<double>(q.g, s[0]->fix.latitude, s[0]->fix.longitude);
    s[k] = QuickSettle(q, {double(UnpackDms(lat[k])), -double(UnpackDms(lon[k]))},
                       shortcut ? &*s[0] : nullptr);
    if (!s[k]) return std::nullopt;
  }
  if (s[1]->beyond) {
    shownOnly = true;
    s[0]->fix.far = s[1]->misfit.arc[0] < s[0]->misfit.arc[0];
    return std::vector<ExactFix>{s[0]->fix};
  }
  std::vector<ExactFix> found{s[0]->fix, s[1]->fix};
  if (s[1]->misfit.arc[0] < s[0]->misfit.arc[0]) std::swap(found[0], found[1]);
  // Both settled on one root: the other is the search's to find.
  if (!(DistanceMetres(found[0].latitude, found[0].longitude, found[1].latitude,
                       found[1].longitude) > kQuickApartMetres))
    return std::nullopt;
  return found;
}

// The search's way: both branches of the sphere's crossings traced, each twin sought, and the
// path time's seams crossed.
std::vector<ExactFix> SearchCrossings(const Problem& q) {
  const Sphere sphere = SphereOf(q);
  Found found;
  Search(q, sphere, found);
  // Near a seam of the path time's fits, each side's fit carried over it (a smooth problem
  // either way), once per station.
  const std::vector<Point> ends = found.ends;
  bool tried[3] = {false, false, false};
  for (const Point& end : ends)
    for (int station = 0; station < 3; ++station) {
      const Point s = station == 0 ? q.master : q.secondary[station - 1];
      double arc;
      UnitEllipsoid().Inverse(end.lat, end.lon, s.lat, s.lon, arc);
      const PathFit in = PathFitOf(arc - kSeamArc), out = PathFitOf(arc + kSeamArc);
      if (tried[station] || in == out) continue;
      tried[station] = true;
      for (PathFit side : {in, out}) {
        Problem across = q;
        across.fit[station] = side;
        Search(across, sphere, found);
      }
    }
  if (found.crossings.empty() && found.closest) return {*found.closest};
  return found.crossings;
}

std::vector<ExactFix> Crossings(const TripletGeometry& g, double td1, double td2, Way way) {
  std::vector<ExactFix> crossings;
  if (!g.valid) return crossings;
  const Problem q(g, td1, td2);
  // The phase correction can take a TD a little past its range near a baseline extension.
  for (int k = 0; k < 2; ++k) {
    const TripletPair& p = g.pair[k];
    if (!(std::fabs(q.target[k] - p.codingDelay - p.baselineTime) < p.baselineTime + kNearMissTd))
      return crossings;
  }
  std::optional<std::vector<ExactFix>> quick;
  bool shownOnly = false;
  if (way != Way::kSearch) quick = QuickCrossings(q, way, shownOnly);
  if (shownOnly) return *quick;
  std::vector<ExactFix> found = quick ? std::move(*quick) : SearchCrossings(q);
  if (found.size() == 1 && found[0].missTd > 0) return found;
  auto fromMaster = [&](const ExactFix& f) { return Metres({f.latitude, -f.longitude}, q.master); };
  if (!quick)
    std::sort(found.begin(), found.end(),
              [&](const ExactFix& a, const ExactFix& b) { return fromMaster(a) < fromMaster(b); });
  int covered = 0;
  for (ExactFix& f : found) {
    f.far = !crossings.empty();
    crossings.push_back(f);
    covered += Covers<double>(g, f.latitude, f.longitude);
  }
  for (ExactFix& f : crossings)
    f.sharing = covered - (Covers<double>(g, f.latitude, f.longitude) ? 1 : 0);
  return crossings;
}

}  // namespace

std::vector<ExactFix> ExactCrossings(const TripletGeometry& g, double td1, double td2) {
  return Crossings(g, td1, td2, Way::kQuickest);
}

std::vector<ExactFix> SearchedCrossings(const TripletGeometry& g, double td1, double td2) {
  return Crossings(g, td1, td2, Way::kSearch);
}

std::optional<ExactFix> ExactTdToPosition(const TripletGeometry& g, double td1, double td2) {
  return ShownCrossing(g, td1, td2, Crossings(g, td1, td2, Way::kShown));
}

std::optional<ExactFix> ShownCrossing(const TripletGeometry& g, double td1, double td2,
                                      const std::vector<ExactFix>& crossings) {
  if (crossings.size() <= 1) return crossings.empty() ? std::nullopt : std::optional(crossings[0]);
  double packedLat, packedLon;
  if (!TdToCrossing<double>(g, g.branchSign, td1, td2, packedLat, packedLon))
    return crossings.front();
  const double lat = double(UnpackDms(packedLat)), lon = double(UnpackDms(packedLon));
  // On the sphere first: that tells the nearer one wherever the crossings lie well apart.
  size_t nearest = 0;
  double least = INFINITY, next = INFINITY;
  for (size_t i = 0; i < crossings.size(); ++i) {
    const double angle = RoughAngle(crossings[i].latitude, crossings[i].longitude, lat, lon);
    if (angle < least) {
      next = least;
      least = angle;
      nearest = i;
    } else {
      next = std::min(next, angle);
    }
  }
  if (next - least > 2 * kRoughAngle * (1 + next)) return crossings[nearest];
  return *std::min_element(crossings.begin(), crossings.end(), [&](const auto& a, const auto& b) {
    return DistanceMetres(a.latitude, a.longitude, lat, lon) <
           DistanceMetres(b.latitude, b.longitude, lat, lon);
  });
}

std::optional<ExactTds> ExactPositionToTd(const TripletGeometry& g, double latitude,
                                          double longitude) {
  if (!g.valid) return std::nullopt;
  const Misfit m = MisfitAt(Problem(g, 0, 0), {latitude, -longitude});
  return ExactTds{-m.r[0], -m.r[1]};
}

double DistanceMetres(double lat1, double lon1, double lat2, double lon2) {
  return Metres({lat1, -lon1}, {lat2, -lon2});
}

double DistanceBoundMetres(double lat1, double lon1, double lat2, double lon2) {
  // Carried from the sphere of the same latitudes and longitudes onto the ellipsoid, no length
  // grows by more than the radius of curvature at the poles, 1 / (1 - f) equatorial radii; a
  // millimetre more covers the rounding.
  return RoughAngle(lat1, lon1, lat2, lon2) * kMetresPerRadius / (1 - double(kFlattening)) + 1e-3;
}

}  // namespace qf
