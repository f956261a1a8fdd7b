// quillfin td2pos: the position of two TDs on a triplet, for scripts.
#include <cmath>
#include <ostream>

#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/formats.h"
#include "loran/geodesy.h"

namespace qf::cli {
namespace {

std::optional<double> ReadTd(const std::string& typed, int k, std::string& error) {
  const std::optional<double> v = NumberValue(typed);
  if (!v || !(*v > 0)) {
    error = "TD" + std::to_string(k + 1) + " \"" + typed + "\" is not a TD in microseconds";
    return std::nullopt;
  }
  return v;
}

// Which of the two crossings of the lines of position the solver gave ([0]): the one nearer the
// master, or the other.
const char* Crossing(const TripletGeometry& g, const double lat[2], const double lon[2]) {
  auto fromMaster = [&](double la, double lo) {
    return GeodesicInverse(g.pair[0].masterLat, g.pair[0].masterLon,
                           ReducedLatitude(UnpackDms(la) * kRadiansPerDegree),
                           UnpackDms(lo) * kRadiansPerDegree)
        .s;
  };
  return fromMaster(lat[0], lon[0]) <= fromMaster(lat[1], lon[1]) ? "near" : "far";
}

}  // namespace

int Td2PosLines(const TripletGeometry& g, const ConversionOptions& options,
                const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                std::ostream& err) {
  return ConvertLines(
      "td2pos", given, in, out, err,
      [&](const std::vector<std::string>& values, std::string& result, std::string& error) {
        if (values.size() != 2) {
          error = "give TD1 and TD2, two values";
          return false;
        }
        double td[2];
        for (int k = 0; k < 2; ++k) {
          std::optional<double> v = ReadTd(values[k], k, error);
          if (!v) return false;
          td[k] = *v;
        }
        for (int k = 0; k < 2; ++k) {
          const TripletPair& p = g.pair[k];
          if (!(td[k] > p.codingDelay && td[k] < p.codingDelay + 2 * p.baselineTime)) {
            char range[96];
            std::snprintf(range, sizeof range, "%.2f to %.2f", p.codingDelay,
                          p.codingDelay + 2 * p.baselineTime);
            error = "TD" + std::to_string(k + 1) + " " + values[k] + " lies outside " + range +
                    ", the TDs of secondary " + std::string(1, p.letter);
            return false;
          }
        }
        double crossings[2][2];  // latitudes, longitudes
        if (!TdToCrossings(g, td[0], td[1], crossings[0], crossings[1])) {
          error = "the lines of position of " + values[0] + " and " + values[1] + " do not meet";
          return false;
        }
        const double lat = crossings[0][0], lon = crossings[1][0];
        const char* crossing = Crossing(g, crossings[0], crossings[1]);
        auto ddmm = [](double degrees) {
          const double whole = std::trunc(degrees);
          return whole * 100 + (degrees - whole) * 60;
        };
        if (options.exact || options.asf) {
          std::optional<ExactFix> fix = options.asf
                                            ? CoastTdToPosition(g, *options.asf, td[0], td[1])
                                            : ExactTdToPosition(g, td[0], td[1]);
          if (!fix) {
            error = "the exact solution of " + values[0] + " and " + values[1] + " does not settle";
            return false;
          }
          const GeoPoint p = FromModel({fix->latitude, fix->longitude}, options.datum);
          result = PositionText(ddmm(p.latitude), ddmm(p.longitude), p.latitude, p.longitude);
        } else if (options.datum == Datum::kWgs72) {
          double latDdmm, lonDdmm;
          ToDegreesMinutes(lat, lon, latDdmm, lonDdmm);
          result = PositionText(latDdmm, lonDdmm, double(UnpackDms(lat)), double(UnpackDms(lon)));
        } else {
          const GeoPoint p = Wgs72ToWgs84({double(UnpackDms(lat)), double(UnpackDms(lon))});
          result = PositionText(ddmm(p.latitude), ddmm(p.longitude), p.latitude, p.longitude);
        }
        result += std::string(" ") + crossing;
        return true;
      });
}

void AddTd2Pos(CLI::App& parent, int& status) {
  AddConversion(
      parent, status,
      {"td2pos", "Print the position of two TDs on a triplet.",
       "The position: DDMM.mm with N or S and W or E (two decimals, cut rather than rounded as "
       "every screen shows a stored position), decimal "
       "degrees (east positive), and which crossing of the lines of position it is (near or far "
       "from the master).",
       "TD1 TD2",
       "The exact solution on the ellipsoid (to a centimetre) in place of the closed form that "
       "the book's pages take",
       "quillfin td2pos --triplet 9960XW 25602.16 14257.10", Td2PosLines});
}

}  // namespace qf::cli
