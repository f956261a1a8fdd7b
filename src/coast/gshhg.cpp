// Binned GSHHG: the globe is cut into square bins, row 0 at the north pole and column 0 at
// Greenwich. Each bin lists the pieces of shoreline inside it (points as 16-bit fractions of the
// bin from its south-west corner) and the level of its south-west corner. A piece that leaves
// the bin ends on its border, so the level anywhere in a bin follows from the corner's level and
// the pieces crossed on the way from the corner.
#include "coast/gshhg.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qf::coast {
namespace {

constexpr double kFull = 65535;

// Each crossing of a shoreline of level l moves between levels l - 1 and l.
int Cross(int level, int shore) {
  return level >= shore ? shore - 1 : shore;
}

int Shore(int rawLevel) {
  return rawLevel >= 5 ? 1 : rawLevel;  // Antarctica's ice front and grounding line bound land
}

class NcFile {
 public:
  explicit NcFile(const std::string& path) { status_ = nc_open(path.c_str(), NC_NOWRITE, &id_); }
  ~NcFile() {
    if (status_ == NC_NOERR) nc_close(id_);
  }
  NcFile(const NcFile&) = delete;
  NcFile& operator=(const NcFile&) = delete;
  bool ok() const { return status_ == NC_NOERR; }
  std::string reason() const { return nc_strerror(status_); }

  // The whole of a variable, or false (and `reason`) when it is missing or of the wrong size.
  template <typename T>
  bool Read(const char* name, std::vector<T>& out, size_t expected) {
    int var = 0, dims = 0, dim[NC_MAX_VAR_DIMS];
    if ((status_ = nc_inq_varid(id_, name, &var)) != NC_NOERR) return false;
    if ((status_ = nc_inq_varndims(id_, var, &dims)) != NC_NOERR) return false;
    if ((status_ = nc_inq_vardimid(id_, var, dim)) != NC_NOERR) return false;
    size_t length = 1;
    for (int k = 0; k < dims; ++k) {
      size_t n = 0;
      if ((status_ = nc_inq_dimlen(id_, dim[k], &n)) != NC_NOERR) return false;
      length *= n;
    }
    if (expected != 0 && length != expected) {
      status_ = NC_EEDGE;
      return false;
    }
    out.resize(length);
    if (length == 0) return true;
    if constexpr (sizeof(T) == 4)
      status_ = nc_get_var_int(id_, var, reinterpret_cast<int*>(out.data()));
    else if constexpr (sizeof(T) == 2)
      status_ = nc_get_var_short(id_, var, reinterpret_cast<short*>(out.data()));
    else
      status_ = nc_get_var_schar(id_, var, reinterpret_cast<signed char*>(out.data()));
    return status_ == NC_NOERR;
  }
  int Scalar(const char* name) {
    std::vector<int32_t> v;
    return Read(name, v, 1) ? v[0] : -1;
  }

 private:
  int id_ = -1;
  int status_ = NC_NOERR;
};

double Wrap360(double lon) {
  double l = std::fmod(lon, 360.0);
  return l < 0 ? l + 360 : l;
}

}  // namespace

std::string DataDirectory() {
  const char* dir = std::getenv("QUILLFIN_GSHHG_DIR");
  return dir && *dir ? dir : "/usr/share/gmt-gshhg";
}

std::string ShorelineFile(Resolution r) {
  static constexpr char kLetters[] = "clihf";
  return DataDirectory() + "/binned_GSHHS_" + kLetters[int(r)] + ".nc";
}

