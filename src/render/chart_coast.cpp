// The coast under the chart: land filled in strips half a point high (one path, so no seams
// show between them) and the shoreline drawn over their stepped edges.
#include <algorithm>
#include <cmath>

#include "coast/gshhg.h"
#include "render/chart.h"

namespace qf::render {
namespace {

constexpr double kStrip = 0.5;  // points

// About a point of shoreline detail per point of chart: the data set's resolutions are about
// 25, 5, 1 and 0.2 km and full.
coast::Resolution ResolutionFor(double degreesAcross) {
  if (degreesAcross > 40) return coast::Resolution::kLow;
  if (degreesAcross > 10) return coast::Resolution::kIntermediate;
  if (degreesAcross > 2) return coast::Resolution::kHigh;
  return coast::Resolution::kFull;
}

}  // namespace

void AddCoast(ChartModel& chart, std::string& warning) {
  double north = 0, west = 0, south = 0, east = 0;
  chart.Unproject({chart.left, chart.top}, north, west);
  chart.Unproject({chart.right, chart.bottom}, south, east);
  const Expected<std::unique_ptr<coast::Shoreline>> opened =
      coast::OpenShoreline(ResolutionFor(east - west));
  if (!opened) {
    warning = opened.error().reason + "; the chart has no coast";
    return;
  }
  const coast::Shoreline* shore = opened->get();
  chart.land.clear();
  chart.shoreline.clear();
  for (double y = chart.top; y < chart.bottom; y += kStrip) {
    const double h = std::min(kStrip, chart.bottom - y);
    double lat = 0, lon = 0;
    chart.Unproject({chart.left, y + h / 2}, lat, lon);
    for (auto [a, b] : shore->LandSpans(lat, west, east)) {
      const double x0 = chart.Project(lat, a).x, x1 = chart.Project(lat, b).x;
      chart.land.push_back({x0, y, x1 - x0, h});
    }
  }
  for (const auto& piece : shore->Segments(south, north, west, east)) {
    std::vector<Point>& line = chart.shoreline.emplace_back();
    line.reserve(piece.size());
    for (const coast::LonLat& p : piece) line.push_back(chart.Project(p.lat, p.lon));
  }
  for (ChartSymbol& s : chart.symbols) s.onLand = shore->IsLand(s.lat, s.lon);
}

}  // namespace qf::render
