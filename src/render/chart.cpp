#include "render/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "loran/formats.h"
#include "loran/geodesy.h"
#include "loran/loran.h"
#include "platform/cp437.h"
#include "render/printer_stream.h"

namespace qf::render {
namespace {

constexpr double kMaxLatitude = 85;  // Mercator runs to infinity at the poles
constexpr double kLeftMargin = 78, kRightMargin = 16, kTopMargin = 40, kBottomMargin = 34;
constexpr double kMinHalfSpanNm = 2;  // one page, or pages close together
constexpr double kPadding = 0.08;     // of the pages' extent, on each side
constexpr double kCellSize = 6;       // points between the TD samples
constexpr int kTargetGridLines = 6;
constexpr int kMaxContoursPerTd = 12;

double Radians(double degrees) {
  return degrees * double(kRadiansPerDegree);
}
double Degrees(double radians) {
  return radians / double(kRadiansPerDegree);
}
double Mercator(double latitude) {
  return std::log(std::tan(std::numbers::pi / 4 + Radians(latitude) / 2));
}

std::string NameText(const std::string& cp437) {
  std::u32string text;
  for (unsigned char c : cp437) text += Cp437ToUnicode(c);
  text.resize(size_t(PrintedWidth(text)));
  while (!text.empty() && text.front() == U' ') text.erase(text.begin());
  return ToUtf8(text);
}

// The smallest step of the list that divides `span` into at most `count` parts.
double StepFor(double span, double count, std::initializer_list<double> steps) {
  for (double s : steps)
    if (span / s <= count) return s;
  return *(steps.end() - 1);
}

// 1, 2 and 5 times a power of ten, at most `count` steps to `span`.
double RoundStep(double span, double count) {
  double step = std::pow(10, std::floor(std::log10(span / count)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (span / (step * f) <= count) return step * f;
  return step * 10;
}

// Decimals that show every multiple of the step: 1 for 0.5, 2 for 0.25.
int DecimalsOf(double step) {
  int decimals = 0;
  for (double scaled = step; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9;
       scaled *= 10)
    ++decimals;
  return decimals;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// 27°30'N, 82°W, 27°30.5'N: degrees and the minutes the graticule step needs.
std::string AngleLabel(double degrees, double stepMinutes, char positive, char negative) {
  const char hemisphere = degrees < 0 ? negative : positive;
  const int decimals = stepMinutes >= 1 ? 0 : DecimalsOf(stepMinutes);
  const double scale = std::pow(10, decimals);
  const long long total = std::llround(std::fabs(degrees) * 60 * scale);  // in minute fractions
  const long long perDegree = 60 * (long long)scale;
  const long long d = total / perDegree;
  const double m = double(total % perDegree) / scale;
  std::string text = std::to_string(d) + "\u00B0";
  if (stepMinutes < 60) {
    std::string minutes = Fixed(m, decimals);
    if (m < 10) minutes = "0" + minutes;
    text += minutes + "'";
  }
  // The equator, the prime meridian and the 180th lie in neither hemisphere.
  const bool onDivide = total == 0 || (positive == 'E' && total == 180 * perDegree);
  return onDivide ? text : text + hemisphere;
}

double NormalLongitude(double east) {
  while (east > 180) east -= 360;
  while (east <= -180) east += 360;
  return east;
}

void AddGraticule(ChartModel& chart) {
  double north, south, west, east;
  chart.Unproject({chart.left, chart.top}, north, west);
  chart.Unproject({chart.right, chart.bottom}, south, east);
  const std::initializer_list<double> steps = {0.1, 0.2, 0.25, 0.5, 1,   2,   5,    10,  15,
                                               20,  30,  60,   120, 300, 600, 1200, 1800};
  const double latStep = StepFor((north - south) * 60, kTargetGridLines, steps);
  for (double k = std::ceil(south * 60 / latStep); k * latStep <= north * 60; ++k) {
    const double lat = k * latStep / 60;
    chart.graticule.push_back(
        {false, chart.Project(lat, west).y, AngleLabel(lat, latStep, 'N', 'S')});
  }
  const double lonStep = StepFor((east - west) * 60, kTargetGridLines, steps);
  for (double k = std::ceil(west * 60 / lonStep); k * lonStep <= east * 60; ++k) {
    const double lon = k * lonStep / 60;
    chart.graticule.push_back(
        {true, chart.Project(south, lon).x, AngleLabel(NormalLongitude(lon), lonStep, 'E', 'W')});
  }
}

void AddScaleBar(ChartModel& chart) {
  double lat, lon;
  chart.Unproject({(chart.left + chart.right) / 2, (chart.top + chart.bottom) / 2}, lat, lon);
  const double perNm = chart.pointsPerRadian * Radians(1.0 / 60) / std::cos(Radians(lat));
  const double room = (chart.right - chart.left) / 4;
  double nm = 0.05;
  for (double n : {0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0,
                   250.0, 500.0, 1000.0, 2000.0})
    if (n * perNm <= room) nm = n;
  chart.scaleNm = nm;
  chart.scaleLength = nm * perNm;
}

// Lines of equal value through a grid of samples by marching squares, joined into polylines.
class ContourTracer {
 public:
  ContourTracer(int nx, int ny, std::vector<double> values, std::vector<Point> nodes)
      : nx_(nx), ny_(ny), values_(std::move(values)), nodes_(std::move(nodes)) {}

  std::vector<std::vector<Point>> Trace(double level) {
    points_.clear();
    ends_.clear();
    segments_.clear();
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) Cell(i, j, level);
    return Join();
  }

 private:
  int Node(int i, int j) const { return j * (nx_ + 1) + i; }
  bool Above(int node, double level) const { return values_[size_t(node)] >= level; }

  // The crossing on the edge from node a to node b, keyed by the edge.
  long long Crossing(int a, int b, bool vertical, double level) {
    const long long key = 2LL * std::min(a, b) + (vertical ? 1 : 0);
    if (!points_.count(key)) {
      const double va = values_[size_t(a)], vb = values_[size_t(b)];
      const double t = (level - va) / (vb - va);
      const Point pa = nodes_[size_t(a)], pb = nodes_[size_t(b)];
      points_[key] = {pa.x + t * (pb.x - pa.x), pa.y + t * (pb.y - pa.y)};
    }
    return key;
  }

  void Segment(long long a, long long b) {
    ends_[a].push_back(segments_.size());
    ends_[b].push_back(segments_.size());
    segments_.push_back({a, b});
  }

  void Cell(int i, int j, double level) {
    const int a = Node(i, j), b = Node(i + 1, j), c = Node(i + 1, j + 1), d = Node(i, j + 1);
    const bool ua = Above(a, level), ub = Above(b, level), uc = Above(c, level),
               ud = Above(d, level);
    std::array<long long, 4> cut{};  // top, right, bottom, left
    int n = 0;
    if (ua != ub) cut[size_t(n++)] = Crossing(a, b, false, level);
    if (ub != uc) cut[size_t(n++)] = Crossing(b, c, true, level);
    if (ud != uc) cut[size_t(n++)] = Crossing(d, c, false, level);
    if (ua != ud) cut[size_t(n++)] = Crossing(a, d, true, level);
    if (n == 2) {
      Segment(cut[0], cut[1]);
    } else if (n == 4) {
      // A saddle: the mean of the corners says which pair of corners is joined across.
      const double mean =
          (values_[size_t(a)] + values_[size_t(b)] + values_[size_t(c)] + values_[size_t(d)]) / 4;
      if ((mean >= level) == ua) {
        Segment(cut[0], cut[1]);  // around b
        Segment(cut[2], cut[3]);  // around d
      } else {
        Segment(cut[0], cut[3]);  // around a
        Segment(cut[1], cut[2]);  // around c
      }
    }
  }

  std::vector<std::vector<Point>> Join() {
    std::vector<bool> used(segments_.size(), false);
    std::vector<std::vector<Point>> lines;
    auto walk = [&](size_t first, long long from) {
      std::vector<Point> line{points_[from]};
      size_t s = first;
      long long at = from;
      while (!used[s]) {
        used[s] = true;
        at = segments_[s].first == at ? segments_[s].second : segments_[s].first;
        line.push_back(points_[at]);
        for (size_t next : ends_[at])
          if (!used[next]) {
            s = next;
            break;
          }
      }
      lines.push_back(std::move(line));
    };
    // Open lines start at the border, where an end has one segment; closed ones anywhere.
    for (const auto& [key, list] : ends_)
      if (list.size() == 1 && !used[list[0]]) walk(list[0], key);
    for (size_t s = 0; s < segments_.size(); ++s)
      if (!used[s]) walk(s, segments_[s].first);
    return lines;
  }

  int nx_, ny_;
  std::vector<double> values_;
  std::vector<Point> nodes_;
  std::unordered_map<long long, Point> points_;
  std::unordered_map<long long, std::vector<size_t>> ends_;
  std::vector<std::pair<long long, long long>> segments_;
};

void AddContours(ChartModel& chart, const TripletGeometry& geometry) {
  const double width = chart.right - chart.left, height = chart.bottom - chart.top;
  const int nx = std::max(2, int(std::ceil(width / kCellSize)));
  const int ny = std::max(2, int(std::ceil(height / kCellSize)));
  std::array<std::vector<double>, 2> values;
  std::vector<Point> nodes;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const Point p{chart.left + width * i / nx, chart.top + height * j / ny};
      double lat, lon;
      chart.Unproject(p, lat, lon);
      double td1 = 0, td2 = 0;
      // Fractions of a second kept: the TD samples lie closer than that.
      PositionToTd(geometry, PackDegrees(lat), PackDegrees(-NormalLongitude(lon)), td1, td2);
      values[0].push_back(td1);
      values[1].push_back(td2);
      nodes.push_back(p);
    }
  for (int k = 0; k < 2; ++k) {
    const auto [low, high] =
        std::minmax_element(values[size_t(k)].begin(), values[size_t(k)].end());
    const double span = *high - *low;
    if (!(span > 0) || !std::isfinite(span)) continue;
    const double step = RoundStep(span, kMaxContoursPerTd);
    const int decimals = DecimalsOf(step);
    ContourTracer tracer(nx, ny, values[size_t(k)], nodes);
    for (double n = std::ceil(*low / step); n * step <= *high; ++n) {
      const double level = n * step;
      for (std::vector<Point>& line : tracer.Trace(level))
        chart.contours.push_back({k + 1, level, Fixed(level, decimals), std::move(line)});
    }
  }
}

}  // namespace

Point ChartModel::Project(double latitude, double eastLongitude) const {
  const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
  return {(left + right) / 2 + (Radians(eastLongitude) - centreX) * pointsPerRadian,
          (top + bottom) / 2 - (Mercator(lat) - centreY) * pointsPerRadian};
}

void ChartModel::Unproject(Point p, double& latitude, double& eastLongitude) const {
  eastLongitude = Degrees(centreX + (p.x - (left + right) / 2) / pointsPerRadian);
  latitude = Degrees(std::atan(std::sinh(centreY - (p.y - (top + bottom) / 2) / pointsPerRadian)));
}

Expected<ChartBook, BookError> ReadChartBook(Book& book, std::string name) {
  ChartBook out;
  out.name = std::move(name);
  out.control = book.control();
  std::vector<WaypointRecord> records(static_cast<size_t>(std::max(book.pageCount(), 0)));
  if (BookError e = book.ReadPages(PageToRecord(1), records); !e.ok()) return Unexpect(e);
  for (size_t i = 0; i < records.size(); ++i)
    out.pages.push_back({static_cast<int>(i) + 1, records[i]});
  return out;
}

Expected<ChartModel> BuildChart(const ChartBook& book, const ChartOptions& options,
                                std::string& warning) {
  struct Placed {
    const ChartBook::Page* page;
    double lat, lon;
  };
  std::vector<Placed> placed;
  int uncharted = 0;
  for (const ChartBook::Page& p : book.pages) {
    if (p.record.latitude == 0) continue;
    if (!options.includeUncharted && IsUncharted(p.record)) {
      ++uncharted;
      continue;
    }
    placed.push_back(
        {&p, double(UnpackDms(p.record.latitude)), -double(UnpackDms(p.record.longitude))});
  }
  if (placed.empty())
    return Fail(book.name + (uncharted > 0 ? ": every page with a position is flagged C (not to "
                                             "be charted); --include-uncharted takes them"
                                           : ": no page has a position, so there is nothing to "
                                             "chart"));
  // A book across the 180th meridian is charted in one piece.
  auto [lowLon, highLon] = std::minmax_element(
      placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.lon < b.lon; });
  if (highLon->lon - lowLon->lon > 180)
    for (Placed& p : placed)
      if (p.lon < 0) p.lon += 360;