Expected<std::unique_ptr<Shoreline>> Shoreline::Open(const std::string& path) {
  NcFile nc(path);
  auto fail = [&](const std::string& what) { return Fail(path + ": " + what); };
  if (!nc.ok()) return fail(nc.reason());
  auto s = std::unique_ptr<Shoreline>(new Shoreline);
  const int minutes = nc.Scalar("Bin_size_in_minutes");
  s->binsAcross_ = nc.Scalar("N_bins_in_360_longitude_range");
  s->binsDown_ = nc.Scalar("N_bins_in_180_degree_latitude_range");
  const int bins = nc.Scalar("N_bins_in_file");
  const int segments = nc.Scalar("N_segments_in_file");
  const int points = nc.Scalar("N_points_in_file");
  if (minutes <= 0 || s->binsAcross_ * minutes != 360 * 60 || s->binsDown_ * minutes != 180 * 60 ||
      bins != s->binsAcross_ * s->binsDown_ || segments < 0 || points < 0)
    return fail("not a binned shoreline file");
  s->binDegrees_ = minutes / 60.0;
  switch (minutes) {
    case 1200:
      s->resolution_ = Resolution::kCrude;
      break;
    case 600:
      s->resolution_ = Resolution::kLow;
      break;
    case 300:
      s->resolution_ = Resolution::kIntermediate;
      break;
    case 120:
      s->resolution_ = Resolution::kHigh;
      break;
    default:
      s->resolution_ = Resolution::kFull;
      break;
  }

  std::vector<int32_t> firstSegment, segmentInfo, firstPoint;
  std::vector<int16_t> nodeLevels, binSegments, x, y;
  std::vector<int8_t> antarctic;
  if (!nc.Read("Id_of_first_segment_in_a_bin", firstSegment, bins) ||
      !nc.Read("Embedded_node_levels_in_a_bin", nodeLevels, bins) ||
      !nc.Read("N_segments_in_a_bin", binSegments, bins) ||
      !nc.Read("Embedded_npts_levels_exit_entry_for_a_segment", segmentInfo, segments) ||
      !nc.Read("Id_of_first_point_in_a_segment", firstPoint, segments) ||
      !nc.Read("Embedded_ANT_flag", antarctic, segments) ||
      !nc.Read("Relative_longitude_from_SW_corner_of_bin", x, points) ||
      !nc.Read("Relative_latitude_from_SW_corner_of_bin", y, points))
    return fail(nc.reason());

  s->x_.assign(x.begin(), x.end());
  s->y_.assign(y.begin(), y.end());
  s->segments_.resize(segments);
  for (int k = 0; k < segments; ++k) {
    const int32_t n = segmentInfo[k] >> 9;
    if (firstPoint[k] < 0 || n < 0 || int64_t(firstPoint[k]) + n > points)
      return fail("a shoreline piece lies outside the points");
    // Antarctica comes twice, by its ice front and by its grounding line: keep the ice front.
    s->segments_[k] = {firstPoint[k], antarctic[k] == 1 ? 0 : n,
                       int8_t(Shore((segmentInfo[k] >> 6) & 7))};
  }
  s->bins_.resize(bins);
  for (int b = 0; b < bins; ++b) {
    if (firstSegment[b] < 0 || binSegments[b] < 0 ||
        int64_t(firstSegment[b]) + binSegments[b] > segments)
      return fail("a bin lists pieces the file does not hold");
    s->bins_[b] = {firstSegment[b], binSegments[b], int8_t((nodeLevels[b] >> 9) & 7)};
  }
  return s;
}

int Shoreline::BinAt(double lat, double lon360, double& west, double& south) const {
  int row = std::clamp(int(std::floor((90 - lat) / binDegrees_)), 0, binsDown_ - 1);
  int col = std::clamp(int(std::floor(lon360 / binDegrees_)), 0, binsAcross_ - 1);
  west = col * binDegrees_;
  south = 90 - (row + 1) * binDegrees_;
  return row * binsAcross_ + col;
}

