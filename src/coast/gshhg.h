// The shoreline of the world from the binned GSHHG netCDF files: polylines for a box, and land
// or water at a point. Longitudes are degrees east here, as in the files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/expected.h"

namespace qf::coast {

// The five resolutions of the data set, coarsest first.
enum class Resolution : uint8_t { kCrude, kLow, kIntermediate, kHigh, kFull };

// The folder of the files: QUILLFIN_GSHHG_DIR, else where the Debian packages put them.
std::string DataDirectory();
// The shoreline file of a resolution in that folder.
std::string ShorelineFile(Resolution r);

struct LonLat {
  double lon = 0, lat = 0;
};

class Shoreline {
 public:
  // Reads a whole file; the reason when it cannot be read or is no shoreline file.
  static Expected<std::unique_ptr<Shoreline>> Open(const std::string& path);

  Resolution resolution() const { return resolution_; }

  // The shoreline pieces of every bin that meets the box. West may exceed east by no more than
  // 360 degrees; the points come back in the box's own longitude range (shifted by 360).
  std::vector<std::vector<LonLat>> Segments(double south, double north, double west,
                                            double east) const;

  // 0 sea, 1 land, 2 lake, 3 island in a lake, 4 pond on such an island.
  int Level(double lat, double lon) const;
  bool IsLand(double lat, double lon) const { return Level(lat, lon) % 2 == 1; }

  // The stretches of the parallel `lat` between west and east (degrees east, west < east) that
  // lie on land, west to east; with `lakesAsLand`, every stretch that is not sea.
  std::vector<std::pair<double, double>> LandSpans(double lat, double west, double east,
                                                   bool lakesAsLand = false) const;

 private:
  struct Segment {
    int32_t firstPoint;
    int32_t points;
    int8_t level;
  };
  struct Bin {
    int32_t firstSegment;
    int16_t segments;
    int8_t cornerLevel;  // at the south-west corner
  };
  int BinAt(double lat, double lon360, double& west, double& south) const;
  int LevelInBin(int bin, double u, double v) const;

  Resolution resolution_ = Resolution::kCrude;
  int binsAcross_ = 0, binsDown_ = 0;
  double binDegrees_ = 0;
  std::vector<Bin> bins_;
  std::vector<Segment> segments_;
  std::vector<uint16_t> x_, y_;  // 0..65535 across the bin from its south-west corner
};

// The file of the wanted resolution, else the nearest finer one present, else the nearest
// coarser; the reason when there is none.
Expected<std::unique_ptr<Shoreline>> OpenShoreline(Resolution wanted);

}  // namespace qf::coast
