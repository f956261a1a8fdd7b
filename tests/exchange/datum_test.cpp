#include "exchange/datum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "exchange/exact_position.h"
#include "exchange/shell_command.h"

namespace qf {
namespace {

// A few places around the chains, both hemispheres and both sides of Greenwich (west positive).
const GeoPoint kPlaces[] = {
    {41.138, 70.018}, {30.1, 88.6},  {64.5, -23.9},  {21.3, 157.9},
    {-33.9, -151.2},  {9.5, -138.2}, {57.1, -170.2}, {0, 0},
};

TEST(Datum, AgreesWithCs2csAndReturnsWhereItStarted) {
  if (!Shell("command -v cs2cs")) GTEST_SKIP() << "cs2cs is not installed";
  std::string input;
  for (const GeoPoint& p : kPlaces) {
    char line[64];
    std::snprintf(line, sizeof line, "%.9f %.9f 0\n", -p.longitude, p.latitude);
    input += line;
  }
  std::optional<std::string> out = Shell(
      "cs2cs -f %.10f +proj=longlat +ellps=WGS72 +towgs84=0,0,4.5,0,0,0.554,0.2263 +to "
      "+proj=longlat +datum=WGS84 <<'END'\n" +
      input + "END");
  ASSERT_TRUE(out);
  std::istringstream in(*out);
  for (const GeoPoint& p : kPlaces) {
    double east, lat, h;
    ASSERT_TRUE(in >> east >> lat >> h);
    const GeoPoint ours = Wgs72ToWgs84(p);
    EXPECT_LT(DistanceMetres(ours.latitude, ours.longitude, lat, -east), 0.001)
        << p.latitude << " " << p.longitude;
    // About 15 m everywhere: the shift is not lost on the way.
    const double moved = DistanceMetres(p.latitude, p.longitude, ours.latitude, ours.longitude);
    EXPECT_GT(moved, 1);
    EXPECT_LT(moved, 30);
    const GeoPoint back = Wgs84ToWgs72(ours);
    EXPECT_LT(DistanceMetres(back.latitude, back.longitude, p.latitude, p.longitude), 1e-4);
  }
}

}  // namespace
}  // namespace qf
