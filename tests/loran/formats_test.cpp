#include "loran/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace qf {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    long double in, out;
  } cases[] = {{0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {-0.5L, 0},      {-1.5L, -2},
               {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-299.9L, -300}, {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << double(c.in);
}

TEST(RoundToInt16, StaysWithinSixteenBitsAndTurnsNanToZero) {
  struct Case {
    long double in;
    int16_t out;
  } cases[] = {{2.5L, 2},       {-3.5L, -4},       {32767.4L, 32767}, {1e9L, 32767},
               {-1e9L, -32768}, {INFINITY, 32767}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundToInt16(c.in), c.out) << double(c.in);
}

// Every numeric field and import reads its text here: a whole number or nothing, never the
// leading digits of a longer text.
TEST(NumberValue, ReadsAWholeNumberOrRefusesTheText) {
  constexpr std::optional<double> kRefused;
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"25051,39", 25051.39},
      {"2740,50", 2740.5},
      {"25.051,39", 25051.39},
      {"25,051.39", 25051.39},
      {" 14000 ", 14000},
      {"\t7\t", 7},
      {"-5.55", -5.55},
      {"+3", 3},
      {".5", 0.5},
      {"-.25", -0.25},
      {"-2,5", -2.5},
      {"", 0},
      {"   ", 0},
      {"1e3", kRefused},
      {"12a", kRefused},
      {"1.2.3", kRefused},
      {"5-3", kRefused},
      {"abc", kRefused},
      {"-", kRefused},
      {"- 4", kRefused},
      {"nan", kRefused},
      {"-inf", kRefused},
      {"--5", kRefused},
      {"+-5", kRefused},
      {"-.", kRefused},
      {"25.05,39", kRefused},
      {"2,5,1", kRefused},
      {"1 000", kRefused},
      {"25,0510.3", kRefused},
      {"0x10", kRefused},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = NumberValue(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
  }
}

TEST(UnpackDms, GivesDecimalDegrees) {
  struct Case {
    double packed;
    long double degrees;
  } cases[] = {
      {42.44440, 42 + 44 / 60.0L + 44 / 3600.0L},
      {-153.585323, -(153 + 58 / 60.0L + 53.23L / 3600)},
      {0, 0},
      {10.5959, 10 + 59 / 60.0L + 59 / 3600.0L},
      // Whole minutes stored just below their decimal value stay whole.
      {27.5800, 27 + 58 / 60.0L},
      {40.3000, 40.5L},
      {41.3000, 41.5L},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(double(UnpackDms(c.packed)), double(c.degrees), 1e-9) << c.packed;
}

// Every whole-minute value, both ways: none may pick up 40 seconds or show a minute too few.
TEST(UnpackDms, EveryWholeMinuteStaysWhole) {
  for (int d = 0; d < 180; ++d) {
    for (int m = 0; m < 60; ++m) {
      if (d == 0 && m == 0) continue;  // 0 is "no position"
      double packed = d + m / 100.0;
      ASSERT_NEAR(double(UnpackDms(packed) * 60), d * 60 + m, 1e-6) << packed;
      double ddmm = 0, unused = 0;
      ToDegreesMinutes(1.0, packed, unused, ddmm);
      char want[16];
      std::snprintf(want, sizeof want, "%5d.00", d * 100 + m);
      ASSERT_EQ(FormatFixed(ddmm, 5, 2), want) << packed;
    }
  }
}

TEST(PackPosition, RoundsToTheWholeSecond) {
  struct Case {
    long double degrees;
    double packed;
  } cases[] = {{41.50833L, 41.3030},
               {41.999999L, 42.0000},  // the half second carries into minutes and degrees
               {-8.5L, -8.3000},
               {12.25L + 29.4L / 3600, 12.1529}};
  for (const Case& c : cases)
    EXPECT_NEAR(PackPosition(c.degrees), c.packed, 1e-12) << double(c.degrees);
}

TEST(PackDegrees, KeepsTheFractionOfTheSecondAndComesBackThroughUnpackDms) {
  struct Case {
    double degrees, packed;
  };
  const Case cases[] = {
      {41.5 + 40.0 / 3600, 41.3040}, {41.999999, 41.59599964}, {-8.5, -8.3000}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(PackDegrees(c.degrees), c.packed, 1e-9) << c.degrees;
    EXPECT_NEAR(double(UnpackDms(PackDegrees(c.degrees))), c.degrees, 1e-10) << c.degrees;
  }
}

TEST(PageConversions, BetweenDdmmAndPackedDms) {
  struct Case {
    double latDdmm, lonDdmm, lat, lon;
  } cases[] = {
      {4130.50, 7100.00, 41.3030, 71.0000},
      {2758.00, -1545.25, 27.5800, -15.4515},
      {4130.9166666666667, 8230.00, 41.3055, 82.3000},
  };
  for (const Case& c : cases) {
    double lat = 1, lon = 1;
    ToPackedDms(c.latDdmm, c.lonDdmm, lat, lon);
    EXPECT_NEAR(lat, c.lat, 1e-9) << c.latDdmm;
    EXPECT_NEAR(lon, c.lon, 1e-9) << c.lonDdmm;
    double latDdmm = 1, lonDdmm = 1;
    ToDegreesMinutes(c.lat, c.lon, latDdmm, lonDdmm);
    EXPECT_NEAR(latDdmm, c.latDdmm, 1e-6) << c.lat;
    EXPECT_NEAR(lonDdmm, c.lonDdmm, 1e-6) << c.lon;
  }
}

TEST(PageConversions, ZeroLatitudeMeansNoPosition) {
  double lat = 1, lon = 1;
  ToPackedDms(0, 7100.00, lat, lon);
  EXPECT_EQ(lat, 0);
  EXPECT_EQ(lon, 0);
  double latDdmm = 1, lonDdmm = 1;
  ToDegreesMinutes(0, 71.0, latDdmm, lonDdmm);
  EXPECT_EQ(latDdmm, 0);
  EXPECT_EQ(lonDdmm, 0);
}

// The text of a stored number on its own (the command line, messages) is the screens' text
// without its padding, cut the same way.
TEST(TwoDecimals, IsTheScreensTextWithoutItsBlanks) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{14184.439999, "14184.43"},
               {44665.609, "44665.60"},
               {44665.6, "44665.60"},
               {2740.5, "2740.50"},
               {0.5, ".50"},
               {-12.5, "-12.50"},
               {123456.789, "123456.78"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwoDecimals(c.value), c.text) << c.value;
    if (std::fabs(c.value) < 1e5 && c.value >= 1) {
      std::string screen = FormatFixed(c.value, 5, 2);
      EXPECT_EQ(screen.substr(screen.find_first_not_of(' ')), c.text);
    }
  }
}

