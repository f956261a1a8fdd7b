#include "coast/asf.h"
#include "loran/geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qf::coast {
namespace {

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

AsfEstimate::Bearing AsfEstimate::Towards(LonLat station, LonLat receiver) {
  Bearing b;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto same = [&](LonLat s) { return s.lat == station.lat && s.lon == station.lon; };
    b.station = int(std::find_if(stations_.begin(), stations_.end(), same) - stations_.begin());
    if (b.station == int(stations_.size())) stations_.push_back(station);
  }
  double metres = 0, azimuth = 0, back = 0;
  GeographicLib::Geodesic::WGS84().Inverse(station.lat, station.lon, receiver.lat, receiver.lon,
                                           metres, azimuth, back);
  b.azimuth = azimuth < 0 ? azimuth + 360 : azimuth;
  b.km = metres / 1000;
  return b;
}

std::shared_ptr<const AsfEstimate::Ray> AsfEstimate::RayOf(int station, int index, double km) {
  index %= kRays;
  const uint64_t key = uint64_t(station) << 32 | uint64_t(index);
  LonLat from;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = rays_.find(key); it != rays_.end() && it->second->km >= km) return it->second;
    from = stations_[station];
  }
  // Worked out in lengths of 256 km, so that a ray is seldom taken out again further.
  auto ray = std::make_shared<Ray>();
  ray->km = (int(std::ceil(km)) / 256 + 1) * 256;
  const GeographicLib::GeodesicLine line =
      GeographicLib::Geodesic::WGS84().Line(from.lat, from.lon, index * 360.0 / kRays);
  bool last = false;
  for (int k = 0; k < ray->km; ++k) {
    double lat = 0, lon = 0;
    line.Position((k + 0.5) * kStepKm * 1000, lat, lon);
    const bool land = isLand_(lat, lon);
    if (k == 0)
      ray->firstLand = land;
    else if (land != last)
      ray->changes.push_back(k);
    last = land;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<const Ray>& kept = rays_[key];
  if (!kept || kept->km < ray->km) kept = std::move(ray);
  return kept;
}

std::vector<PathRun> AsfEstimate::Runs(const Ray& ray, double km) const {
  std::vector<PathRun> runs;
  bool land = ray.firstLand;
  double from = 0;
  for (int c : ray.changes) {
    if (c >= km) break;
    runs.push_back({land, c - from});
    from = c;
    land = !land;
  }
  runs.push_back({land, km - from});
  return runs;
}

std::vector<PathRun> AsfEstimate::Profile(LonLat station, LonLat receiver) {
  const Bearing b = Towards(station, receiver);
  const int nearest = int(std::lround(b.azimuth * kRays / 360));
  return Runs(*RayOf(b.station, nearest, b.km), b.km);
}

double AsfEstimate::ExtraDelay(LonLat station, LonLat receiver) {
  // The two rays either side of the receiver's bearing, weighed by how near each passes: the
  // delay then changes smoothly with the position, which the solver's rounds need to settle.
  const Bearing b = Towards(station, receiver);
  const double at = b.azimuth * kRays / 360;
  const int left = int(std::floor(at));
  const double f = at - left;
  const double sea = sea_.Microseconds(b.km);
  double extra = 0;
  for (auto [index, weight] : {std::pair{left, 1 - f}, std::pair{left + 1, f}})
    if (weight > 0)
      extra +=
          weight * (MillingtonDelay(Runs(*RayOf(b.station, index, b.km), b.km), sea_, land_) - sea);
  return extra;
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

LandGrid::LandGrid(std::shared_ptr<const Shoreline> shoreline) : shoreline_(std::move(shoreline)) {
  static std::atomic<uint64_t> grids{0};
  serial_ = ++grids;
}

const LandGrid::Tile& LandGrid::TileAt(int south, int west) {
  const int key = (south + 90) * 360 + west;
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Tile>& tile = tiles_[key];
  if (!tile) {
    tile = std::make_unique<Tile>(kCells * kCells);
    for (int r = 0; r < kCells; ++r) {
      const double lat = south + (r + 0.5) / kCells;
      // A lake's fresh water conducts like land, not like the sea.
      for (auto [a, b] : shoreline_->LandSpans(lat, west, west + 1, true)) {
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
