// quillfin pos2td: the TDs of a position on a triplet, for scripts.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <type_traits>

#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/coverage.h"
#include "loran/formats.h"

namespace qf::cli {

namespace {

// Whether a TD printed cut to two decimals could show otherwise if it moved by a hair: the
// closed form in double lands some 1e-11 microseconds from long double's.
bool NearCut(double td) {
  const double hundredths = td * 100;
  return std::fabs(hundredths - std::round(hundredths)) < 1e-6;
}

template <typename Real>
Expected<std::string> Pos2Td(const TripletGeometry& g, const ConversionOptions& options,
                             const std::vector<std::string>& values) {
  if (values.size() != 2) return Fail("give the latitude and the longitude, two values");
  Expected<double> lat = ReadCoordinate(values[0], true);
  if (!lat) return Unexpect(lat.error());
  Expected<double> lon = ReadCoordinate(values[1], false);
  if (!lon) return Unexpect(lon.error());
  const GeoPoint at = ToModel({*lat, *lon}, options.datum);
  const bool covered = Covers<Real>(g, at.latitude, at.longitude);
  if (!covered && !options.force) return Fail(values[0] + " " + values[1] + " " + kOutsideCoverage);
  double td1 = 0, td2 = 0;
  if (options.exact || options.asf) {
    std::optional<ExactTds> tds =
        options.asf ? CoastPositionToTd(g, *options.asf, at.latitude, at.longitude)
                    : ExactPositionToTd(g, at.latitude, at.longitude);
    if (tds) td1 = tds->td1, td2 = tds->td2;
  } else {
    const double packedLat = PackDegrees(at.latitude), packedLon = PackDegrees(at.longitude);
    PositionToTd<Real>(g, packedLat, packedLon, td1, td2);
    if (std::is_same_v<Real, double> && (NearCut(td1) || NearCut(td2)))
      PositionToTd<long double>(g, packedLat, packedLon, td1, td2);
  }
  return TwoDecimals(td1) + " " + TwoDecimals(td2) + (covered ? "" : " outside");
}

}  // namespace

int Pos2TdLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err) {
  return ConvertLines("pos2td", given, in, out, err, [&](const std::vector<std::string>& values) {
    return options.extended ? Pos2Td<long double>(g, options, values)
                            : Pos2Td<double>(g, options, values);
  });
}

void AddPos2Td(CLI::App& parent, int& status) {
  AddConversion(
      parent, status,
      {"pos2td", "Print the TDs of a position on a triplet.",
       "TD1 and TD2 with two decimals, cut rather than rounded as every screen shows a "
       "stored TD. LAT and LON are decimal "
       "degrees (north and east positive) or DDMM.mm and DDDMM.mm, either with an optional N, "
       "S, E or W.",
       "LAT LON",
       "The exact TDs on the ellipsoid in place of the closed form that the book's pages take",
       "quillfin pos2td --triplet 9960XW 41.511111 -71", Pos2TdLines});
}

}  // namespace qf::cli