TEST(FormatFixed, AlignsOnThePointAndCutsDecimals) {
  struct Case {
    double value;
    int intPlaces, decimals;
    const char* text;
  } cases[] = {
      {4130.5, 5, 2, " 4130.50"},
      {14257.1, 5, 2, "14257.10"},
      {7.25, 3, 1, "  7.2"},
      {0.5, 5, 2, "0.00"},
      {0.5, 3, 2, "   .50"},
      {-0.5, 3, 2, "  -.50"},
      {0, 5, 2, "    0.00"},
      {-1545.25, 5, 2, "-1545.25"},
      {123456.78, 5, 2, "23456.78"},
      {4130.9166666666667, 5, 2, " 4130.91"},  // cut, not rounded
      {1.5, 3, 5, "  1.5000"},                 // at most three zeros are filled in
      {359.99999346, 3, 5, "359.99999"},
      // Never an exponent.
      {0.001234, 3, 5, "   .00123"},
      {-0.0000001, 3, 2, "  -.00"},
      {2.5e-300, 3, 2, "   .00"},
      // A damaged real is a mark as wide as the field, never a number.
      {1e20, 3, 2, "******"},
      {-1e300, 5, 2, "********"},
      {1e9, 2, 1, "****"},
      {std::numeric_limits<double>::quiet_NaN(), 5, 2, "********"},
      {-std::numeric_limits<double>::infinity(), 4, 0, "*****"},
      {999999999.0, 5, 2, "99999.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.intPlaces, c.decimals), c.text) << c.value;
}

// A value typed with two decimals is shown as typed: the decimal text of its stored double holds
// 15 significant digits, so binary noise in a 16th (8312.2999999999993) cannot cut it low. The
// sweep covers 0.00 to 18000.00 and 10000.00 to 99999.99 in chunks of a million hundredths, so
// that the test runner can spread them over its jobs.
struct HundredthsRange {
  long first, last;
};
class TypedHundredths : public testing::TestWithParam<HundredthsRange> {};

TEST_P(TypedHundredths, ComeBackAsTyped) {
  char typed[48];
  for (long h = GetParam().first; h <= GetParam().last; ++h) {
    if (h >= 100 || h == 0)
      std::snprintf(typed, sizeof typed, "%ld.%02ld", h / 100, h % 100);
    else  // below 1 the integer part stays blank
      std::snprintf(typed, sizeof typed, ".%02ld", h);
    const double stored = NumberValue(typed).value_or(-1);
    std::string shown = FormatFixed(stored, h >= 100 ? 5 : 4, 2);
    shown.erase(0, shown.find_first_not_of(' '));
    ASSERT_EQ(shown, typed);
  }
}

std::vector<HundredthsRange> SweepChunks() {
  std::vector<HundredthsRange> chunks;
  for (HundredthsRange whole : {HundredthsRange{0, 1800000}, HundredthsRange{1000000, 9999999}})
    for (long first = whole.first; first <= whole.last; first += 1000000)
      chunks.push_back({first, std::min(first + 999999, whole.last)});
  return chunks;
}
INSTANTIATE_TEST_SUITE_P(FormatFixed, TypedHundredths, testing::ValuesIn(SweepChunks()));

TEST(FormatInteger, PadsToTheWidth) {
  struct Case {
    int16_t value;
    int width, zeroFill;
    const char* text;
  } cases[] = {{5, 2, 1, "05"},    {5, 3, 0, "  5"}, {-12, 0, 0, "-12"}, {1250, 0, 0, "1250"},
               {123, 2, 1, "23"},  {7, 0, 1, ""},    {-3, 3, 1, "-03"},  {-1, 3, 1, "-01"},
               {-45, 3, 1, "-45"}, {-7, 3, 0, " -7"}};
  for (const Case& c : cases) EXPECT_EQ(FormatInteger(c.value, c.width, c.zeroFill), c.text);
}

TEST(SplitText, ConsumesTheTextIntoPieces) {
  std::string text = "12,,7,x";
  EXPECT_EQ(SplitText(text, ','), (std::vector<std::string>{"12", "", "7", "x"}));
  EXPECT_EQ(text, "x");
  std::string single = "abc";
  EXPECT_EQ(SplitText(single, ','), std::vector<std::string>{"abc"});
  EXPECT_EQ(single, "abc");
}

}  // namespace
}  // namespace qf
