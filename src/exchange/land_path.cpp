#include "exchange/land_path.h"

#include <cmath>

namespace qf {

namespace {

// What a receiver reads at a position: the exact TDs plus the corrections there.
std::optional<std::array<double, 2>> Reads(const TripletGeometry& g, coast::AsfEstimate& asf,
                                           double latitude, double longitude) {
  const std::optional<ExactTds> tds = ExactPositionToTd(g, latitude, longitude);
  if (!tds) return std::nullopt;
  const std::array<double, 2> c = asf.TdCorrections(g, latitude, longitude);
  return std::array<double, 2>{tds->td1 + c[0], tds->td2 + c[1]};
}

// Newton's steps from the sea-water fix to where the TDs a receiver reads are the given ones:
// the TDs of a position and its corrections cost a few microseconds, a solve a hundred. The
// corrections move the position a few hundred metres, over which the lines are all but
// straight: two or three steps on the slopes at the start. Nothing where the lines of position do
// not cross there.
std::optional<ExactFix> Refine(const TripletGeometry& g, coast::AsfEstimate& asf, double td1,
                               double td2, ExactFix fix) {
  constexpr double kSlopeStep = 1e-5;  // degrees, about a metre
  constexpr double kClose = 1e-5;      // microseconds, about a millimetre
  if (fix.missTd > 0) return std::nullopt;
  const auto start = Reads(g, asf, fix.latitude, fix.longitude);
  const auto north = Reads(g, asf, fix.latitude + kSlopeStep, fix.longitude);
  const auto west = Reads(g, asf, fix.latitude, fix.longitude + kSlopeStep);
  if (!start || !north || !west) return std::nullopt;
  // The slopes at the start serve every step.
  const double a = ((*north)[0] - (*start)[0]) / kSlopeStep;
  const double b = ((*west)[0] - (*start)[0]) / kSlopeStep;
  const double c = ((*north)[1] - (*start)[1]) / kSlopeStep;
  const double d = ((*west)[1] - (*start)[1]) / kSlopeStep;
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-9 * (std::fabs(a * d) + std::fabs(b * c)))
    return std::nullopt;
  std::optional<std::array<double, 2>> at = start;
  for (int step = 0; step < 8; ++step) {
    if (!at) return std::nullopt;
    const double r1 = td1 - (*at)[0], r2 = td2 - (*at)[1];
    if (std::fabs(r1) < kClose && std::fabs(r2) < kClose) return fix;
    fix.latitude += (d * r1 - b * r2) / det;
    fix.longitude += (a * r2 - c * r1) / det;
    at = Reads(g, asf, fix.latitude, fix.longitude);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ExactFix> CoastTdToPosition(const TripletGeometry& g, coast::AsfEstimate& asf,
                                          double td1, double td2) {
  std::optional<ExactFix> fix = ExactTdToPosition(g, td1, td2);
  if (!fix) return fix;
  if (std::optional<ExactFix> refined = Refine(g, asf, td1, td2, *fix)) return refined;
  // Solved again with the corrections taken off until they stand still (a ten-thousandth of a
  // microsecond, centimetres): so would the position.
  constexpr double kSettled = 1e-4;
  std::optional<std::array<double, 2>> used;
  for (int round = 0; fix && round < 6; ++round) {
    const std::array<double, 2> c = asf.TdCorrections(g, fix->latitude, fix->longitude);
    if (used && std::fabs(c[0] - (*used)[0]) < kSettled && std::fabs(c[1] - (*used)[1]) < kSettled)
      break;
    fix = ExactTdToPosition(g, td1 - c[0], td2 - c[1]);
    used = c;
  }
  return fix;
}

std::optional<ExactTds> CoastPositionToTd(const TripletGeometry& g, coast::AsfEstimate& asf,
                                          double latitude, double longitude) {
  std::optional<ExactTds> tds = ExactPositionToTd(g, latitude, longitude);
  if (!tds) return tds;
  const std::array<double, 2> c = asf.TdCorrections(g, latitude, longitude);
  tds->td1 += c[0];
  tds->td2 += c[1];
  return tds;
}

}  // namespace qf
