#include "state/location_record.h"

#include <cmath>

#include "loran/formats.h"
#include "platform/record_codec.h"

namespace qf {
namespace {

enum : int {
  kTd2 = 0,
  kTd1 = 8,
  kLatitude = 16,
  kLongitude = 24,
  kName = 32,
  kFlags = 52,
  kStructure = 57,
  kComments = 59,
  kLoranMemory = 89,
  kUnused91 = 91,
};

// Degrees, minutes and seconds each within their range. The nudge is UnpackDms's: reals sit
// just below their decimal value (85.27 is 85.269999...), and whole minutes must stay whole.
bool PossibleCoordinate(double packed, long double maxDegrees) {
  if (!std::isfinite(packed)) return false;
  const long double x = std::fabs(static_cast<long double>(packed));
  const long double minutes = (x - std::floor(x)) * 100 + 1e-9L;
  const long double seconds = (minutes - std::floor(minutes)) * 100;
  // The slack takes back what the nudge adds at exactly 90 or 180 degrees.
  return minutes < 60 && seconds < 60 && UnpackDms(x) <= maxDegrees + 1e-9L;
}

}  // namespace

LocationRecord DecodeLocation(std::span<const uint8_t, kLocationRecordSize> bytes) {
  FieldReader in(bytes);
  LocationRecord r;
  r.td2 = in.Real(kTd2);
  r.td1 = in.Real(kTd1);
  r.latitude = in.Real(kLatitude);
  r.longitude = in.Real(kLongitude);
  r.name = in.Text(kName, 20);
  r.flags = in.Text(kFlags, 5);
  r.structureType = in.Int(kStructure);
  r.comments = in.Text(kComments, 30);
  r.loranMemory = in.Int(kLoranMemory);
  r.unused91 = in.Bytes<37>(kUnused91);
  return r;
}

std::array<uint8_t, kLocationRecordSize> EncodeLocation(const LocationRecord& r) {
  std::array<uint8_t, kLocationRecordSize> bytes{};
  FieldWriter out(bytes);
  out.Real(kTd2, r.td2);
  out.Real(kTd1, r.td1);
  out.Real(kLatitude, r.latitude);
  out.Real(kLongitude, r.longitude);
  out.Text(kName, 20, r.name);
  out.Text(kFlags, 5, r.flags);
  out.Int(kStructure, r.structureType);
  out.Text(kComments, 30, r.comments);
  out.Int(kLoranMemory, r.loranMemory);
  out.Bytes(kUnused91, r.unused91);
  return bytes;
}

bool PossiblePosition(double latitude, double longitude) {
  return PossibleCoordinate(latitude, 90) && PossibleCoordinate(longitude, 180);
}

WaypointRecord PageFromLocation(const LocationRecord& r, std::string_view triplet,
                                LocationDamage& damage) {
  WaypointRecord p;
  damage = {};
  auto real = [](double x, bool& bad) {
    if (std::isfinite(x)) return x;
    bad = true;
    return 0.0;
  };
  p.td1 = real(r.td1, damage.td);
  p.td2 = real(r.td2, damage.td);
  // A latitude of 0 is a page without a position, whatever the longitude says.
  if (r.latitude == 0) {
    p.longitude = real(r.longitude, damage.position);
  } else if (PossiblePosition(r.latitude, r.longitude)) {
    p.latitude = r.latitude;
    p.longitude = r.longitude;
  } else {
    damage.position = true;
  }
  p.name = r.name;
  p.triplet = std::string(triplet);
  p.flags = r.flags;
  p.loranMemory = r.loranMemory;
  p.structureType = r.structureType;
  p.comments = r.comments;
  ToDegreesMinutes(p.latitude, p.longitude, p.latitudeDdmm, p.longitudeDdmm);
  return p;
}

}  // namespace qf
