#include "exchange/datum.h"

#include <GeographicLib/Geocentric.hpp>

#include <numbers>

namespace qf {
namespace {

constexpr double kDz = 4.5;  // metres
constexpr double kRz = 0.554 / 3600 * std::numbers::pi / 180;
constexpr double kScale = 0.2263e-6;

const GeographicLib::Geocentric& Wgs72() {
  static const GeographicLib::Geocentric earth(6378135, 1 / 298.26);
  return earth;
}
const GeographicLib::Geocentric& Wgs84() {
  static const GeographicLib::Geocentric earth(6378137, 1 / 298.257223563);
  return earth;
}

GeoPoint Shift(const GeographicLib::Geocentric& from, const GeographicLib::Geocentric& to,
               GeoPoint p, bool forward) {
  double x, y, z;
  from.Forward(p.latitude, -p.longitude, 0, x, y, z);
  double x2, y2, z2;
  if (forward) {
    // The rotation of the frame's points about Z, then the scale and the lift.
    x2 = (1 + kScale) * (x - kRz * y);
    y2 = (1 + kScale) * (kRz * x + y);
    z2 = (1 + kScale) * z + kDz;
  } else {
    const double k = 1 / ((1 + kScale) * (1 + kRz * kRz));
    z2 = (z - kDz) / (1 + kScale);
    x2 = k * (x + kRz * y);
    y2 = k * (y - kRz * x);
  }
  double lat, lon, h;
  to.Reverse(x2, y2, z2, lat, lon, h);
  return {lat, lon == 0 ? 0 : -lon};
}

}  // namespace

std::string_view DatumName(Datum datum) {
  return datum == Datum::kWgs72 ? "WGS 72" : "WGS 84";
}

GeoPoint Wgs72ToWgs84(GeoPoint p) {
  return Shift(Wgs72(), Wgs84(), p, true);
}

GeoPoint Wgs84ToWgs72(GeoPoint p) {
  return Shift(Wgs84(), Wgs72(), p, false);
}

GeoPoint FromModel(GeoPoint p, Datum to) {
  return to == Datum::kWgs84 ? Wgs72ToWgs84(p) : p;
}

GeoPoint ToModel(GeoPoint p, Datum from) {
  return from == Datum::kWgs84 ? Wgs84ToWgs72(p) : p;
}

}  // namespace qf
