#include "coast/asf.h"
#include "loran/geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <atomic>
#include <cmath>

namespace qf::coast {
namespace {

constexpr double kCellsPerDegree = 128;
constexpr double kStepKm = 1;

// The sum over the runs, each adding its ground's phase gained across it.
double OneWay(const std::vector<PathRun>& runs, const SecondaryPhase& sea,
              const SecondaryPhase& land, bool forward) {
  double sum = 0, at = 0;
  const int n = int(runs.size());
  for (int i = 0; i < n; ++i) {
    const PathRun& r = runs[forward ? i : n - 1 - i];
    const SecondaryPhase& phase = r.land ? land : sea;
    sum += phase.Microseconds(at + r.km) - phase.Microseconds(at);
    at += r.km;
  }
  return sum;
}

LonLat FromGeometry(double reducedLat, double westLon) {
  const long double phi = std::atan(std::tan((long double)reducedLat) / (1 - kFlattening));
  return {double(-westLon / kRadiansPerDegree), double(phi / kRadiansPerDegree)};
}

}  // namespace

double MillingtonDelay(const std::vector<PathRun>& runs, const SecondaryPhase& sea,
                       const SecondaryPhase& land) {
  return (OneWay(runs, sea, land, true) + OneWay(runs, sea, land, false)) / 2;
}

AsfEstimate::AsfEstimate(LandTest isLand, Ground land)
    : isLand_(std::move(isLand)), sea_(kSeaWater), land_(land) {}

Expected<std::unique_ptr<AsfEstimate>> AsfEstimate::Open(Ground land) {
  Expected<std::unique_ptr<Shoreline>> shoreline = OpenShoreline(Resolution::kIntermediate);
  if (!shoreline) return Unexpect(shoreline.error());
  auto grid = std::make_shared<LandGrid>(std::move(*shoreline));
  return std::make_unique<AsfEstimate>(
      [grid](double lat, double lon) { return grid->IsLand(lat, lon); }, land);
}

std::vector<PathRun> AsfEstimate::Profile(LonLat station, LonLat receiver) const {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  const GeographicLib::GeodesicLine line =
      wgs84.InverseLine(station.lat, station.lon, receiver.lat, receiver.lon);
  const double km = line.Distance() / 1000;
  const int steps = std::max(1, int(std::ceil(km / kStepKm)));
  const double step = km / steps;
  std::vector<PathRun> runs;
  for (int i = 0; i < steps; ++i) {
    double lat = 0, lon = 0;
    line.Position((i + 0.5) * step * 1000, lat, lon);
    const bool land = isLand_(lat, lon);
    if (runs.empty() || runs.back().land != land)
      runs.push_back({land, step});
    else
      runs.back().km += step;
  }
  return runs;
}

double AsfEstimate::Compute(LonLat station, LonLat receiver) const {
  const std::vector<PathRun> runs = Profile(station, receiver);
  double km = 0;
  for (const PathRun& r : runs) km += r.km;
  return MillingtonDelay(runs, sea_, land_) - sea_.Microseconds(km);
}

double AsfEstimate::ExtraDelay(LonLat station, LonLat receiver) {
  double lon = std::fmod(receiver.lon, 360.0);
  if (lon < 0) lon += 360;
  const double row = std::floor((std::clamp(receiver.lat, -90.0, 90.0) + 90) * kCellsPerDegree);
  const double col = std::floor(lon * kCellsPerDegree);
  const LonLat centre{(col + 0.5) / kCellsPerDegree, (row + 0.5) / kCellsPerDegree - 90};
  uint64_t key = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t index = 0;
    while (index < stations_.size() && stations_[index] != std::make_pair(station.lat, station.lon))
      ++index;
    if (index == stations_.size()) stations_.emplace_back(station.lat, station.lon);
    key = uint64_t(index) << 32 | uint64_t(row) << 16 | uint64_t(col);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  }
  const double delay = Compute(station, centre);
  std::lock_guard<std::mutex> lock(mutex_);
  cache_.emplace(key, delay);
  return delay;
}

std::array<double, 2> AsfEstimate::TdCorrections(const TripletGeometry& g, double latitude,
                                                 double westLongitude) {
  const LonLat at{-westLongitude, latitude};
  const double master = ExtraDelay(FromGeometry(g.pair[0].masterLat, g.pair[0].masterLon), at);
  std::array<double, 2> out{};
  for (int k = 0; k < 2; ++k)
    out[k] = ExtraDelay(FromGeometry(g.pair[k].secondaryLat, g.pair[k].secondaryLon), at) - master;
  return out;
}

LandGrid::LandGrid(std::shared_ptr<const Shoreline> shoreline) : shoreline_(std::move(shoreline)) {}

const LandGrid::Tile& LandGrid::TileAt(int south, int west) {
  const int key = (south + 90) * 360 + west;
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Tile>& tile = tiles_[key];
  if (!tile) {
    tile = std::make_unique<Tile>(kCells * kCells);
    for (int r = 0; r < kCells; ++r) {
      const double lat = south + (r + 0.5) / kCells;
      for (auto [a, b] : shoreline_->LandSpans(lat, west, west + 1)) {
        const int from = std::max(0, int(std::ceil((a - west) * kCells - 0.5)));
        const int to = std::min(kCells - 1, int(std::floor((b - west) * kCells - 0.5)));
        for (int c = from; c <= to; ++c) (*tile)[r * kCells + c] = true;
      }
    }
  }
  return *tile;
}

bool LandGrid::IsLand(double lat, double lon) {
  lat = std::clamp(lat, -90.0, 90.0 - 1e-9);
  lon = std::fmod(lon, 360.0);
  if (lon < 0) lon += 360;
  const int south = int(std::floor(lat)), west = std::min(359, int(std::floor(lon)));
  // A path stays in one square degree for a hundred samples: keep the last one at hand.
  thread_local uint64_t lastGrid = 0;
  thread_local int lastKey = -1;
  thread_local const Tile* lastTile = nullptr;
  const int key = (south + 90) * 360 + west;
  if (lastGrid != serial_ || lastKey != key) {
    lastTile = &TileAt(south, west);
    lastGrid = serial_;
    lastKey = key;
  }
  const Tile& tile = *lastTile;
  const int r = std::min(kCells - 1, int((lat - south) * kCells));
  const int c = std::min(kCells - 1, int((lon - west) * kCells));
  return tile[r * kCells + c];
}

}  // namespace qf::coast
