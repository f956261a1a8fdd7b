// quillfin td2pos: the position of two TDs on a triplet, for scripts.
#include <cmath>
#include <ostream>
#include <type_traits>

#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "loran/geodesy.h"

namespace qf::cli {
namespace {

Expected<double> ReadTd(const std::string& typed, int k) {
  const std::optional<double> v = NumberValue(typed);
  if (!v || !(*v > 0))
    return Fail("TD" + std::to_string(k + 1) + " \"" + typed + "\" is not a TD in microseconds");
  return *v;
}

// The arc from the master to a position in degrees.
template <typename Real>
Real FromMaster(const TripletGeometry& g, long double lat, long double lon) {
  return GeodesicInverse<Real>(g.pair[0].masterLat, g.pair[0].masterLon,
                               ReducedLatitude<Real>(Real(lat * kRadiansPerDegree)),
                               Real(lon * kRadiansPerDegree))
      .s;
}

// Whether the first of two crossings is the one further from the master. In double the answer
// is long double's: two crossings within a hair of the same distance go to long double.
template <typename Real>
bool Further(const TripletGeometry& g, const long double lat[2], const long double lon[2]) {
  // The sphere tells most pairs apart; only those it cannot need the geodesics.
  double rough[2];
  for (int k = 0; k < 2; ++k)
    rough[k] = RoughArc(double(lat[k] * kRadiansPerDegree), double(lon[k] * kRadiansPerDegree),
                        g.pair[0].masterLat, g.pair[0].masterLon);
  if (std::fabs(rough[0] - rough[1]) > 2 * kRoughArc) return rough[0] > rough[1];
  const Real first = FromMaster<Real>(g, lat[0], lon[0]),
             second = FromMaster<Real>(g, lat[1], lon[1]);
  if (std::is_same_v<Real, double> && std::fabs(first - second) < 1e-9)
    return Further<long double>(g, lat, lon);
  return first > second;
}

// Decimal degrees as DDMM.mm.
double Ddmm(double degrees) {
  const double whole = std::trunc(degrees);
  return whole * 100 + (degrees - whole) * 60;
}

}  // namespace

namespace {

template <typename Real>
Expected<std::string> Td2Pos(const TripletGeometry& g, const ConversionOptions& options,
                             const std::vector<std::string>& values) {
  if (values.size() != 2) return Fail("give TD1 and TD2, two values");
  double td[2];
  for (int k = 0; k < 2; ++k) {
    Expected<double> v = ReadTd(values[k], k);
    if (!v) return Unexpect(v.error());
    td[k] = *v;
  }
  // Positions on the model's frame, decimal degrees west positive; the first is the
  // answer, the others the crossings that share its TDs within the coverage.
  struct Found {
    GeoPoint model;
    bool far;
    bool closest = false;  // the lines only come close here
    bool packed = false;   // the closed form's, also in the book's packed form:
    double packedLat = 0, packedLon = 0;
  };
  std::vector<Found> found;
  double lat[2], lon[2];
  if (!options.exact && !options.asf && TdToCrossings<Real>(g, td[0], td[1], lat, lon)) {
    const long double unpackedLat[2] = {UnpackDms(lat[0]), UnpackDms(lat[1])},
                      unpackedLon[2] = {UnpackDms(lon[0]), UnpackDms(lon[1])};
    const bool far = Further<Real>(g, unpackedLat, unpackedLon);
    for (int k = 0; k < 2; ++k)
      found.push_back({{double(unpackedLat[k]), double(unpackedLon[k])},
                       k == 0 ? far : !far,
                       false,
                       true,
                       lat[k],
                       lon[k]});
  } else if (const std::vector<ExactFix> crossings =
                 options.asf ? std::vector<ExactFix>{} : ExactCrossings(g, td[0], td[1]);
             std::optional<ExactFix> fix = options.asf
                                               ? CoastTdToPosition(g, *options.asf, td[0], td[1])
                                               : ShownCrossing(g, td[0], td[1], crossings)) {
    found.push_back({{fix->latitude, fix->longitude}, fix->far, fix->missTd > 0});
    // The other crossings of the sea-water model; the land-path delays move only the one.
    for (const ExactFix& f : crossings)
      if (DistanceMetres(f.latitude, f.longitude, fix->latitude, fix->longitude) > 1)
        found.push_back({{f.latitude, f.longitude}, f.far});
  } else {
    for (int k = 0; k < 2; ++k) {
      const TripletPair& p = g.pair[k];
      if (!(td[k] > p.codingDelay && td[k] < p.codingDelay + 2 * p.baselineTime)) {
        char range[96];
        std::snprintf(range, sizeof range, "%.2f to %.2f", p.codingDelay,
                      p.codingDelay + 2 * p.baselineTime);
        return Fail("TD" + std::to_string(k + 1) + " " + values[k] + " lies outside " + range +
                    ", the TDs of secondary " + std::string(1, p.letter));
      }
    }
    return Fail("the lines of position of " + values[0] + " and " + values[1] + " do not meet");
  }
  auto text = [&](const Found& f) {
    const GeoPoint model = f.model;
    std::string line;
    if (f.packed && options.datum == Datum::kWgs72) {
      double latDdmm, lonDdmm;
      ToDegreesMinutes(f.packedLat, f.packedLon, latDdmm, lonDdmm);
      line = PositionText(latDdmm, lonDdmm, model.latitude, model.longitude);
    } else {
      const GeoPoint p = FromModel(model, options.datum);
      line = PositionText(Ddmm(p.latitude), Ddmm(p.longitude), p.latitude, p.longitude);
    }
    return line + (f.closest ? " closest" : f.far ? " far" : " near");
  };
  const GeoPoint answer = found[0].model;
  const bool covered = Covers<Real>(g, answer.latitude, answer.longitude);
  if (!covered && !options.force)
    return Fail("the position of " + values[0] + " and " + values[1] + " " + kOutsideCoverage);
  std::string result = text(found[0]) + (covered ? "" : " outside");
  for (size_t i = 1; i < found.size(); ++i) {
    const GeoPoint other = found[i].model;
    if (Covers<Real>(g, other.latitude, other.longitude)) result += " " + text(found[i]);
  }
  return result;
}

}  // namespace

int Td2PosLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err) {
  return ConvertLines("td2pos", given, in, out, err, [&](const std::vector<std::string>& values) {
    return options.extended ? Td2Pos<long double>(g, options, values)
                            : Td2Pos<double>(g, options, values);
  });
}

void AddTd2Pos(CLI::App& parent, int& status) {
  AddConversion(
      parent, status,
      {"td2pos", "Print the position of two TDs on a triplet.",
       "The position: DDMM.mm with N or S and W or E (two decimals, cut rather than rounded as "
       "every screen shows a stored position), decimal "
       "degrees (east positive), and which crossing of the lines of position it is (near or far "
       "from the master, or closest where the lines only come within a microsecond of each "
       "other); where the other crossing lies in the coverage too, it follows the same way.",
       "TD1 TD2",
       "The exact solution on the ellipsoid (to a centimetre) in place of the closed form that "
       "the book's pages take",
       "quillfin td2pos --triplet 9960XW 25602.16 14257.10", Td2PosLines});
}

}  // namespace qf::cli