// The level at (u, v), in the bin's own units: the corner's level changed by every shoreline
// crossed on the straight way from the south-west corner.
int Shoreline::LevelInBin(int b, double u, double v) const {
  const Bin& bin = bins_[b];
  struct Hit {
    double t;
    int level;
  };
  std::vector<Hit> hits;
  for (int k = bin.firstSegment; k < bin.firstSegment + bin.segments; ++k) {
    const Segment& s = segments_[k];
    for (int i = s.firstPoint; i + 1 < s.firstPoint + s.points; ++i) {
      const double ax = x_[i], ay = y_[i], bx = x_[i + 1], by = y_[i + 1];
      // Sides of the way's line, a point on the line counting as left, so that a way through
      // a vertex counts that vertex once.
      const double ca = u * ay - v * ax, cb = u * by - v * bx;
      if ((ca >= 0) == (cb >= 0)) continue;
      // Where along the way the edge meets its line.
      const double ex = bx - ax, ey = by - ay;
      const double den = u * ey - v * ex;
      if (den == 0) continue;
      const double t = (ax * ey - ay * ex) / den;
      if (t < 0 || t > 1) continue;
      hits.push_back({t, s.level});
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
  int level = bin.cornerLevel;
  for (const Hit& h : hits) level = Cross(level, h.level);
  return level;
}

int Shoreline::Level(double lat, double lon) const {
  double west = 0, south = 0;
  const double l = Wrap360(lon);
  const int b = BinAt(lat, l, west, south);
  const double u = std::clamp((l - west) / binDegrees_, 0.0, 1.0) * kFull;
  const double v = std::clamp((lat - south) / binDegrees_, 0.0, 1.0) * kFull;
  return LevelInBin(b, u, v);
}

std::vector<std::vector<LonLat>> Shoreline::Segments(double south, double north, double west,
                                                     double east) const {
  std::vector<std::vector<LonLat>> out;
  if (north < south || east < west) return out;
  east = std::min(east, west + 360);
  const int rowFirst = std::clamp(int(std::floor((90 - north) / binDegrees_)), 0, binsDown_ - 1);
  const int rowLast = std::clamp(int(std::floor((90 - south) / binDegrees_)), 0, binsDown_ - 1);
  const long colFirst = long(std::floor(west / binDegrees_));
  const long colLast = std::min(long(std::floor(east / binDegrees_)), colFirst + binsAcross_ - 1);
  for (int row = rowFirst; row <= rowLast; ++row) {
    const double binSouth = 90 - (row + 1) * binDegrees_;
    for (long c = colFirst; c <= colLast; ++c) {
      const double binWest = c * binDegrees_;  // in the box's own range
      const long col = ((c % binsAcross_) + binsAcross_) % binsAcross_;
      const Bin& bin = bins_[row * binsAcross_ + col];
      for (int k = bin.firstSegment; k < bin.firstSegment + bin.segments; ++k) {
        const Segment& s = segments_[k];
        if (s.points < 2) continue;
        std::vector<LonLat>& line = out.emplace_back();
        line.reserve(s.points);
        for (int i = s.firstPoint; i < s.firstPoint + s.points; ++i)
          line.push_back(
              {binWest + x_[i] / kFull * binDegrees_, binSouth + y_[i] / kFull * binDegrees_});
      }
    }
  }
  return out;
}

std::vector<std::pair<double, double>> Shoreline::LandSpans(double lat, double west, double east,
                                                            bool lakesAsLand) const {
  const auto inside = [lakesAsLand](int level) { return lakesAsLand ? level > 0 : level % 2 == 1; };
  std::vector<std::pair<double, double>> spans;
  if (east <= west) return spans;
  east = std::min(east, west + 360);
  const double clampedLat = std::clamp(lat, -90.0, 90.0);
  const int row = std::clamp(int(std::floor((90 - clampedLat) / binDegrees_)), 0, binsDown_ - 1);
  const double binSouth = 90 - (row + 1) * binDegrees_;
  const double v = std::clamp((clampedLat - binSouth) / binDegrees_, 0.0, 1.0) * kFull;
  auto add = [&](double a, double b) {
    a = std::max(a, west);
    b = std::min(b, east);
    if (b <= a) return;
    if (!spans.empty() && spans.back().second >= a)
      spans.back().second = std::max(spans.back().second, b);
    else
      spans.push_back({a, b});
  };
  const long colFirst = long(std::floor(west / binDegrees_));
  const long colLast = long(std::ceil(east / binDegrees_)) - 1;
  std::vector<std::pair<double, int>> hits;
  for (long c = colFirst; c <= colLast; ++c) {
    const double binWest = c * binDegrees_;
    const long col = ((c % binsAcross_) + binsAcross_) % binsAcross_;
    const int b = row * binsAcross_ + int(col);
    // Just inside the west edge: the way from the corner then crosses every piece that starts
    // on that edge below the parallel.
    int level = LevelInBin(b, 1e-6, v);
    hits.clear();
    const Bin& bin = bins_[b];
    for (int k = bin.firstSegment; k < bin.firstSegment + bin.segments; ++k) {
      const Segment& s = segments_[k];
      for (int i = s.firstPoint; i + 1 < s.firstPoint + s.points; ++i) {
        const double ay = y_[i], by = y_[i + 1];
        if ((ay <= v) == (by <= v)) continue;
        const double x = x_[i] + (v - ay) / (by - ay) * (double(x_[i + 1]) - x_[i]);
        hits.push_back({x, s.level});
      }
    }
    std::sort(hits.begin(), hits.end());
    double from = 0;
    for (const auto& [x, shore] : hits) {
      const int next = Cross(level, shore);
      if (inside(level) && !inside(next))
        add(binWest + from / kFull * binDegrees_, binWest + x / kFull * binDegrees_);
      if (!inside(level) && inside(next)) from = x;
      level = next;
    }
    if (inside(level)) add(binWest + from / kFull * binDegrees_, binWest + binDegrees_);
  }
  return spans;
}

Expected<std::unique_ptr<Shoreline>> OpenShoreline(Resolution wanted) {
  std::vector<Resolution> order;
  for (int r = int(wanted); r <= int(Resolution::kFull); ++r) order.push_back(Resolution(r));
  for (int r = int(wanted) - 1; r >= 0; --r) order.push_back(Resolution(r));
  std::string first;
  for (Resolution r : order) {
    Expected<std::unique_ptr<Shoreline>> s = Shoreline::Open(ShorelineFile(r));
    if (s) return s;
    if (first.empty()) first = s.error().reason;
  }
  return Fail("no coastline data in " + DataDirectory() + " (" + first + ")");
}

}  // namespace qf::coast
