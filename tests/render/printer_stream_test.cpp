#include "render/printer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf::render {
namespace {

std::vector<std::vector<std::string>> SheetTexts(const std::vector<Sheet>& sheets) {
  std::vector<std::vector<std::string>> out;
  for (const Sheet& s : sheets) {
    out.emplace_back();
    for (const std::u32string& line : s.lines) out.back().push_back(ToUtf8(line));
  }
  return out;
}

using Texts = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

TEST(PrinterStream, SheetsEndAtEachEject) {
  struct Case {
    const char* what;
    std::string stream;
    Texts sheets;
  };
  const Case cases[] = {
      {"an empty stream", "", {}},
      {"no final eject", "A\r\nB", {{"A", "B"}}},
      {"byte 140 ends a sheet",
       "A\r\n\x8c"
       "B\r\n\x8c",
       {{"A"}, {"B"}}},
      {"a form feed too", "A\fB\f", {{"A"}, {"B"}}},
      // The line end after an eject starts the next sheet one line down.
      {"eject then a line end", "A\x8c\r\nB\x8c", {{"A"}, {"", "B"}}},
      {"nothing printed after the last eject", "A\x8c\r\n\r\n", {{"A"}}},
      {"a blank sheet fed between two",
       "A\x8c\x8c"
       "B\x8c",
       {{"A"}, {}, {"B"}}},
      {"a return prints over the line", "ABC\rx_\r\n", {{"x_C"}}},
      {"a tab to the next eighth column", "A\tB\r\n", {{"A       B"}}},
      {"controls and ESC commands take no room",
       "\x1b@\r\n\x07X\x1b!\x04Y\x1bZ\x7f\x00Z\r\n"s,
       {{"", "XYZ"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetTexts(ReadPrinterStream(c.stream)), c.sheets) << c.what;
  }
}

TEST(PrinterStream, CondensedPrintSetsTheSheetTo132Columns) {
  // Condensed from byte 15 to byte 20, or to the line end; an eject inside a condensed line
  // ends the line, the sheet and the condensed print.
  std::vector<Sheet> sheets = ReadPrinterStream(
      "\x0f"
      "ABC\x8c"
      "DEF\r\n\x8c"
      "\x0f\x14plain\r\n\x8c");
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(SheetTexts(sheets), (Texts{{"ABC"}, {"DEF"}, {"plain"}}));
  EXPECT_TRUE(sheets[0].condensed);
  EXPECT_EQ(sheets[0].columns, kCondensedColumns);
  EXPECT_FALSE(sheets[1].condensed);
  EXPECT_EQ(sheets[1].columns, kNormalColumns);
  EXPECT_FALSE(sheets[2].condensed) << "nothing was printed condensed";

  struct Width {
    int printed;
    bool condensed;
    int columns;
  };
  for (Width w :
       {Width{80, false, 80}, Width{81, true, 132}, Width{132, true, 132}, Width{133, true, 133}}) {
    std::string line(size_t(w.printed - 1), '-');
    line += "|    ";  // trailing blanks take no column
    std::vector<Sheet> s = ReadPrinterStream(line + "\r\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].condensed, w.condensed) << w.printed;
    EXPECT_EQ(s[0].columns, w.columns) << w.printed;
    EXPECT_EQ(PrintedWidth(s[0].lines[0]), w.printed) << "the line is not cut";
  }
}

TEST(PrinterStream, CodePage437Characters) {
  // The degree sign, the double and single box lines, accented letters and the Greek ones.
  const std::string stream =
      "27\xf8 \xc9\xcd\xbb\xba\xc8\xbc \xda\xc4\xbf\xb3\xc0\xd9 \x82\x81 \xe1\xe6\xe3 \xf1\xfd\r\n";
  EXPECT_EQ(SheetTexts(ReadPrinterStream(stream)),
            (Texts{{"27\u00b0 \u2554\u2550\u2557\u2551\u255a\u255d "
                    "\u250c\u2500\u2510\u2502\u2514\u2518 \u00e9\u00fc "
                    "\u00df\u00b5\u03c0 \u00b1\u00b2"}}));
}

TEST(PrinterStream, TextHasAFormFeedBetweenSheetsAndNoTrailingBlanks) {
  EXPECT_EQ(SheetsToText(ReadPrinterStream("A  \r\n  B\xf8\r\n\x8c\r\nC\x8c")),
            "A\n  B\u00b0\n\f\nC\n");
  EXPECT_EQ(SheetsToText(ReadPrinterStream("")), "");
}

// Read a piece at a time, cut anywhere (inside an ESC command too), a stream gives the sheets it
// gives whole, each handed on as it ends.
TEST(PrinterStream, PiecesCutAnywhereGiveTheSameSheets) {
  const std::string stream =
      "\x1b@\r\n\x0f"
      "AB\x1bW\x01"
      "C\x14\r\n\x8c"
      "D\x1b!\x04"
      "E\tF\rG\r\n\fH";
  const Texts whole = SheetTexts(ReadPrinterStream(stream));
  ASSERT_EQ(whole, (Texts{{"", "ABC"}, {"GE      F"}, {"H"}}));
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    std::vector<Sheet> sheets;
    PrinterStreamReader reader([&](Sheet&& s) { sheets.push_back(std::move(s)); });
    reader.Feed(std::string_view(stream).substr(0, cut));
    const size_t before = sheets.size();
    reader.Feed(std::string_view(stream).substr(cut));
    reader.Finish();
    EXPECT_EQ(SheetTexts(sheets), whole) << "cut at " << cut;
    EXPECT_EQ(before, size_t(cut > stream.find('\x8c')) + size_t(cut > stream.find('\f')))
        << "cut at " << cut;
    EXPECT_TRUE(sheets[0].condensed);
  }
}

// One sheet's memory is bounded: a line past the widest goes on on the next line, a sheet past
// the longest on the next sheet.
TEST(PrinterStream, OverlongLinesAndSheetsGoOnOnTheNext) {
  std::vector<Sheet> s = ReadPrinterStream(std::string(kWidestLine + 5, 'x') + "\r\n");
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].lines.size(), 2u);
  EXPECT_EQ(PrintedWidth(s[0].lines[0]), kWidestLine);
  EXPECT_EQ(PrintedWidth(s[0].lines[1]), 5);
  EXPECT_EQ(s[0].columns, kWidestLine);

  std::string lines;
  for (int i = 0; i < kLongestSheet + 3; ++i) lines += std::to_string(i) + "\r\n";
  s = ReadPrinterStream(lines + "\x8c");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].lines.size(), size_t(kLongestSheet));
  EXPECT_EQ(SheetTexts({s[1]}),
            (Texts{{std::to_string(kLongestSheet), std::to_string(kLongestSheet + 1),
                    std::to_string(kLongestSheet + 2)}}));
}

}  // namespace
}  // namespace qf::render
