// The waypoint record of the older data files (LOCATION.*): 128 bytes, no control record, every
// record a waypoint. Its codec and the page a converted record becomes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "state/book_records.h"

namespace qf {

inline constexpr int kLocationRecordSize = 128;

struct LocationRecord {
  // The old files keep the two time differences in the opposite order to a page: TD2 first.
  double td2 = 0, td1 = 0;
  double latitude = 0, longitude = 0;       // PackedDms, west positive
  std::string name = std::string(20, ' ');  // 20
  std::string flags = "     ";              // 5, case as typed
  int16_t structureType = 0;
  std::string comments = std::string(30, ' ');  // 30
  int16_t loranMemory = 0;
  std::array<uint8_t, 37> unused91 = Blanks<37>();  // never read
};

LocationRecord DecodeLocation(std::span<const uint8_t, kLocationRecordSize> bytes);
std::array<uint8_t, kLocationRecordSize> EncodeLocation(const LocationRecord& record);

// True when a PackedDms latitude and longitude name a place on the earth: finite, degrees
// within 90 and 180, minutes and seconds below 60.
bool PossiblePosition(double latitude, double longitude);

// What a converted page could not take from its old record.
struct LocationDamage {
  bool position = false;  // no possible position: the page has none
  bool td = false;        // a TD not a number or infinite: stored as 0
};

// The page an old record becomes in a book of `triplet`. A record whose reals cannot be a
// waypoint's keeps what it can: a position that is no place goes, a TD that is no number
// becomes 0, everything else is as stored; `damage` says what went.
WaypointRecord PageFromLocation(const LocationRecord& record, std::string_view triplet,
                                LocationDamage& damage);

}  // namespace qf
