#include "platform/printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace qf {
namespace {

// A channel that records what reaches the printer.
struct Capture {
  explicit Capture(int width = 20)
      : channel(
            [this](std::string_view b) {
              bytes += b;
              return true;
            },
            width) {}
  std::string bytes;
  PrintChannel channel;
};

TEST(PrintChannel, TabContinuesTheLineOrGoesToTheNextOne) {
  Capture p;
  p.channel.Print("ABC");
  p.channel.Tab(6);  // ahead: spaces up to column 6
  p.channel.Print("D");
  p.channel.Tab(7);  // already there: nothing
  p.channel.Print("E");
  p.channel.Tab(3);  // passed: next line, column 3
  p.channel.Print("F");
  EXPECT_EQ(p.bytes, "ABC  DE\r\n  F");
  EXPECT_EQ(p.channel.column(), 4);
}

TEST(PrintChannel, ControlBytesTakeNoColumn) {
  Capture p;
  p.channel.Print(
      "\x0f"
      "AB\x14");
  p.channel.Tab(5);
  p.channel.Print("x\ry");
  EXPECT_EQ(p.bytes,
            "\x0f"
            "AB\x14  x\ry");
  EXPECT_EQ(p.channel.column(), 2);
}

TEST(PrintChannel, LongTextContinuesOnTheNextLine) {
  Capture p;
  p.channel.Print(std::string(20, 'a'));  // exactly the width: no break yet
  p.channel.EndLine();
  p.channel.Print(std::string(18, 'b'));
  p.channel.Print("cdef");
  p.channel.Tab(30);  // past the width: the last column
  EXPECT_EQ(p.bytes, std::string(20, 'a') + "\r\n" + std::string(18, 'b') + "cd\r\nef" +
                         std::string(17, ' '));
  EXPECT_EQ(p.channel.column(), 20);
}

TEST(PrintChannel, EjectIsByte140AndStartsAtColumnOne) {
  Capture p;
  p.channel.Print("END");
  p.channel.Eject();
  p.channel.Tab(3);
  EXPECT_EQ(p.bytes, "END\x8c  ");
}

TEST(PrintChannel, NumbersHaveALeadingSignPlaceAndATrailingBlank) {
  const std::pair<double, const char*> doubles[] = {
      {0.5, " .5 "},
      {-0.25, "-.25 "},
      {1234.5, " 1234.5 "},
      {0.0, " 0 "},
      {-0.0, " 0 "},
      {2.0, " 2 "},
      {-7.0, "-7 "},
      {0.1, " .1 "},
      {1.0 / 3, " .3333333333333333 "},
      {1e20, " 100000000000000000000 "},
      {-0.000125, "-.000125 "},
  };
  for (const auto& [value, text] : doubles) {
    Capture p(133);
    p.channel.PrintNumber(value);
    EXPECT_EQ(p.bytes, text) << value;
  }
  // A number that does not fit on the line is printed whole on the next one.
  Capture p;
  p.channel.PrintNumber(0);
  p.channel.PrintNumber(int16_t{-32768});
  p.channel.PrintNumber(INT32_MIN);
  EXPECT_EQ(p.bytes, " 0 -32768 \r\n-2147483648 ");
  EXPECT_EQ(NumberText(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(NumberText(42), " 42");
  EXPECT_EQ(NumberText(-1.5), "-1.5");
}

TEST(PrintChannel, AFailedSinkStopsTheOutput) {
  int calls = 0;
  PrintChannel channel([&](std::string_view) { return ++calls < 2; });
  channel.Print("a");
  EXPECT_FALSE(channel.failed());
  channel.EndLine();
  EXPECT_TRUE(channel.failed());
  channel.Print("b");
  channel.Eject();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace qf
