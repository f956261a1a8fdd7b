// quillfin pos2td: the TDs of a position on a triplet, for scripts.
#include <cmath>
#include <cstdio>
#include <ostream>

#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/coverage.h"
#include "loran/formats.h"

namespace qf::cli {

int Pos2TdLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err) {
  return ConvertLines(
      "pos2td", given, in, out, err,
      [&](const std::vector<std::string>& values, std::string& result, std::string& error) {
        if (values.size() != 2) {
          error = "give the latitude and the longitude, two values";
          return false;
        }
        std::optional<double> lat = ReadCoordinate(values[0], true, error);
        if (!lat) return false;
        std::optional<double> lon = ReadCoordinate(values[1], false, error);
        if (!lon) return false;
        const GeoPoint at = ToModel({*lat, *lon}, options.datum);
        const bool covered = Covers(g, at.latitude, at.longitude);
        if (!covered && !options.force) {
          error = values[0] + " " + values[1] + " " + kOutsideCoverage;
          return false;
        }
        double td1 = 0, td2 = 0;
        if (options.exact || options.asf) {
          std::optional<ExactTds> tds =
              options.asf ? CoastPositionToTd(g, *options.asf, at.latitude, at.longitude)
                          : ExactPositionToTd(g, at.latitude, at.longitude);
          if (tds) td1 = tds->td1, td2 = tds->td2;
        } else {
          PositionToTd(g, PackDegrees(at.latitude), PackDegrees(at.longitude), td1, td2);
        }
        result = TwoDecimals(td1) + " " + TwoDecimals(td2) + (covered ? "" : " outside");
        return true;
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
