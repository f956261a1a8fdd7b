// The extra delay of LORAN signals whose path crosses land (the additional secondary factor):
// each station's great-circle path to the receiver cut into land and sea every kilometre, and
// Millington's mean of the forward and backward sums of the secondary phase of homogeneous
// paths. It is measured against the sea-water phase that the TD model already holds, so a path
// all over sea gets none. The land and sea along a path are read from rays that go out from
// each station, about a kilometre apart 2000 km out, and are kept: a book's pages share them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "coast/ground_wave.h"
#include "coast/gshhg.h"
#include "loran/loran.h"

namespace qf::coast {

// A stretch of a path over one kind of ground, from the transmitter outwards.
struct PathRun {
  bool land = false;
  double km = 0;
};

// Millington's secondary phase of a mixed path, microseconds.
double MillingtonDelay(const std::vector<PathRun>& runs, const SecondaryPhase& sea,
                       const SecondaryPhase& land);

// Land or water at a point (degrees north, degrees east).
using LandTest = std::function<bool(double lat, double lon)>;

class AsfEstimate {
 public:
  AsfEstimate(LandTest isLand, Ground land = kLand);

  // On the intermediate shoreline (or the nearest resolution present); the reason when there is
  // no coastline data.
  static Expected<std::unique_ptr<AsfEstimate>> Open(Ground land = kLand);

  // The delay beyond the all-sea phase of the signal from a station to a receiver, both in
  // degrees north and east, microseconds.
  double ExtraDelay(LonLat station, LonLat receiver);

  // What TD1 and TD2 of the triplet gain at a position (degrees north, west positive as in the
  // book) over the sea-water model: each secondary's extra delay less the master's.
  std::array<double, 2> TdCorrections(const TripletGeometry& g, double latitude,
                                      double westLongitude);

  // The land and sea stretches of the path, from the station outwards, as the estimate takes
  // them: along the station's ray nearest the receiver's bearing.
  std::vector<PathRun> Profile(LonLat station, LonLat receiver);

  Ground land() const { return land_.ground(); }

  // Rays go out from each station this many to the turn: neighbours stand about a kilometre
  // apart 2000 km out.
  static constexpr int kRays = 12288;

 private:
  // Land or sea each kilometre along a geodesic from a station: sample k covers k to k + 1 km,
  // taken at its middle. `changes` are the samples that differ from the one before.
  struct Ray {
    bool firstLand = false;
    std::vector<int> changes;
    int km = 0;
  };
  struct Bearing {
    int station = 0;
    double azimuth = 0, km = 0;  // degrees clockwise from north at the station
  };
  Bearing Towards(LonLat station, LonLat receiver);
  std::shared_ptr<const Ray> RayOf(int station, int index, double km);
  std::vector<PathRun> Runs(const Ray& ray, double km) const;

  LandTest isLand_;
  SecondaryPhase sea_, land_;
  std::mutex mutex_;
  std::vector<LonLat> stations_;  // index of a station in the ray keys
  std::unordered_map<uint64_t, std::shared_ptr<const Ray>> rays_;
};

// Land or sea on a grid of 1/128 degree (under a kilometre), filled a square degree at a time
// from the shoreline's stretches as it is asked for. Lakes count as land.
class LandGrid {
 public:
  explicit LandGrid(std::shared_ptr<const Shoreline> shoreline);
  bool IsLand(double lat, double lon);

 private:
  static constexpr int kCells = 128;
  using Tile = std::vector<bool>;
  const Tile& TileAt(int south, int west);

  std::shared_ptr<const Shoreline> shoreline_;
  uint64_t serial_ =
      0;  // tells grids apart in a thread's last tile, also one in a dead one's place
  std::mutex mutex_;
  std::unordered_map<int, std::unique_ptr<Tile>> tiles_;
};

}  // namespace qf::coast
