#include "exchange/land_path.h"

namespace qf {

std::optional<ExactFix> CoastTdToPosition(const TripletGeometry& g, coast::AsfEstimate& asf,
                                          double td1, double td2) {
  std::optional<ExactFix> fix = ExactTdToPosition(g, td1, td2);
  for (int round = 0; fix && round < 6; ++round) {
    const std::array<double, 2> c = asf.TdCorrections(g, fix->latitude, fix->longitude);
    std::optional<ExactFix> next = ExactTdToPosition(g, td1 - c[0], td2 - c[1]);
    if (!next) return std::nullopt;
    const double moved =
        DistanceMetres(fix->latitude, fix->longitude, next->latitude, next->longitude);
    fix = next;
    if (moved < 1) break;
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
