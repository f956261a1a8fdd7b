#include "exchange/calibration.h"

#include <algorithm>
#include <cmath>

#include "exchange/csv.h"
#include "exchange/datum.h"
#include "exchange/land_path.h"
#include "exchange/typed_values.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "platform/text.h"

namespace qf {
namespace {

constexpr double kPlaneSpreadMetres = 20 * 1852;  // spots closer together cannot tilt a plane
// A spot whose leave-one-out error is this many times the others' median, and more than
// kOutlierFloorMetres, stands far out of the rest.
constexpr double kOutlierRatio = 3;
constexpr double kOutlierFloorMetres = 150;

struct Sample {
  GeoPoint truth;    // on the model's frame
  double offset[2];  // stored TDs minus the model's TDs of the true position (and the estimate's)
};

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

TdOffsets Mean(const std::vector<Sample>& s, const std::vector<size_t>& use) {
  TdOffsets o;
  for (size_t i : use) o.td1 += s[i].offset[0], o.td2 += s[i].offset[1];
  o.td1 /= double(use.size());
  o.td2 /= double(use.size());
  return o;
}

// Least squares of offset = a + b (lat - lat0) + c (lon - lon0) for each TD; nothing when the
// spots lie on a line.
std::optional<TdOffsets> Plane(const std::vector<Sample>& s, const std::vector<size_t>& use) {
  TdOffsets o;
  for (size_t i : use) o.latitude += s[i].truth.latitude, o.longitude += s[i].truth.longitude;
  o.latitude /= double(use.size());
  o.longitude /= double(use.size());
  double sxx = 0, sxy = 0, syy = 0, sx[2] = {}, sy[2] = {}, mean[2] = {};
  for (size_t i : use) {
    const double x = s[i].truth.latitude - o.latitude, y = s[i].truth.longitude - o.longitude;
    sxx += x * x, sxy += x * y, syy += y * y;
    for (int k = 0; k < 2; ++k) {
      sx[k] += x * s[i].offset[k];
      sy[k] += y * s[i].offset[k];
      mean[k] += s[i].offset[k] / double(use.size());
    }
  }
  const double det = sxx * syy - sxy * sxy;
  if (!(std::fabs(det) > 1e-12 * (sxx + syy) * (sxx + syy))) return std::nullopt;
  // About the centroid the constant is the mean and the slopes solve a 2 x 2 system.
  double north[2], west[2];
  for (int k = 0; k < 2; ++k) {
    north[k] = (sx[k] * syy - sy[k] * sxy) / det;
    west[k] = (sxx * sy[k] - sxy * sx[k]) / det;
  }
  o.td1 = mean[0], o.td2 = mean[1];
  o.td1North = north[0], o.td1West = west[0], o.td2North = north[1], o.td2West = west[1];
  return o;
}

// Metres from the truth of a spot's TDs solved with `offsets`; -1 when they do not solve.
double Miss(const TripletGeometry& g, const KnownSpot& spot, const Sample& s,
            const TdOffsets& offsets, coast::AsfEstimate* asf) {
  std::optional<ExactFix> fix = CalibratedFix(g, spot.td1, spot.td2, offsets, asf);
  if (!fix) return -1;
  return DistanceMetres(fix->latitude, fix->longitude, s.truth.latitude, s.truth.longitude);
}

std::vector<size_t> Without(const std::vector<size_t>& use, size_t left) {
  std::vector<size_t> rest;
  for (size_t i : use)
    if (i != left) rest.push_back(i);
  return rest;
}

}  // namespace

std::string FitNote(const Calibration& c) {
  long used = 0;
  for (const SpotResult& r : c.spots) used += !r.outlier;
  return Counted(used, "known spot", "known spots") + ", " +
         (c.offsets.plane() ? "a plane in latitude and longitude" : "their mean") +
         (used < long(c.spots.size()) ? ", one left out" : "");
}

OffsetsModel ModelOf(const coast::AsfEstimate* asf) {
  return asf ? OffsetsModel{true, asf->land()} : OffsetsModel{};
}

std::optional<ExactFix> CalibratedFix(const TripletGeometry& g, double td1, double td2,
                                      const TdOffsets& offsets, coast::AsfEstimate* asf) {
  auto solve = [&](const TdOffsets& at) {
    return asf ? CoastTdToPosition(g, *asf, td1 - at.td1, td2 - at.td2)
               : ExactTdToPosition(g, td1 - at.td1, td2 - at.td2);
  };
  std::optional<ExactFix> fix = solve(offsets.At(offsets.latitude, offsets.longitude));
  // A plane's offsets change by hundredths of a microsecond over the move they cause: a few
  // turns settle them.
  for (int turn = 0; turn < 4 && fix && offsets.plane(); ++turn)
    fix = solve(offsets.At(fix->latitude, fix->longitude));
  return fix;
}

Calibration Calibrate(const TripletGeometry& g, const std::vector<KnownSpot>& spots,
                      coast::AsfEstimate* asf) {
  Calibration c;
  c.model = ModelOf(asf);
  if (spots.empty()) {
    c.error = "no known spots";
    return c;
  }
  std::vector<Sample> samples;
  for (const KnownSpot& spot : spots) {
    Sample s;
    s.truth = Wgs84ToWgs72({spot.latitude, spot.longitude});
    // The model's TDs of a place outside the coverage are no TDs a receiver reads: one such
    // spot would drag every offset by hundreds of microseconds.
    if (!Covers(g, s.truth.latitude, s.truth.longitude)) {
      c.error = (spot.name.empty() ? std::string("a spot") : "the spot " + spot.name) + " " +
                kOutsideCoverage;
      return c;
    }
    std::optional<ExactTds> model =
        asf ? CoastPositionToTd(g, *asf, s.truth.latitude, s.truth.longitude)
            : ExactPositionToTd(g, s.truth.latitude, s.truth.longitude);
    if (!model) {
      c.error = "the triplet is not set up";
      return c;
    }
    s.offset[0] = spot.td1 - model->td1;
    s.offset[1] = spot.td2 - model->td2;
    samples.push_back(s);
    SpotResult r;
    r.spot = spot;
    r.before = Miss(g, spot, s, {}, asf);
    c.spots.push_back(r);
  }
  std::vector<size_t> all;
  for (size_t i = 0; i < spots.size(); ++i) all.push_back(i);
  auto fitOf = [&](const std::vector<size_t>& use, bool plane) {
    return plane ? Plane(samples, use) : std::optional(Mean(samples, use));
  };
  auto leaveOneOut = [&](const std::vector<size_t>& from, bool plane) {
    std::vector<double> miss(spots.size(), -1);
    for (size_t i : from)
      if (std::optional<TdOffsets> o = fitOf(Without(from, i), plane))
        miss[i] = Miss(g, spots[i], samples[i], *o, asf);
    return miss;
  };
  auto medianOf = [](const std::vector<size_t>& use, const std::vector<double>& miss) {
    std::vector<double> picked;
    for (size_t i : use) picked.push_back(miss[i] < 0 ? INFINITY : miss[i]);
    return Median(picked);
  };
  double spread = 0;
  for (size_t i : all)
    for (size_t j : all)
      spread =
          std::max(spread, DistanceMetres(samples[i].truth.latitude, samples[i].truth.longitude,
                                          samples[j].truth.latitude, samples[j].truth.longitude));
  // Each kind of fit judged by its leave-one-out figures, after leaving out the one spot that
  // stands far out of the rest, if any; the better kind is taken.
  struct Candidate {
    std::vector<size_t> use;
    std::vector<double> loo;
    std::optional<TdOffsets> fit;
    double median = INFINITY;
    int outlier = -1;
  };
  auto judge = [&](bool plane) {
    Candidate k;
    k.use = all;
    k.loo = all.size() >= 2 ? leaveOneOut(all, plane) : std::vector<double>(spots.size(), -1);
    if (all.size() >= (plane ? 5u : 3u)) {
      const size_t worst = size_t(std::max_element(k.loo.begin(), k.loo.end()) - k.loo.begin());
      const std::vector<size_t> rest = Without(all, worst);
      if (k.loo[worst] > kOutlierFloorMetres &&
          k.loo[worst] > kOutlierRatio * medianOf(rest, k.loo)) {
        k.outlier = int(worst);
        k.use = rest;
        k.loo = leaveOneOut(rest, plane);
      }
    }
    k.fit = fitOf(k.use, plane);
    if (k.use.size() >= 2) k.median = medianOf(k.use, k.loo);
    return k;
  };
  Candidate chosen = judge(false);
  if (all.size() >= 4 && spread > kPlaneSpreadMetres) {
    Candidate plane = judge(true);
    if (plane.fit && plane.use.size() >= 4 && plane.median < chosen.median) chosen = plane;
  }
  const TdOffsets fit = *chosen.fit;
  const std::vector<double>& loo = chosen.loo;
  if (chosen.outlier >= 0) c.spots[size_t(chosen.outlier)].outlier = true;
  const std::vector<size_t>& use = chosen.use;
  c.offsets = fit;
  std::vector<double> expected;
  for (size_t i = 0; i < spots.size(); ++i) {
    SpotResult& r = c.spots[i];
    r.after = Miss(g, spots[i], samples[i], fit, asf);
    // A spot left out of the fit is judged by the fit of the others already.
    r.leftOut = r.outlier ? r.after : loo[i];
    if (!r.outlier && r.leftOut >= 0) expected.push_back(r.leftOut);
  }
  c.expectedMetres = use.size() >= 2 ? Median(expected) : -1;
  return c;
}

Expected<SpotsFile> ReadSpotsFile(std::string_view bytes, std::string_view tripletCode,
                                  const PageTds& pageTds) {
  Expected<std::vector<CsvRecord>, CsvError> parsed = ParseCsv(bytes);
  if (!parsed)
    return Fail("line " + std::to_string(parsed.error().line) + ": " + parsed.error().reason);
  const std::vector<CsvRecord>& rows = *parsed;
  if (rows.empty()) return Fail("it holds no spots");
  auto column = [&](std::initializer_list<const char*> names) {
    const std::vector<std::string>& h = rows[0].fields;
    for (size_t i = 0; i < h.size(); ++i)
      for (const char* name : names)
        if (UpperCase(TrimText(h[i])) == UpperCase(name)) return int(i);
    return -1;
  };
  const int name = column({"name", "spot"}), triplet = column({"triplet"}), td1 = column({"td1"}),
            td2 = column({"td2"}), page = column({"page"}), lat = column({"latitude", "lat"}),
            lon = column({"longitude", "lon"});
  if (lat < 0 || lon < 0 || ((td1 < 0 || td2 < 0) && page < 0))
    return Fail("line 1 names no latitude and longitude, or neither td1 and td2 nor page");
  const std::string code = TypedTripletCode(tripletCode);
  SpotsFile file;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRecord& row = rows[r];
    const std::string at = "line " + std::to_string(row.line) + ": ";
    auto field = [&](int i) {
      return i >= 0 && size_t(i) < row.fields.size() ? TrimText(row.fields[size_t(i)]) : "";
    };
    if (triplet >= 0 && !field(triplet).empty() && TypedTripletCode(field(triplet)) != code) {
      ++file.otherTriplet;
      continue;
    }
    KnownSpot spot;
    spot.name = field(name).empty() ? "line " + std::to_string(row.line) : field(name);
    const Expected<double> la = ReadCoordinate(field(lat), true);
    if (!la) return Fail(at + la.error().reason);
    const Expected<double> lo = ReadCoordinate(field(lon), false);
    if (!lo) return Fail(at + lo.error().reason);
    spot.latitude = *la;
    spot.longitude = *lo;
    if (td1 >= 0 && td2 >= 0 && !field(td1).empty()) {
      spot.td1 = NumberValue(field(td1)).value_or(0);
      spot.td2 = NumberValue(field(td2)).value_or(0);
    } else {
      const std::optional<double> number = NumberValue(field(page));
      if (!number || !(*number >= 1) || *number != std::floor(*number))
        return Fail(at + "the book has no page \"" + field(page) + "\"");
      Expected<std::array<double, 2>> tds = pageTds(int(*number));
      if (!tds) return Fail(at + tds.error().reason);
      spot.td1 = (*tds)[0];
      spot.td2 = (*tds)[1];
    }
    if (!(spot.td1 > 0 && spot.td2 > 0)) return Fail(at + "no TDs for " + spot.name);
    file.spots.push_back(spot);
  }
  return file;
}

}  // namespace qf