  double south, north, west, east;
  if (options.centrePage != 0) {
    auto centre = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) {
      return p.page->number == options.centrePage;
    });
    if (centre == placed.end()) {
      const bool exists = options.centrePage >= 1 && options.centrePage <= int(book.pages.size());
      return Fail(book.name + ": " +
                  (exists ? "page " + std::to_string(options.centrePage) + " has no position"
                          : "there is no page " + std::to_string(options.centrePage) +
                                " (the book has " + std::to_string(book.pages.size()) + " pages)"));
    }
    const double dLat = options.radiusNm / 60;
    const double dLon = dLat / std::cos(Radians(centre->lat));
    south = centre->lat - dLat, north = centre->lat + dLat;
    west = centre->lon - dLon, east = centre->lon + dLon;
  } else {
    south = north = placed[0].lat;
    west = east = placed[0].lon;
    for (const Placed& p : placed) {
      south = std::min(south, p.lat), north = std::max(north, p.lat);
      west = std::min(west, p.lon), east = std::max(east, p.lon);
    }
    const double midLat = (south + north) / 2, midLon = (west + east) / 2;
    const double halfLat = std::max((north - south) * (0.5 + kPadding), kMinHalfSpanNm / 60);
    const double halfLon =
        std::max((east - west) * (0.5 + kPadding), kMinHalfSpanNm / 60 / std::cos(Radians(midLat)));
    south = midLat - halfLat, north = midLat + halfLat;
    west = midLon - halfLon, east = midLon + halfLon;
  }
  south = std::max(south, -kMaxLatitude), north = std::min(north, kMaxLatitude);

  ChartModel chart;
  chart.width = options.width, chart.height = options.height;
  chart.centrePage = options.centrePage;
  chart.uncharted = uncharted;
  chart.left = kLeftMargin, chart.top = kTopMargin;
  chart.right = options.width - kRightMargin, chart.bottom = options.height - kBottomMargin;
  const double xSpan = Radians(east - west), ySpan = Mercator(north) - Mercator(south);
  chart.pointsPerRadian =
      std::min((chart.right - chart.left) / xSpan, (chart.bottom - chart.top) / ySpan);
  chart.centreX = Radians(west + east) / 2;
  chart.centreY = (Mercator(north) + Mercator(south)) / 2;

  std::array<bool, 10> typeShown{};
  for (const Placed& p : placed) {
    const Point at = chart.Project(p.lat, p.lon);
    if (at.x < chart.left || at.x > chart.right || at.y < chart.top || at.y > chart.bottom)
      continue;
    const int type = p.page->record.structureType;
    const int shown = type >= 0 && type <= 9 ? type : 0;
    typeShown[size_t(shown)] = true;
    std::string label = std::to_string(p.page->number);
    const std::string name = NameText(p.page->record.name);
    if (!name.empty()) label += " " + name;
    chart.symbols.push_back({p.page->number, shown, std::move(label), at, p.lat, p.lon});
  }
  for (int t = 0; t < 10; ++t)
    if (typeShown[size_t(t)]) chart.types.push_back(t);

  const std::string triplet = book.control.TripletCode();
  chart.title = "Book " + book.name + "   triplet " + book.control.gri + " " +
                book.control.secondary1 + " " + book.control.secondary2 + "   " +
                std::to_string(chart.symbols.size()) + " of " + std::to_string(book.pages.size()) +
                " pages";
  if (options.centrePage != 0) {
    char radius[32];
    std::snprintf(radius, sizeof radius, "%g", options.radiusNm);
    chart.title +=
        std::string("   within ") + radius + " NM of page " + std::to_string(options.centrePage);
  }
  AddGraticule(chart);
  AddScaleBar(chart);
  TripletGeometry geometry;
  if (SetUpTriplet(geometry, 0, triplet) == TripletStatus::kOk) {
    chart.td1Name = "TD1 " + book.control.gri + book.control.secondary1;
    chart.td2Name = "TD2 " + book.control.gri + book.control.secondary2;
    AddContours(chart, geometry);
  } else {
    warning = "the triplet " + triplet + " is not in the chain table; the chart has no TD lines";
  }
  return chart;
}

std::optional<ChartFormat> ChartFormatOf(std::string_view path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = char(std::tolower((unsigned char)c));
  if (ext == "pdf") return ChartFormat::kPdf;
  if (ext == "svg") return ChartFormat::kSvg;
  if (ext == "png") return ChartFormat::kPng;
  return std::nullopt;
}

}  // namespace qf::render
