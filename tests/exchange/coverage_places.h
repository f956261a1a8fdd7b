// Places across a triplet's coverage for the exact solver's round trip: a grid, and the strips
// where the solution is hard, round each station and beside each baseline extension (where the
// two crossings close in on each other). The unit tests take a coarse set, the grid benchmark a
// dense one.
#pragma once

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "loran/chain_table.h"
#include "loran/coverage.h"
#include "loran/loran.h"

namespace qf::places {

inline const GeographicLib::Geodesic& Unit() {
  static const GeographicLib::Geodesic unit(1, 1 / 298.26);
  return unit;
}
inline constexpr double kEquatorialMetres = 6378135;
inline constexpr double kMetresPerNm = 1852;

inline double Geodetic(double beta) {
  return std::atan(std::tan(beta) * 298.26 / 297.26) * 180 / std::numbers::pi;
}

// Every triplet of the chain table, each pair of secondaries once.
inline std::vector<std::string> AllTriplets() {
  std::vector<std::string> codes;
  for (const LoranChain& chain : kChainTable) {
    if (chain.text.size() != 4) continue;
    for (int i = 0; i < chain.secondaries; ++i)
      for (int j = i + 1; j < chain.secondaries; ++j)
        codes.push_back(std::string(chain.text) + chain.station[i].letter +
                        chain.station[j].letter);
  }
  return codes;
}

struct Place {
  double lat, lonWest;
};

inline Place Along(Place from, double azimuth, double metres) {
  double lat, lon;
  Unit().Direct(from.lat, -from.lonWest, azimuth, metres / kEquatorialMetres, lat, lon);
  return {lat, -std::remainder(lon, 360.0)};
}

struct PlaceSet {
  double gridDegrees;               // the grid over the coverage, on whole multiples
  std::vector<double> stationNm;    // rings round each station
  double ringDegrees;               // between places on a ring
  std::vector<double> extensionNm;  // out from the station along each baseline extension
  std::vector<double> sideNm;       // to one side of the extension there (both sides taken)
};

// The set of places of `set` that the triplet covers.
inline std::vector<Place> CoveragePlaces(const TripletGeometry& g, const PlaceSet& set) {
  std::vector<Place> places;
  const Place master{Geodetic(g.pair[0].masterLat), g.pair[0].masterLon * 180 / std::numbers::pi};
  // Coverage reaches 1000 nm from the master: some 16.7 degrees of latitude.
  const double step = set.gridDegrees;
  for (double lat = std::ceil((master.lat - 17.5) / step) * step; lat <= master.lat + 17.5;
       lat += step) {
    if (std::fabs(lat) > 89.9) continue;
    const double cosLat = std::max(std::cos(lat * std::numbers::pi / 180), 1e-3);
    const double halfWidth = std::min(180.0, 17.5 / cosLat);
    for (double lon = std::ceil((master.lonWest - halfWidth) / step) * step;
         lon <= master.lonWest + halfWidth && lon < master.lonWest + 360 - step / 2; lon += step)
      places.push_back({lat, std::remainder(lon, 360.0)});
  }
  for (const TripletPair& p : g.pair) {
    const Place secondary{Geodetic(p.secondaryLat), p.secondaryLon * 180 / std::numbers::pi};
    for (const Place& station : {master, secondary})
      for (double nm : set.stationNm)
        for (double azimuth = 7; azimuth < 367; azimuth += set.ringDegrees)
          places.push_back(Along(station, azimuth, nm * kMetresPerNm));
    // Beyond each end of the baseline, to either side of its extension.
    double azimuthMS, azimuthSM, unused, s;
    Unit().Inverse(master.lat, -master.lonWest, secondary.lat, -secondary.lonWest, s, unused,
                   azimuthMS);
    Unit().Inverse(secondary.lat, -secondary.lonWest, master.lat, -master.lonWest, s, unused,
                   azimuthSM);
    const std::pair<Place, double> ends[] = {{secondary, azimuthMS}, {master, azimuthSM}};
    for (const auto& [end, outward] : ends)
      for (double nm : set.extensionNm) {
        double lat, lon, azimuth;
        Unit().Direct(end.lat, -end.lonWest, outward, nm * kMetresPerNm / kEquatorialMetres, lat,
                      lon, azimuth);
        const Place on{lat, -std::remainder(lon, 360.0)};
        for (double side : set.sideNm) {
          places.push_back(Along(on, azimuth + 90, side * kMetresPerNm));
          places.push_back(Along(on, azimuth - 90, side * kMetresPerNm));
        }
      }
  }
  std::erase_if(places, [&](const Place& p) { return !Covers(g, p.lat, p.lonWest); });
  return places;
}

}  // namespace qf::places
