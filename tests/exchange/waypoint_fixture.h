// A book on triplet 7980 W and Y with pages typed as positions or as TDs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/exact_position.h"
#include "loran/formats.h"
#include "state/book_fixture.h"

namespace qf {

class WaypointBookTest : public BookTest {
 public:
  WaypointBookTest() { EXPECT_EQ(SetUpTriplet(triplet, 0, "7980WY"), TripletStatus::kOk); }

  // A page typed as a position (west positive, whole seconds), its TDs from it.
  WaypointRecord Typed(std::string name, double lat, double lonWest) {
    WaypointRecord p = Page(std::move(name));
    p.latitude = PackPosition(lat);
    p.longitude = PackPosition(lonWest);
    ToDegreesMinutes(p.latitude, p.longitude, p.latitudeDdmm, p.longitudeDdmm);
    PositionToTd(triplet, p.latitude, p.longitude, p.td1, p.td2);
    return p;
  }
  // A page typed as TDs: the exact TDs of a position, stored with the closed form's position.
  WaypointRecord ByTds(std::string name, double lat, double lonWest) {
    WaypointRecord p = Page(std::move(name));
    ExactTds t = *ExactPositionToTd(triplet, lat, lonWest);
    p.td1 = t.td1;
    p.td2 = t.td2;
    TdToPosition(triplet, p.td1, p.td2, p.latitude, p.longitude);
    return p;
  }

  std::filesystem::path Save(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
};

}  // namespace qf
