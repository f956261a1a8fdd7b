// "Calculator": heading, distance and times underway between two fixes, scripted on the
// headless terminal over a small book of the 7980 W/Y triplet (correction -2.5).
#include <filesystem>
#include <variant>

#include "context_fixture.h"
#include "keys.h"
#include "loran/formats.h"
#include "state/book_fixture.h"
#include "tools/commands.h"

namespace qf {
namespace {

// The dialog's interior starts at screen row 5, column 10.
constexpr int kTop = 4, kLeftCol = 9;

// Keeps the screen as it stood when the script ran out, before the end of input closes the
// dialog, besides every screen presented.
class CalculatorTerminal : public RecordingTerminal {
 public:
  std::optional<Event> Poll(int timeoutMs) override {
    if (ScriptDone() && !atEnd_) atEnd_ = shown();
    return RecordingTerminal::Poll(timeoutMs);
  }
  const Screen& atEnd() const { return *atEnd_; }
  // Text of the dialog at window row and column, as the script left it.
  std::string At(int row, int col, int length) const {
    return atEnd_->Text(kTop + row, kLeftCol + col, length);
  }
  const Cell& CellAt(int row, int col) const { return atEnd_->At(kTop + row, kLeftCol + col); }

 private:
  std::optional<Screen> atEnd_;
};

// Typed text or one key.
using Step = std::variant<std::string, Event>;

struct Fix {
  double td1, td2;
};

class CalculatorTest : public BookTest {
 public:
  CalculatorTest() {
    SetUpTriplet(geometry, -2.5, "7980WY");
    WriteBook({PageAt("HOME", 2700.00, 8300.00), PageAt("REEF", 2710.00, 8300.50)});
  }

  WaypointRecord PageAt(const char* name, double latDdmm, double lonDdmm) {
    WaypointRecord p = Page(name);
    p.latitudeDdmm = latDdmm, p.longitudeDdmm = lonDdmm;
    ToPackedDms(latDdmm, lonDdmm, p.latitude, p.longitude);
    PositionToTd(geometry, p.latitude, p.longitude, p.td1, p.td2);
    return p;
  }

  // One run of the command on its own terminal.
  struct Session {
    CalculatorTerminal term;
    Ui ui{term};
  };
  std::unique_ptr<Session> Run(const std::vector<Step>& steps) {
    auto s = std::make_unique<Session>();
    for (const Step& step : steps) {
      if (const std::string* text = std::get_if<std::string>(&step))
        s->term.Type(*text);
      else
        s->term.Push(std::get<Event>(step));
    }
    Context c{config, colours, book, triplet, s->ui, dos};
    Calculator(c);
    return s;
  }

  // Heading and distance between two TD pairs, from the LORAN functions.
  std::pair<double, double> Compute(const Fix& from, const Fix& to) {
    double lat1, lon1, lat2, lon2, heading, distance;
    EXPECT_TRUE(TdToPosition(geometry, from.td1, from.td2, lat1, lon1));
    EXPECT_TRUE(TdToPosition(geometry, to.td1, to.td2, lat2, lon2));
    HeadingDistance(geometry, lat1, lon1, lat2, lon2, heading, distance);
    return {heading, distance};
  }
  double Distance(const Fix& from, const Fix& to) { return Compute(from, to).second; }
  // The heading and distance texts the dialog shows for them.
  std::pair<std::string, std::string> Expected(const Fix& from, const Fix& to) {
    const auto [heading, distance] = Compute(from, to);
    return {FormatInteger(RoundToInt16(heading), 3, 1), FormatFixed(distance, 3, 1)};
  }

  Fix PageFix(int page) const {
    const WaypointRecord p = PageOnDisk(PageToRecord(page));
    return {p.td1, p.td2};
  }
  // The name and TD rows a page writes over the prompts.
  std::string NameRow(int page) const {
    return FitText(PageOnDisk(PageToRecord(page)).name, 20) + std::string(15, ' ');
  }
  std::string TdRow(int page) const {
    const WaypointRecord p = PageOnDisk(PageToRecord(page));
    return FormatFixed(p.td1, 5, 2) + "  " + FormatFixed(p.td2, 5, 2);
  }

