// The vicinity report: its scratch record, the sort, the screen list and the printed sheet, and
// the Vicinity Info command around them.
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>

#include "keys.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "state/desktop.h"
#include "state/vicinity_record.h"
#include "tools/commands.h"
#include "tools/report_lines.h"
#include "tools/tools_fixture.h"
#include "tools/vicinity_report.h"

namespace qf {
namespace {

using testing::ToolsTest;

TEST(VicinityRecord, FieldsSitAtTheirOffsetsAndReservedBytesAreZero) {
  VicinityRecord r;
  r.td1 = 14218.58;
  r.distance = 9.97;
  r.heading = -2;
  r.loranMemory = 12;
  r.pageRecord = 300;
  r.name = "NORTH REEF";  // filled out to 20 on the way out
  r.comments = std::string(30, 'c');
  const auto bytes = EncodeVicinity(r);
  ASSERT_EQ(bytes.size(), 130u);
  EXPECT_EQ(bytes[40], 0xFE);  // heading -2, little-endian
  EXPECT_EQ(bytes[41], 0xFF);
  EXPECT_EQ(bytes[44], 300 & 0xFF);
  EXPECT_EQ(bytes[45], 300 >> 8);
  EXPECT_EQ(std::string(bytes.begin() + 46, bytes.begin() + 66), "NORTH REEF          ");
  EXPECT_EQ(std::string(bytes.begin() + 71, bytes.begin() + 101), std::string(30, 'c'));
  for (size_t i : {66u, 70u, 101u, 129u}) EXPECT_EQ(bytes[i], 0) << i;
  const VicinityRecord back = DecodeVicinity(bytes);
  EXPECT_EQ(back.td1, r.td1);
  EXPECT_EQ(back.distance, r.distance);
  EXPECT_EQ(back.heading, -2);
  EXPECT_EQ(back.loranMemory, 12);
  EXPECT_EQ(back.pageRecord, 300);
  EXPECT_EQ(back.name, "NORTH REEF          ");
}

TEST(VicinityRecord, ListNameEndsInTheMemoryNumber) {
  struct Case {
    int16_t memory;
    const char* listed;
  } cases[] = {
      {0, "ABCDEFGHIJKLMNOPQRST"},   {-4, "ABCDEFGHIJKLMNOPQRST"},     {7, "ABCDEFGHIJKLMNOPQR(7)"},
      {12, "ABCDEFGHIJKLMNOPQ(12)"}, {12345, "ABCDEFGHIJKLMN(12345)"},
  };
  for (const Case& c : cases) {
    VicinityRecord r;
    r.name = "ABCDEFGHIJKLMNOPQRST";
    r.loranMemory = c.memory;
    EXPECT_EQ(ListName(r), c.listed) << c.memory;
  }
  VicinityRecord shortName;
  shortName.name = "REEF";
  shortName.loranMemory = 7;
  EXPECT_EQ(ListName(shortName), "REEF              (7)");
}

// A page number of any length keeps a blank between itself and the name's memory number and TD1,
// on the screen and on the sheet.
TEST(VicinityLines, APageNumberNeverRunsIntoItsNeighbours) {
  struct Case {
    int page;
    const char* screen;  // columns 1 to 29
    const char* sheet;   // columns 1 to 34
  } cases[] = {
      {9, "ABCDEFGHIJKLMNOP 9   14708.77", "ABCDEFGHIJKLMNOPQR(7)   9 14708.77"},
      {1234, "ABCDEFGHIJKLMNO 1234 14708.77", "ABCDEFGHIJKLMNOPQ(7) 1234 14708.77"},
      {15166, "ABCDEFGHIJKLMN 15166 14708.77", "ABCDEFGHIJKLMNOP(7) 15166 14708.77"},
  };
  for (const Case& c : cases) {
    VicinityRecord r;
    r.name = "ABCDEFGHIJKLMNOPQRST";
    r.loranMemory = 7;
    r.pageRecord = static_cast<int16_t>(c.page + 1);
    r.td1 = 14708.77;
    r.td2 = 44665.6;
    EXPECT_EQ(ScreenLine(r).substr(0, 29), c.screen) << c.page;
    EXPECT_EQ(SheetLine(r).substr(0, 34), c.sheet) << c.page;
  }
}

TEST(VicinitySort, TiesComeOutAsTheSiftLeavesThem) {
  struct Case {
    std::vector<double> distances;  // of scratch records 1, 2, ...
    std::vector<int16_t> order;
  } cases[] = {
      {{5, 5, 2}, {3, 2, 1}},
      {{4, 4}, {2, 1}},
      {{7}, {1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.distances.size());
    std::vector<int16_t> records(size_t(n) + 1);
    std::vector<double> distances(size_t(n) + 1);
    for (int k = 1; k <= n; ++k)
      records[size_t(k)] = int16_t(k), distances[size_t(k)] = c.distances[size_t(k) - 1];
    SortEntries(records, distances, n);
    EXPECT_EQ(std::vector<int16_t>(records.begin() + 1, records.end()), c.order);
  }
  // Any list comes out ascending, every entry once, its distance beside it.
  std::mt19937 rng(7);
  std::vector<int16_t> records(502);
  std::vector<double> distances(502);
  for (int k = 1; k <= 501; ++k)
    records[size_t(k)] = int16_t(k), distances[size_t(k)] = double(rng() % 50);
  const std::vector<double> before = distances;
  SortEntries(records, distances, 501);
  EXPECT_TRUE(std::is_sorted(distances.begin() + 1, distances.end()));
  std::vector<int16_t> seen(records.begin() + 1, records.end());
  std::sort(seen.begin(), seen.end());
  for (int k = 1; k <= 501; ++k) {
    EXPECT_EQ(seen[size_t(k) - 1], k);
    EXPECT_EQ(distances[size_t(k)], before[size_t(records[size_t(k)])]);
  }
}

TEST(VicinityNumbers, ADistanceTooWideTakesTheSpareColumnThenWholeMiles) {
  struct Case {
    double value;
    int intPlaces, width;
    const char* text;
  } cases[] = {
      {5.37, 2, 5, "  5.3"},     {0, 2, 5, "  0.0"},        {99.99, 2, 5, " 99.9"},
      {123.4, 2, 5, "123.4"},    {1512.18, 2, 5, " 1512"},  {9.9, 3, 6, "   9.9"},
      {1512.18, 3, 6, "1512.1"}, {10812.5, 3, 6, " 10812"}, {1512.18, 3, 5, " 1512"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitFixed(c.value, c.intPlaces, 1, c.width), c.text) << c.value;
  EXPECT_EQ(RightAligned(7, 4), "   7");
  EXPECT_EQ(RightAligned(12345, 4), "12345");
}

// Reports run straight on an open book, the sheet going into a string.
class VicinityReportTest : public ToolsTest {
 protected:
  void Open() {
    ASSERT_TRUE(book_.OpenBook(Book::Access::kRead, Book::Notes::kYes).ok());
    ASSERT_TRUE(OpenScratch(ctx, scratch_));
  }
  std::string Sheet(int centre) {
    std::string out;
    PrintChannel ch([&](std::string_view b) {
      out += b;
      return true;
    });
    EXPECT_EQ(VicinityReport(ctx, book_, scratch_, centre, OutputMode::kSheet, nullptr, &ch),
              ReportEnd::kDone);
    return out;
  }
  // The sheet as blocks: "H" for a list header, "E" for an eject, the number of entries between.
  static std::string Shape(const std::string& sheet) {
    std::string shape;
    int entries = 0, rules = 0;
    size_t at = sheet.find("NEAREST RECORDED POSITIONS");
    auto flush = [&] {
      if (entries) shape += std::to_string(entries) + " ";
      entries = 0;
    };
    for (size_t end; at < sheet.size(); at = end) {
      end = sheet.find_first_of("\n\x8c", at);
      if (end == std::string::npos) end = sheet.size();
      if (sheet[end == sheet.size() ? end - 1 : end] == '\x8c') {
        flush();
        shape += "E ";
      }
      const std::string line = sheet.substr(at, end - at);
      ++end;
      if (line.starts_with("\r\n") || line.empty()) continue;
      if (line.find("=====") != std::string::npos) {
        if (++rules % 2 == 1) {
          flush();
          shape += "H ";
        }
      } else if (line.find("NAME      (WP)") == std::string::npos &&
                 line.find("NEAREST") == std::string::npos && line.size() > 70) {
        ++entries;
      }
    }
    flush();
    return shape;
  }

  Book book_{ctx};
  RecordFile scratch_;
};

TEST_F(VicinityReportTest, SheetListsFortyOrAllForAHomePortWithEjectsAtTheThresholds) {
  struct Case {
    int others;
    bool homePort;
    const char* shape;
  } cases[] = {
      {45, false, "H 40 E "},    {45, true, "H 41 E H 4 E "},
      {41, true, "H 41 E H E "}, {120, true, "H 41 E H 56 E H 23 E "},
      {0, false, "H E "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.others);
    std::vector<WaypointRecord> pages{NorthOf("CENTRE", 0)};
    if (c.homePort) pages[0].flags = " H   ";
    for (int k = 1; k <= c.others; ++k) pages.push_back(NorthOf("P" + std::to_string(k), k));
    WriteBook(pages);
    Open();
    const std::string sheet = Sheet(2);
    EXPECT_EQ(Shape(sheet), c.shape);
    EXPECT_EQ(sheet.back(), '\x8c');
    // Nearest first; with no notes the four notes lines are blank.
    if (c.others > 2) {
      EXPECT_LT(sheet.find("\r\nP1  "), sheet.find("\r\nP2  "));
    }
    EXPECT_NE(sheet.find("NOTES:"), std::string::npos);
    EXPECT_NE(sheet.find("\r\n" + std::string(72, ' ') + "\r\n" + std::string(72, ' ') + "\r\n" +
                         std::string(72, ' ') + "\r\n" + std::string(70, ' ') + "\r\n"),
              std::string::npos);
    book_.Close();
  }
}

TEST_F(VicinityReportTest, SheetKeepsAThousandMileDistanceWhole) {
  WriteBook({NorthOf("CENTRE", 0), PageAt("FAR NORTH", 5300.00, 8247.40)});
  Open();
  const std::string sheet = Sheet(2);
  const size_t at = sheet.find("\r\nFAR NORTH");
  ASSERT_NE(at, std::string::npos);
  // Columns 44 to 49: whole miles, column 44 still apart from TD2 (and 999.9 would still fit).
  EXPECT_EQ(sheet.substr(at + 2 + 43, 6), "  1512");
  EXPECT_EQ(sheet.substr(at + 2 + 51, 3), "000");  // a hair west of north, 360 brought to 0
}

TEST_F(VicinityReportTest, TheCentreNameLosesOnlyItsTrailingBlanksAndEndsInColumn77) {
  WriteBook({NorthOf(" Mullet run", 0), NorthOf("P1", 1)});
  Open();
  const std::string sheet = Sheet(2);
  const std::string line3 = "\r\n  LAT       LON" + std::string(51, ' ') + " MULLET RUN\r\n";
  EXPECT_NE(sheet.find(line3), std::string::npos) << sheet.substr(0, 300);
}

// --- The command.

class VicinityCommand : public ToolsTest {
 protected:
  // Types the centre's page and answers the output question (and the paper check with OK).
  void Choose(const std::string& page, bool printer) {
    term.Type(page);
    term.Push(Key::kEnter);
    if (printer)
      term.Push({kTab, kEnter, kEnter});
    else
      term.Push(Key::kEnter);
  }
  // Page 1 the centre; 17 others at growing distances, one of them at the centre's position and
  // one 150 miles away; a 20-character name with memory 7.
  void WriteSeventeenOthers() {
    std::vector<WaypointRecord> pages{NorthOf("CENTRE", 0)};
    for (int k = 1; k <= 14; ++k) pages.push_back(NorthOf("P" + std::to_string(k), 2 * k));
    pages.push_back(NorthOf("ABCDEFGHIJKLMNOPQRST", 0, 7));
    pages.push_back(PageAt("FAR", 3017.80, 8247.40));
    pages.push_back(PageAt("FARTHEST", 3020.00, 8247.40));
    WriteBook(pages);
  }
  // Screen text of list line k (1-based) of the result window, 73 columns.
  std::string ListLine(const Screen& s, int k) const { return s.Text(4 + k, 4, 73); }
  const Screen* ResultScreen() const {
    for (const Screen& s : term.history())
      if (s.RowText(3).find("Waypoints in vicinity of: CENTRE") != std::string::npos) return &s;
    return nullptr;
  }
};

TEST_F(VicinityCommand, ScreenListsTheSixteenNearestInOrder) {
  WriteSeventeenOthers();
  Choose("1", false);
  VicinityInfo(ctx);
  const Screen* s = ResultScreen();
  ASSERT_NE(s, nullptr) << term.Dump();
  EXPECT_EQ(ListLine(*s, 1),
            "ABCDEFGHIJKLMNOP 16  14007.00  44000.00   0.0  0  \xF8 " + std::string(21, ' '));
  EXPECT_EQ(ListLine(*s, 2).substr(0, 21), "P1               2   ");
  EXPECT_EQ(ListLine(*s, 15).substr(0, 21), "P14              15  ");
  EXPECT_EQ(ListLine(*s, 16).substr(0, 21), "FAR              17  ");
  EXPECT_EQ(ListLine(*s, 16).substr(40, 5), "150.6");  // columns 41 to 45
  EXPECT_EQ(ListLine(*s, 17), std::string(73, ' '));   // FARTHEST is the 17th
  for (int k = 2; k <= 16; ++k)
    EXPECT_LE(std::stod(ListLine(*s, k - 1).substr(40, 5)),
              std::stod(ListLine(*s, k).substr(40, 5)));
  // The progress texts went by, and every window is gone.
  EXPECT_TRUE(term.EverShown("Calculating Vicinity Information", 10));
  EXPECT_TRUE(term.EverShown("  READING RECORD 18 of  18", 11));
  EXPECT_TRUE(term.EverShown("  Sorting file.....", 12));
  EXPECT_EQ(ui.FindWindow(1), nullptr);
  EXPECT_EQ(std::filesystem::file_size(Path("QF50RELA.DAT")), 17u * 130u);
}

TEST_F(VicinityCommand, PrinterSheetOfTheSmallBookAsLaidOut) {
  WriteSmallBook();
  Choose("1", true);
  VicinityInfo(ctx);
  EXPECT_EQ(Printed(), Expected("vicinity_sheet.expected"));
  EXPECT_TRUE(term.EverShown("  Printing Page....", 13));
  EXPECT_EQ(ui.FindWindow(1), nullptr);
  // The menu bar row says how many sheets went, and where.
  EXPECT_EQ(ui.screen().Text(1, kMessageColumn, kMessageWidth).substr(0, 11), "1 sheet to ");
  EXPECT_NE(ui.screen().Text(1, kMessageColumn, kMessageWidth).find("lpt1.txt"), std::string::npos);
}

TEST_F(VicinityCommand, EscapeDuringTheScanShowsAndPrintsNothing) {
  std::vector<WaypointRecord> pages;
  for (int k = 0; k < 300; ++k) pages.push_back(NorthOf("P" + std::to_string(k + 1), k));
  WriteBook(pages);
  for (bool printer : {false, true}) {
    SCOPED_TRACE(printer);
    Choose("5", printer);
    term.Push(Key::kEscape);  // read by the scan's first poll
    VicinityInfo(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_FALSE(term.EverShown("Waypoints in vicinity of:"));
    EXPECT_EQ(ui.FindWindow(1), nullptr);
    EXPECT_EQ(Printed(), "");
  }
}

TEST_F(VicinityCommand, EscapeTypedDuringTheScanIsSeenWithinTheInterval) {
  std::vector<WaypointRecord> pages;
  for (int k = 0; k < 3000; ++k) pages.push_back(NorthOf("P" + std::to_string(k + 1), k % 50));
  WriteBook(pages);
  Choose("5", false);
  // Each page of the scan reads the clock once: 3,000 pages take 300 ms; Escape comes at 20.
  term.RunClock(std::chrono::microseconds(100));
  term.PushAt(std::chrono::milliseconds(20), kEscape);
  VicinityInfo(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_FALSE(term.EverShown("Waypoints in vicinity of:"));
  EXPECT_LE(term.lastReadAt(), std::chrono::milliseconds(20 + 100));
}

TEST_F(VicinityCommand, LeavingTheChoicesEndsTheCommandAtEachStep) {
  WriteSmallBook();
  // Escape in the output question leaves as Exit does.
  term.Type("1");
  term.Push({kEnter, kEscape});
  VicinityInfo(ctx);
  EXPECT_FALSE(term.EverShown("Calculating Vicinity Information"));
  EXPECT_FALSE(std::filesystem::exists(Path("QF50RELA.DAT")));

  // Escape in the page choice, Re-Select, a page that is not in the book, Exit.
  term.Push({kEscape, kEnter});
  term.Type("9");
  term.Push({kEnter, kTab, kEnter, kTab, kEnter});
  VicinityInfo(ctx);
  EXPECT_TRUE(term.EverShown("SELECTED RECORD:  0"));
  EXPECT_TRUE(term.EverShown("SELECTED RECORD:  9"));
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_FALSE(term.EverShown("Calculating Vicinity Information"));

  // A book whose only page is the centre.
  WriteBook({NorthOf("ALONE", 0)});
  Choose("1", false);
  term.Push(Key::kEnter);  // the alert's Exit
  VicinityInfo(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_TRUE(term.EverShown("No other data records in book."));

  // A book without pages says so instead of asking for a page between 1 and 0.
  WriteBook({});
  term.Push(Key::kEnter);
  VicinityInfo(ctx);
  EXPECT_TRUE(term.EverShown("There are no waypoints in this book to list."));
  EXPECT_FALSE(term.EverShown("between 1 and  0"));
}

TEST_F(VicinityCommand, FailuresNameTheFileOrDeviceAndPrintNothingAsDone) {
  WriteSmallBook();
  auto run = [&](bool printer) {
    Choose("1", printer);
    term.Push(Key::kEnter);  // the failure's alert
    VicinityInfo(ctx);
    EXPECT_TRUE(term.ScriptDone());
  };
  // The scratch file cannot be made where a directory holds its name.
  std::filesystem::create_directory(Path("QF50RELA.DAT"));
  run(false);
  EXPECT_TRUE(term.EverShown("C:QF50RELA.DAT"));
  EXPECT_FALSE(term.EverShown("Waypoints in vicinity of:"));
  std::filesystem::remove(Path("QF50RELA.DAT"));

  // A printer that cannot be opened, and one whose command fails.
  env["QUILLFIN_LPT1"] = dir.string();
  run(true);
  EXPECT_TRUE(term.EverShown("The printer LPT1:"));
  EXPECT_TRUE(term.EverShown("cannot be"));
  env["QUILLFIN_LPT1"] = "|cat >/dev/null; exit 3";
  run(true);
  EXPECT_TRUE(term.EverShown("exit 3) could not"));
}

}  // namespace
}  // namespace qf
