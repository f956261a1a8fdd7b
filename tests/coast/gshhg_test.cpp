#include "coast/gshhg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace qf::coast {
namespace {

// The intermediate resolution, which the build's dependencies install.
const Shoreline& Intermediate() {
  static std::unique_ptr<Shoreline> s = [] {
    auto open = Shoreline::Open(ShorelineFile(Resolution::kIntermediate));
    EXPECT_TRUE(open) << open.error().reason;
    return open ? std::move(*open) : nullptr;
  }();
  return *s;
}

TEST(Shoreline, LevelAtKnownPlaces) {
  struct Case {
    const char* where;
    double lat, lon;
    int level;
  } cases[] = {
      {"Orlando", 28.54, -81.38, 1},
      {"Gulf of Mexico off Tampa", 27.5, -83.5, 0},
      {"Lake Okeechobee", 26.95, -80.83, 2},
      {"Barnstable on Cape Cod", 41.68, -70.30, 1},
      {"Nantucket Sound", 41.45, -70.30, 0},
      {"Martha's Vineyard", 41.40, -70.60, 1},
      {"mid Pacific, a bin with no shoreline", 0.5, -150.5, 0},
      {"central Sahara", 23.0, 10.0, 1},
      {"Fiji, east of 180", -17.8, 178.0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Intermediate().Level(c.lat, c.lon), c.level) << c.where;
}

TEST(Shoreline, LandSpansAgreeWithLevels) {
  const Shoreline& s = Intermediate();
  // Across the Florida peninsula at 28 N: one stretch of land from the Gulf to the Atlantic.
  auto spans = s.LandSpans(28.0, -83.5, -79.5);
  ASSERT_FALSE(spans.empty());
  EXPECT_NEAR(spans.front().first, -82.75, 0.15);
  EXPECT_NEAR(spans.back().second, -80.6, 0.15);
  // Every point of a grid over Cape Cod and the islands lies in a span exactly when it is land.
  int land = 0, points = 0;
  for (double lat = 41.2; lat < 42.1; lat += 0.0137) {
    spans = s.LandSpans(lat, -71.0, -69.8);
    for (double lon = -70.999; lon < -69.8; lon += 0.0191) {
      bool inSpan = false;
      for (auto [a, b] : spans) inSpan |= a <= lon && lon <= b;
      EXPECT_EQ(inSpan, s.IsLand(lat, lon)) << lat << " " << lon;
      land += inSpan;
      ++points;
    }
  }
  EXPECT_GT(land, points / 5);
  EXPECT_LT(land, points * 4 / 5);
}

TEST(Shoreline, SegmentsOfABox) {
  const Shoreline& s = Intermediate();
  auto lines = s.Segments(25, 31, -88, -80);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    for (const LonLat& p : line) {
      // The bins that meet the box, in the box's longitudes.
      EXPECT_GE(p.lon, -90.0);
      EXPECT_LE(p.lon, -75.0);
    }
  // Across the date line the points keep to the box's range.
  for (const auto& line : s.Segments(-20, -15, 175, 185))
    for (const LonLat& p : line) EXPECT_GE(p.lon, 175.0);
  EXPECT_TRUE(s.Segments(0, 1, -150, -149).empty());
}

TEST(Shoreline, MissingDataIsSaid) {
  auto missing = Shoreline::Open("/nonexistent/binned_GSHHS_i.nc");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().reason.find("/nonexistent/binned_GSHHS_i.nc"), std::string::npos);

  const std::string empty = testing::TempDir() + "/no_coast";
  std::filesystem::create_directories(empty);
  setenv("QUILLFIN_GSHHG_DIR", empty.c_str(), 1);
  auto none = OpenShoreline(Resolution::kHigh);
  unsetenv("QUILLFIN_GSHHG_DIR");
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().reason.find("no coastline data in " + empty), std::string::npos)
      << none.error().reason;
}

TEST(Shoreline, NearestResolutionWhenTheWantedOneIsMissing) {
  const std::string dir = testing::TempDir() + "/crude_only";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir + "/binned_GSHHS_c.nc");
  std::filesystem::create_symlink(ShorelineFile(Resolution::kCrude), dir + "/binned_GSHHS_c.nc");
  setenv("QUILLFIN_GSHHG_DIR", dir.c_str(), 1);
  auto s = OpenShoreline(Resolution::kIntermediate);
  unsetenv("QUILLFIN_GSHHG_DIR");
  ASSERT_TRUE(s) << s.error().reason;
  EXPECT_EQ((*s)->resolution(), Resolution::kCrude);
}

}  // namespace
}  // namespace qf::coast