  TripletGeometry geometry;
};

TEST_F(CalculatorTest, CalcComputesFromWhatTheFieldsShow) {
  const auto [heading, distance] = Expected(PageFix(1), PageFix(2));
  const std::string prompt1 = "Enter page number or TD for 7980W";
  const std::string askTd2 = "<---<<< Enter this TD2 as a number.";
  struct Expect {
    int row, col;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<Step> script;
    std::vector<Expect> shown;
    std::string alert{};  // a text some screen showed on the way
    int alertRow = 0;     // its screen row, when it matters
  } cases[] = {
      {"a page in field 1 shows its name and TDs and moves to field 3",
       {"1", kEnter, "2", kEnter},
       {{2, 26, NameRow(1)}, {3, 26, TdRow(1)}, {5, 26, NameRow(2)}, {6, 26, TdRow(2)}}},
      {"a half page rounds with the record number: 1.5 is page 1",
       {"1.5", kEnter},
       {{2, 26, NameRow(1)}}},
      {"9999 in field 1 is a TD1, and the focus moves to field 2",
       {"9999", kEnter, "5", kEnter},
       {{2, 26, "Operator entered a LORAN TD.      "},
        {3, 26, std::string(20, ' ')},
        {3, 16, "5        "},
        {5, 16, "         "}}},
      {"pages typed and left with Tab are looked up by Calc",
       {"1", kTab, kTab, "2", kTab, kTab, kEnter},
       {{2, 26, NameRow(1)}, {5, 26, NameRow(2)}, {8, 14, heading}, {8, 38, distance}}},
      {"a TD typed over a page and left with Tab is taken by Calc, which asks for its TD2",
       {"1", kEnter, "2", kEnter, kUp, kUp, kUp, kUp, kBackspace, "14105.08", kTab, kDown, kDown,
        kDown, kEnter},
       {{2, 16, "14105.08 "}, {8, 14, "   "}},
       askTd2,
       7},
      {"a TD typed over a page and left with a click is taken too",
       {"1", kEnter, "2", kEnter, kUp, kUp, kUp, kUp, kBackspace, "14105.08",
        Event::Mouse(Key::kMouseDown, kTop + 5, kLeftCol + 17),
        Event::Mouse(Key::kMouseUp, kTop + 5, kLeftCol + 17), kTab, kTab, kEnter},
       {{2, 16, "14105.08 "}, {8, 14, "   "}},
       askTd2},
      {"an empty field 2 after a page leaves the page's TDs",
       {"1", kEnter, kUp, kEnter, "2", kEnter, kEnter},
       {{8, 14, heading}, {8, 38, distance}}},
      {"a TD2 that is no number is refused",
       {"14105.08", kEnter, "4452a", kEnter},
       {{3, 16, "4452a    "}},
       askTd2,
       7},
      {"Again then Calc with the fields empty asks for the page",
       {"1", kEnter, "2", kEnter, kEnter, kEnter, kTab, kTab, kTab, kTab, kEnter},
       {{2, 16, "         "}, {8, 14, "   "}},
       "<---<<< This Page Number invalid.",
       6},
      {"identical fixes compute nothing and send the focus to field 1",
       {"1", kEnter, "1", kEnter, kEnter, kEnter, kBackspace, "2", kEnter},
       {{2, 26, NameRow(2)}, {8, 14, "   "}},
       "identical. Nothing to Compute.",
       11},
      {"Calc before any fix asks for the current position's page",
       {kTab, kTab, kTab, kTab, kEnter, kEnter},
       {{8, 14, "   "}},
       "<---<<< This Page Number invalid.",
       6},
      {"page 0 in field 1 is refused and the focus stays",
       {"0", kEnter, kEnter, kBackspace, "1", kEnter},
       {{2, 26, NameRow(1)}},
       "<---<<< This Page Number invalid.",
       6},
      {"a text in field 1 counts as page 0",
       {"abc", kEnter, kEnter},
       {{2, 26, prompt1}},
       "<---<<< This Page Number invalid."},
      {"a page past the book in field 3 is refused and the focus stays",
       {"1", kEnter, "3", kEnter, kEnter, kBackspace, "2", kEnter},
       {{5, 26, NameRow(2)}},
       "<---<<< This Page Number invalid.",
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = Run(c.script);
    for (const Expect& e : c.shown)
      EXPECT_EQ(s->term.At(e.row, e.col, static_cast<int>(e.text.size())), e.text)
          << "at " << e.row << "," << e.col << "\n"
          << s->term.Dump();
    if (!c.alert.empty()) {
      EXPECT_TRUE(s->term.EverShown(c.alert, c.alertRow)) << c.alert;
    }
  }
}

// A second run after Again with the pages typed and left with Tab: the result is that of the
// pages shown, never the first run's.
TEST_F(CalculatorTest, AgainWithPagesLeftByTabComputesTheNewFixes) {
  const auto [backHeading, backDistance] = Expected(PageFix(2), PageFix(1));
  const auto [heading, distance] = Expected(PageFix(1), PageFix(2));
  ASSERT_NE(heading, backHeading);
  const auto s =
      Run({"2", kEnter, "1", kEnter, kEnter, kEnter, "1", kTab, kTab, "2", kTab, kTab, kEnter});
  EXPECT_TRUE(s->term.EverShown("Heading: " + backHeading + " degrees.", kTop + 8));
  EXPECT_EQ(s->term.At(8, 5, 54),
            "Heading: " + heading + " degrees.  Distance: " + distance + " nautical miles.")
      << s->term.Dump();
  EXPECT_EQ(s->term.At(2, 26, 35), NameRow(1));
  EXPECT_EQ(s->term.At(5, 26, 35), NameRow(2));
}

// The solver finds no position for a fix: the alert names it, the last result is taken away and
// the focus goes to the fix's first field.
TEST_F(CalculatorTest, AFixOutsideTheCoverageIsNamedAndItsFieldTakesTheFocus) {
  const auto [heading, distance] = Expected(PageFix(1), PageFix(2));
  struct Case {
    const char* what;
    std::vector<Step> script;  // after a first calculation from page 1 to page 2
    const char* alert;
    int row;  // where the page typed after the alert shows
  } cases[] = {
      // From Again: Tab to Quit and to field 1.
      {"current position",
       {kTab, kTab, kBackspace, "9999", kEnter, "0", kEnter, kDown, kDown, kEnter},
       "The current position with TD1 9999.00 and TD2 0.00",
       2},
      // A TD below 1 has no digit before the point.
      {"current position, TD2 below 1",
       {kTab, kTab, kBackspace, "9999", kEnter, ".5", kEnter, kDown, kDown, kEnter},
       "The current position with TD1 9999.00 and TD2 .50",
       2},
      // From Again: Up to field 4 and to field 3.
      {"destination",
       {kUp, kUp, kBackspace, "20000", kEnter, "30000", kEnter, kEnter},
       "The destination with TD1 20000.00 and TD2 30000.00",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Step> script = {"1", kEnter, "2", kEnter, kEnter};
    script.insert(script.end(), c.script.begin(), c.script.end());
    // Dismiss the alert; the focus is in the fix's first field, which is emptied for page 2.
    script.insert(script.end(), {kEnter, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace,
                                 "2", kEnter});
    const auto s = Run(script);
    EXPECT_TRUE(s->term.EverShown(heading + " degrees.  Distance: " + distance, kTop + 8));
    EXPECT_TRUE(s->term.EverShown(c.alert, 10));
    EXPECT_TRUE(s->term.EverShown("lies outside the coverage of triplet 7980WY.", 11));
    EXPECT_EQ(s->term.At(8, 5, 54), "Heading:     degrees.  Distance:       nautical miles.");
    EXPECT_EQ(s->term.At(13, 2, 59), " Time:" + std::string(53, ' '));
    EXPECT_EQ(s->term.At(c.row, 26, 35), NameRow(2));
  }
}

// Typed TD pairs from 14069.74, 44520.19 whose distances fall on the edges of whole minutes.
TEST_F(CalculatorTest, HeadingInThreeDigitsAndTheChartOfTimes) {
  const Fix from{14069.74, 44520.19};
  struct Case {
    Fix to;
    double distance;  // what HeadingDistance gives for these TDs
    const char* heading;
    const char* distanceText;
    std::array<const char*, 6> times;
  } cases[] = {
      {{14113.92, 44520.19},
       12.50,
       "030",
       " 12.5",
       {"  2:30", "  1:15", "  0:50", "  0:38", "  0:30", "  0:25"}},
      {{14104.97, 44520.19},
       9.95,
       "030",
       "  9.9",
       {"  1:59", "  1:00", "  0:40", "  0:30", "  0:24", "  0:20"}},
      {{14105.08, 44520.24},
       9.98,
       "030",
       "  9.9",
       {"  2:00", "  1:00", "  0:40", "  0:30", "  0:24", "  0:20"}},
      // Just east of north: the correction takes the heading below 0, shown as 359.
      {{14108.54, 44602.57},
       14.96,
       "359",
       " 14.9",
       {"  3:00", "  1:30", "  1:00", "  0:45", "  0:36", "  0:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    ASSERT_EQ(Distance(from, c.to), c.distance);
    const auto s =
        Run({FormatFixed(from.td1, 5, 2), kEnter, FormatFixed(from.td2, 5, 2), kEnter,
             FormatFixed(c.to.td1, 5, 2), kEnter, FormatFixed(c.to.td2, 5, 2), kEnter, kEnter});
    EXPECT_EQ(s->term.At(8, 5, 54), std::string("Heading: ") + c.heading + " degrees.  Distance: " +
                                        c.distanceText + " nautical miles.")
        << s->term.Dump();
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s->term.At(13, 8 * k, 6), c.times[k - 1]) << k;
  }
}

// 5221.11 nautical miles: the distance and the hours keep all their digits, and the next, short
// result puts the row back as it was.
TEST_F(CalculatorTest, ALongDistanceIsShownWhole) {
  const auto s =
      Run({"14069.74", kEnter,     "44520.19", kEnter,     "12789.47", kEnter,     "43741.48",
           kEnter,     kEnter,     kUp,        kUp,        kBackspace, kBackspace, kBackspace,
           kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "14113.92", kEnter,
           kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace,
           kBackspace, "44520.19", kEnter,     kEnter});
  ASSERT_EQ(Distance({14069.74, 44520.19}, {12789.47, 43741.48}), 5221.11);
  bool whole = false;
  for (const Screen& shown : s->term.history())
    whole = whole || (shown.Text(kTop + 8, kLeftCol + 5, 57) ==
                          "Heading: 177 degrees.  Distance: 5221.1 nautical miles.  " &&
                      shown.Text(kTop + 13, kLeftCol + 2, 54) ==
                          " Time:1044:13 522:07  348:04  261:03  208:51  174:02  ");
  EXPECT_TRUE(whole);
  EXPECT_EQ(s->term.At(8, 1, 61), "    Heading: 030 degrees.  Distance:  12.5 nautical miles.   ");
  EXPECT_EQ(s->term.At(13, 1, 61),
            "  Time:  2:30    1:15    0:50    0:38    0:30    0:25" + std::string(8, ' '));
}

TEST_F(CalculatorTest, FocusMovesByTheTable) {
  const Event space = Event::Char(' ');
  enum Outcome { kQuits, kCalcs, kTypesInRow };
  struct Case {
    const char* what;
    std::vector<Step> script;
    Outcome outcome;
    int row = 0;  // kTypesInRow: the row of the field that took the "7"
  } cases[] = {
      {"Shift+Tab from field 1 to Quit", {kBackTab, kEnter}, kQuits},
      {"Down from field 1 to Calc", {kDown, kDown, kDown, kDown, kEnter}, kCalcs},
      {"Right from Calc to Again to Quit",
       {kTab, kTab, kTab, kTab, kRight, kRight, kEnter},
       kQuits},
      {"Left from Calc to Quit", {kTab, kTab, kTab, kTab, kLeft, kEnter}, kQuits},
      {"Right from Quit to Calc", {kBackTab, kRight, kEnter}, kCalcs},
      {"Shift+Tab from Quit to Again to Calc", {kBackTab, kBackTab, kBackTab, kEnter}, kCalcs},
      {"Up in field 1 stays", {kUp, "7"}, kTypesInRow, 2},
      {"Up from field 4 to field 3", {kDown, kDown, kDown, kUp, "7"}, kTypesInRow, 5},
      {"Up from a button to field 4", {kBackTab, kUp, "7"}, kTypesInRow, 6},
      {"Down from a button to field 1", {kBackTab, kDown, "7"}, kTypesInRow, 2},
      {"Shift+Tab from Calc to field 4", {kTab, kTab, kTab, kTab, kBackTab, "7"}, kTypesInRow, 6},
      {"Tab from Quit to field 1", {kBackTab, kTab, "7"}, kTypesInRow, 2},
      {"Space on a button does nothing", {kBackTab, space, kUp, "7"}, kTypesInRow, 6},
      {"Escape leaves", {kEscape}, kQuits},
      {"a click on Quit",
       {Event::Mouse(Key::kMouseDown, kTop + 15, kLeftCol + 44),
        Event::Mouse(Key::kMouseUp, kTop + 15, kLeftCol + 44)},
       kQuits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Step> script = c.script;
    if (c.outcome == kQuits) script.push_back("x");  // left unread once the dialog has ended
    if (c.outcome == kCalcs) script.push_back(kEnter);
    const auto s = Run(script);
    EXPECT_EQ(s->term.Pending(), c.outcome == kQuits ? 1u : 0u);
    // Calc with the fields still empty asks for the current position's page.
    EXPECT_EQ(s->term.EverShown("<---<<< This Page Number invalid."), c.outcome == kCalcs);
    if (c.outcome == kTypesInRow) {
      EXPECT_EQ(s->term.At(c.row, 16, 2), "7 ");
    }
  }
}

// Values are 15 on 6 in any palette; labels take the window colours, and 0 on 6 after Again.
TEST_F(CalculatorTest, ColoursOfValuesAndOfRedrawnLabels) {
  colours = kMonochromePalette;
  auto s = Run({"1", kEnter});
  EXPECT_EQ(s->term.CellAt(2, 26), (Cell{'H', 15, 6}));
  EXPECT_EQ(s->term.CellAt(2, 2), (Cell{'C', 0, 7}));
  EXPECT_EQ(s->term.CellAt(2, 16).bg, kMonochromePalette.editBack);

  s = Run({"1", kEnter, kDown, kDown, kRight, kEnter});  // Again
  EXPECT_EQ(s->term.CellAt(2, 2), (Cell{'C', 0, 6}));
  EXPECT_EQ(s->term.CellAt(2, 26), (Cell{'E', 0, 6}));
  EXPECT_EQ(s->term.CellAt(8, 5), (Cell{'H', 0, 6}));
  EXPECT_EQ(s->term.CellAt(2, 16).bg, kMonochromePalette.editBack);
}

TEST_F(CalculatorTest, IntroductionOffersExit) {
  config.expertMode = 1;
  auto s = Run({kTab, kEnter});
  EXPECT_TRUE(s->term.EverShown("HEADING AND DISTANCE CALCULATIONS", 7));
  EXPECT_FALSE(s->term.EverShown("H/D Calculations"));
  s = Run({kEscape, "1", kEnter});
  EXPECT_EQ(s->term.At(2, 26, 4), "HOME");
}

// The sample book: what the dialog shows is what the LORAN functions give for the stored TDs.
TEST_F(CalculatorTest, SampleBookPagesAgreeWithTheLoranComputation) {
  const std::filesystem::path data = std::filesystem::path(QF_SOURCE_DIR) / "data";
  for (const char* name : {"QF50BOOK.DEM", "QF50NOTE.DEM"})
    std::filesystem::copy_file(data / name, dir / name);
  config.bookSuffix = "DEM";
  const BookControlRecord control = ControlOnDisk();
  ASSERT_EQ(SetUpTriplet(geometry, control.magneticCorrection, control.TripletCode()),
            TripletStatus::kOk);
  for (auto [from, to] : {std::pair{1, 2}, std::pair{22, 24}}) {
    SCOPED_TRACE(from);
    const auto [heading, distance] = Expected(PageFix(from), PageFix(to));
    const auto s = Run({std::to_string(from), kEnter, std::to_string(to), kEnter, kEnter});
    const std::string shown = "Heading: " + heading + " degrees.  Distance: " + distance;
    EXPECT_EQ(s->term.At(8, 5, static_cast<int>(shown.size())), shown) << s->term.Dump();
  }
}

}  // namespace
}  // namespace qf
