#include "state/location_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/record_codec.h"

namespace qf {
namespace {

// A record written field by field at the old layout's offsets, not through the codec.
std::array<uint8_t, kLocationRecordSize> OldBytes(double at0, double at8, double lat, double lon) {
  std::array<uint8_t, kLocationRecordSize> b{};
  FieldWriter w(b);
  w.Real(0, at0);
  w.Real(8, at8);
  w.Real(16, lat);
  w.Real(24, lon);
  w.Text(32, 20, "TUG WRECK");
  w.Text(52, 5, "ag  x");
  w.Int(57, 9);
  w.Text(59, 30, "Steel tug, 48 ft");
  w.Int(89, -3);
  for (size_t i = 91; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

TEST(LocationRecord, DecodesTheOldLayoutAndEncodesItBack) {
  const auto bytes = OldBytes(43950.25, 14230.5, 27.4142, 83.1218);
  const LocationRecord r = DecodeLocation(bytes);
  EXPECT_EQ(r.td2, 43950.25);
  EXPECT_EQ(r.td1, 14230.5);
  EXPECT_EQ(r.latitude, 27.4142);
  EXPECT_EQ(r.longitude, 83.1218);
  EXPECT_EQ(r.name, "TUG WRECK           ");
  EXPECT_EQ(r.flags, "ag  x");
  EXPECT_EQ(r.structureType, 9);
  EXPECT_EQ(r.comments, "Steel tug, 48 ft              ");
  EXPECT_EQ(r.loranMemory, -3);
  EXPECT_EQ(EncodeLocation(r), bytes);
}

TEST(LocationRecord, PageTakesTheTdsSwappedAndTheRestAsStored) {
  LocationDamage damage{true, true};
  const WaypointRecord p = PageFromLocation(
      DecodeLocation(OldBytes(43950.25, 14230.5, 27.4142, -83.1218)), "9960XW", damage);
  EXPECT_FALSE(damage.position);
  EXPECT_FALSE(damage.td);
  EXPECT_EQ(p.td1, 14230.5);
  EXPECT_EQ(p.td2, 43950.25);
  EXPECT_EQ(p.latitude, 27.4142);
  EXPECT_EQ(p.longitude, -83.1218);
  EXPECT_NEAR(p.latitudeDdmm, 2741.70, 1e-6);
  EXPECT_NEAR(p.longitudeDdmm, -8312.30, 1e-6);
  EXPECT_EQ(p.name, "TUG WRECK           ");
  EXPECT_EQ(p.triplet, "9960XW");
  EXPECT_EQ(p.flags, "ag  x");
  EXPECT_EQ(p.structureType, 9);
  EXPECT_EQ(p.loranMemory, -3);
  EXPECT_EQ(p.notesRecord, 0);
  EXPECT_EQ(p.comments, "Steel tug, 48 ft              ");
  EXPECT_EQ(p.reserved115, Blanks<13>());
}

// Reals that cannot be a waypoint's: a position that is no place goes, a TD that is no number
// becomes 0, and each is reported apart.
TEST(LocationRecord, DamagedRealsAreLeftOutAndReportedApart) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double at0, at8, lat, lon;
    bool position, td;                     // what is reported lost
    double td1, td2, latitude, longitude;  // what the page holds
  } cases[] = {
      {"no position", 43950, 14230, 0, 83.12, false, false, 14230, 43950, 0, 83.12},
      {"no position, longitude not a number", 43950, 14230, 0, kNan, true, false, 14230, 43950, 0,
       0},
      {"latitude not a number", 43950, 14230, kNan, 83.12, true, false, 14230, 43950, 0, 0},
      {"longitude infinite", 43950, 14230, 27.41, -kInf, true, false, 14230, 43950, 0, 0},
      {"latitude beyond 90", 43950, 14230, 90.0001, 83.12, true, false, 14230, 43950, 0, 0},
      {"longitude beyond 180", 43950, 14230, 27.41, -180.01, true, false, 14230, 43950, 0, 0},
      {"60 minutes", 43950, 14230, 27.60, 83.12, true, false, 14230, 43950, 0, 0},
      {"60 seconds", 43950, 14230, 27.41, 83.1260, true, false, 14230, 43950, 0, 0},
      {"TD not a number", kNan, 14230, 0, 0, false, true, 14230, 0, 0, 0},
      {"TD infinite, position kept", 43950, kInf, 27.41, 83.12, false, true, 0, 43950, 27.41,
       83.12},
      {"garbage everywhere", kInf, kNan, 1e300, -1e300, true, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LocationDamage damage{!c.position, !c.td};
    const WaypointRecord p =
        PageFromLocation(DecodeLocation(OldBytes(c.at0, c.at8, c.lat, c.lon)), "7980WY", damage);
    EXPECT_EQ(damage.position, c.position) << c.what;
    EXPECT_EQ(damage.td, c.td) << c.what;
    EXPECT_EQ(p.td1, c.td1) << c.what;
    EXPECT_EQ(p.td2, c.td2) << c.what;
    EXPECT_EQ(p.latitude, c.latitude) << c.what;
    EXPECT_EQ(p.longitude, c.longitude) << c.what;
    EXPECT_EQ(p.latitudeDdmm == 0, c.latitude == 0) << c.what;
    EXPECT_EQ(p.longitudeDdmm == 0, c.latitude == 0) << c.what;
    EXPECT_EQ(p.name, "TUG WRECK           ") << c.what;
  }
}

TEST(LocationRecord, PossiblePositionsAtTheLimits) {
  EXPECT_TRUE(PossiblePosition(90, 180));
  EXPECT_TRUE(PossiblePosition(-90, -180));
  EXPECT_TRUE(PossiblePosition(27.5959, 83.5959));  // 59 minutes 59 seconds
  EXPECT_TRUE(PossiblePosition(27.595999, 0.0001));
  EXPECT_FALSE(PossiblePosition(90.0001, 0));
  EXPECT_FALSE(PossiblePosition(0, 180.0001));
}

}  // namespace
}  // namespace qf
