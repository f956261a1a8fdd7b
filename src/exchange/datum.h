// The model's frame and the GPS's: the TD model places positions on WGS 72, GPS units and GPX
// files count on WGS 84. The standard seven-parameter shift between the two (a 4.5 m lift of the
// origin, 0.554" about the polar axis and a scale of 0.2263 ppm) moves a point some 15 m.
#pragma once

#include <cstdint>
#include <string_view>

namespace qf {

enum class Datum : uint8_t { kWgs72, kWgs84 };

std::string_view DatumName(Datum datum);  // "WGS 72", "WGS 84"

struct GeoPoint {
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, west positive like the book's
};

// On the ellipsoid's surface (height 0) in one frame, to the other; the two are inverses to
// well below a millimetre.
GeoPoint Wgs72ToWgs84(GeoPoint p);
GeoPoint Wgs84ToWgs72(GeoPoint p);

// From the model's frame to `to`, and back.
GeoPoint FromModel(GeoPoint p, Datum to);
GeoPoint ToModel(GeoPoint p, Datum from);

}  // namespace qf
