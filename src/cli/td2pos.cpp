// quillfin td2pos: the position of two TDs on a triplet, for scripts.
#include <cmath>
#include <ostream>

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

std::optional<double> ReadTd(const std::string& typed, int k, std::string& error) {
  const std::optional<double> v = NumberValue(typed);
  if (!v || !(*v > 0)) {
    error = "TD" + std::to_string(k + 1) + " \"" + typed + "\" is not a TD in microseconds";
    return std::nullopt;
  }
  return v;
}

// Whether the closed form's crossing is the one further from the master of the two.
bool Crossing(const TripletGeometry& g, double td1, double td2, double lat, double lon) {
  double otherLat, otherLon;
  if (!TdToCrossing(g, -g.branchSign, td1, td2, otherLat, otherLon)) return false;
  auto fromMaster = [&](double la, double lo) {
    return GeodesicInverse(g.pair[0].masterLat, g.pair[0].masterLon,
                           ReducedLatitude(UnpackDms(la) * kRadiansPerDegree),
                           UnpackDms(lo) * kRadiansPerDegree)
        .s;
  };
  return fromMaster(lat, lon) > fromMaster(otherLat, otherLon);
}

// Decimal degrees as DDMM.mm.
double Ddmm(double degrees) {
  const double whole = std::trunc(degrees);
  return whole * 100 + (degrees - whole) * 60;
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
        // Positions on the model's frame, decimal degrees west positive; the first is the
        // answer, the others the crossings that share its TDs within the coverage.
        struct Found {
          double lat, lon;
          bool far;
          bool packed;           // the closed form's, in the book's packed form
          bool closest = false;  // the lines only come close here
        };
        std::vector<Found> found;
        double lat, lon;
        if (!options.exact && !options.asf && TdToPosition(g, td[0], td[1], lat, lon)) {
          found.push_back({lat, lon, Crossing(g, td[0], td[1], lat, lon), true});
          double otherLat, otherLon;
          if (TdToCrossing(g, -g.branchSign, td[0], td[1], otherLat, otherLon))
            found.push_back({otherLat, otherLon, !found[0].far, true});
        } else if (std::optional<ExactFix> fix =
                       options.asf ? CoastTdToPosition(g, *options.asf, td[0], td[1])
                                   : ExactTdToPosition(g, td[0], td[1])) {
          found.push_back({fix->latitude, fix->longitude, fix->far, false, fix->missTd > 0});
          // The other crossings of the sea-water model; the land-path delays move only the one.
          for (const ExactFix& f :
               options.asf ? std::vector<ExactFix>{} : ExactCrossings(g, td[0], td[1]))
            if (DistanceMetres(f.latitude, f.longitude, fix->latitude, fix->longitude) > 1)
              found.push_back({f.latitude, f.longitude, f.far, false});
        } else {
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
          error = "the lines of position of " + values[0] + " and " + values[1] + " do not meet";
          return false;
        }
        auto degrees = [](const Found& f) {
          return f.packed ? GeoPoint{double(UnpackDms(f.lat)), double(UnpackDms(f.lon))}
                          : GeoPoint{f.lat, f.lon};
        };
        auto text = [&](const Found& f) {
          const GeoPoint model = degrees(f);
          std::string line;
          if (f.packed && options.datum == Datum::kWgs72) {
            double latDdmm, lonDdmm;
            ToDegreesMinutes(f.lat, f.lon, latDdmm, lonDdmm);
            line = PositionText(latDdmm, lonDdmm, model.latitude, model.longitude);
          } else {
            const GeoPoint p = FromModel(model, options.datum);
            line = PositionText(Ddmm(p.latitude), Ddmm(p.longitude), p.latitude, p.longitude);
          }
          return line + (f.closest ? " closest" : f.far ? " far" : " near");
        };
        const GeoPoint answer = degrees(found[0]);
        const bool covered = Covers(g, answer.latitude, answer.longitude);
        if (!covered && !options.force) {
          error = "the position of " + values[0] + " and " + values[1] + " " + kOutsideCoverage;
          return false;
        }
        result = text(found[0]) + (covered ? "" : " outside");
        for (size_t i = 1; i < found.size(); ++i) {
          const GeoPoint other = degrees(found[i]);
          if (Covers(g, other.latitude, other.longitude)) result += " " + text(found[i]);
        }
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
       "from the master, or closest where the lines only come within a microsecond of each "
       "other); where the other crossing lies in the coverage too, it follows the same way.",
       "TD1 TD2",
       "The exact solution on the ellipsoid (to a centimetre) in place of the closed form that "
       "the book's pages take",
       "quillfin td2pos --triplet 9960XW 25602.16 14257.10", Td2PosLines});
}

}  // namespace qf::cli
