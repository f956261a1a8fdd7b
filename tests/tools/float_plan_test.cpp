// The float plan: the form, its checks of the origin and the stops, the sheet, Print all with a
// vicinity sheet per stop.
#include <algorithm>

#include "keys.h"
#include "tools/commands.h"
#include "tools/tools_fixture.h"

namespace qf {
namespace {

using testing::ToolsTest;

class FloatPlanTest : public ToolsTest {
 protected:
  FloatPlanTest() {
    config.vesselName = "SEA DOG";
    config.captain = "J. DOE";
    config.vhfCallLetters = "WXY1234";
    config.vesselRegistration = "FL1234AB";
    config.telephoneMin = "813-555-0100";
  }
  // Types the five fields, each confirmed with Enter: the focus ends on Print all.
  void Fill(const std::string& origin, const std::string& stops,
            const std::string& passengers = "A,B,C,D") {
    for (const std::string& text :
         {std::string("12-24-26"), origin, stops, passengers, std::string("Back by dark")}) {
      term.Type(text);
      term.Push(Key::kEnter);
    }
  }
  void PrintPlan() { term.Push({kTab, kEnter, kEnter}); }
  void PrintAll() { term.Push({kEnter, kEnter}); }

  // The page numbers of the leg blocks printed, in order.
  std::vector<int> LegPages() const {
    std::vector<int> pages;
    for (const std::string& l : PrintedLines())
      if (l.size() == 77 && l.compare(23, 5, "Page:") == 0)
        pages.push_back(std::stoi(l.substr(28, 4)));
    return pages;
  }
  // The first lines of the printed sheets: "PLAN", or the centre name of a vicinity sheet.
  std::vector<std::string> Sheets() const {
    std::vector<std::string> sheets;
    const std::vector<std::string> lines = PrintedLines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("FLOAT PLAN") != std::string::npos) sheets.push_back("PLAN");
      if (lines[i].starts_with("  LAT       LON")) sheets.push_back(TrimText(lines[i].substr(15)));
    }
    return sheets;
  }
};

TEST_F(FloatPlanTest, PrintPlanOfTheSmallBookAsLaidOut) {
  WriteSmallBook();
  Fill("1", "2,4");
  PrintPlan();
  FloatPlan(ctx);
  EXPECT_EQ(Printed(), Expected("float_plan.expected"));
  EXPECT_TRUE(term.EverShown("Float plan has been printed.", 22));
  EXPECT_TRUE(term.EverShown("HOME DOCK", 8));  // the origin's name beside field 2
}

TEST_F(FloatPlanTest, StopsAreReadAsPagesOrRefused) {
  std::vector<WaypointRecord> pages;
  for (int k = 1; k <= 8; ++k) pages.push_back(NorthOf("P" + std::to_string(k), 3 * k));
  WriteBook(pages);
  struct Case {
    const char* stops;
    std::vector<int> legs;  // empty: refused with `message`
    const char* message;
  } cases[] = {
      {"3,7", {3, 7, 1}, nullptr},
      {"3,3", {3, 3, 1}, nullptr},
      {"4, 5", {4, 5, 1}, nullptr},
      {"2.5,3.5", {2, 4, 1}, nullptr},  // halves to even
      {"4,x", {}, "Page number x invalid."},
      {"", {}, "Page number  invalid."},
      {"4,9", {}, "Page number 9 invalid."},
      {"0,4,9,x", {}, "Page numbers 0, 9 and x"},
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", {}, "At most 19 stops can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stops);
    std::filesystem::remove(Path("lpt1.txt"));
    Fill("1", c.stops);
    PrintPlan();  // a refusal comes before the paper question: its Enter is the alert's Continue
    term.Push(Key::kEscape);
    const int paperChecks = term.TimesShown("Adjust paper to top of form");
    FloatPlan(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_EQ(LegPages(), c.legs);
    EXPECT_EQ(term.TimesShown("Adjust paper to top of form") > paperChecks, c.message == nullptr);
    if (c.message) {
      EXPECT_TRUE(term.EverShown(c.message)) << term.Dump();
      EXPECT_EQ(Printed(), "");
      // The focus went to the stops: its prompt is in the box.
      EXPECT_TRUE(term.EverShown("Enter the page numbers of the waypoints", 22));
    }
  }
  // A stop given twice is a leg of no length.
  std::filesystem::remove(Path("lpt1.txt"));
  Fill("1", "3,3");
  PrintPlan();
  term.Push(Key::kEscape);
  FloatPlan(ctx);
  const std::vector<std::string> lines = PrintedLines();
  const auto second = std::find_if(
      lines.begin(), lines.end(),
      [n = 0](const std::string& l) mutable { return l.starts_with("| P3 ") && ++n == 2; });
  ASSERT_NE(second, lines.end());
  EXPECT_EQ(second->substr(41, 5), "  0.0");
}

TEST_F(FloatPlanTest, AnOriginThatNamesNoPageIsRefusedWhenConfirmedAndWhenPrinting) {
  WriteSmallBook();
  term.Push(Key::kEnter);
  term.Type("9");
  term.Push({kEnter, kEnter});  // checked, Continue
  // Around field 2 without confirming it: Shift+Tab to field 1, to Exit, to Print plan.
  term.Push({kBackTab, kBackTab, kBackTab, kEnter, kEnter, kEscape});
  FloatPlan(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(term.TimesShown("<---<<< Page Number invalid."), 2);
  EXPECT_EQ(Printed(), "");
}

TEST_F(FloatPlanTest, PrintAllPrintsTwoPlansThenASheetPerStopAndTheOrigin) {
  WriteSmallBook();
  Fill("1", "2,4");
  PrintAll();
  FloatPlan(ctx);
  EXPECT_EQ(Sheets(),
            (std::vector<std::string>{"PLAN", "PLAN", "NORTH REEF", "WEST HOLE", "HOME DOCK"}));
  const std::vector<std::string> lines = PrintedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "<140>"), 5);
  EXPECT_EQ(lines.back(), "<140>");
  EXPECT_EQ(Printed().find('\x1b'), std::string::npos);  // no printer reset inside a plan
}

TEST_F(FloatPlanTest, EscapeDuringPrintAllSkipsOnlyTheSheetBeingRead) {
  WriteSmallBook();
  Fill("1", "2,4");
  PrintAll();
  // Each sheet's scan looks at the keyboard as it begins: the first finds a key that is not
  // Escape, the second finds Escape.
  term.Push(Event::Char('a'));
  term.Push(Key::kEscape);
  FloatPlan(ctx);
  EXPECT_EQ(Sheets(), (std::vector<std::string>{"PLAN", "PLAN", "NORTH REEF", "HOME DOCK"}));
  EXPECT_TRUE(term.EverShown("Float plan has been printed."));
}

TEST_F(FloatPlanTest, EveryPassengerIsPrintedThreeToALine) {
  WriteSmallBook();
  Fill("1", "2", "Ann,Bob,Cy,Di,Ed,Flo,Gus,Hal,Ida,Jo,Kim");
  PrintPlan();
  FloatPlan(ctx);
  const std::vector<std::string> lines = PrintedLines();
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.starts_with("PASSENGERS: "); });
  ASSERT_LT(at + 4, lines.end());
  auto name = [](const std::string& l, int col) { return TrimText(l.substr(size_t(col) - 1, 20)); };
  EXPECT_EQ(name(at[0], 15) + name(at[0], 35) + name(at[0], 55), "AnnBobCy");
  EXPECT_EQ(name(at[2], 15) + name(at[2], 35) + name(at[2], 55), "GusHalIda");
  EXPECT_EQ(at[3], std::string(14, ' ') + "Jo" + std::string(18, ' ') + "Kim");
  EXPECT_EQ(at[4], "");
}

TEST_F(FloatPlanTest, TheFormStaysForAnotherCopyAndAfterCancelInThePaperCheck) {
  WriteSmallBook();
  Fill("1", "2,4");
  term.Push({kTab, kEnter, kEscape});     // Cancel
  term.Push({kEnter, kEnter});            // Print plan again: it has the focus
  term.Push({kBackTab, kEnter, kEnter});  // from Exit
  term.Push(Key::kEscape);
  FloatPlan(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(Sheets(), (std::vector<std::string>{"PLAN", "PLAN"}));
  EXPECT_EQ(Printed(), Expected("float_plan.expected") + Expected("float_plan.expected"));
}

TEST_F(FloatPlanTest, AScratchFileOrPrinterThatFailsIsNamedAndNothingShowsAsPrinted) {
  WriteSmallBook();
  // A directory holds the scratch file's name: the float plan cannot start.
  std::filesystem::create_directory(Path("QF50RELA.DAT"));
  term.Push(Key::kEnter);
  FloatPlan(ctx);
  EXPECT_TRUE(term.EverShown("C:QF50RELA.DAT"));
  EXPECT_FALSE(term.EverShown("Date of trip:"));
  std::filesystem::remove(Path("QF50RELA.DAT"));

  for (const char* target : {"/nonexistent-dir/lpt1.txt", "|cat >/dev/null; exit 3"}) {
    SCOPED_TRACE(target);
    env["QUILLFIN_LPT1"] = target;
    Fill("1", "2");
    PrintPlan();
    term.Push({kEnter, kEscape});  // the alert, then leave
    FloatPlan(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_TRUE(term.EverShown("The printer LPT1:"));
    EXPECT_FALSE(term.EverShown("Float plan has been printed."));
  }
}

TEST_F(FloatPlanTest, PromptBoxFollowsTheFocusAndTheScreenUnderItComesBack) {
  WriteSmallBook();
  ui.screen().Print(22, 5, "under the box", 7, 0);
  const Screen before = ui.screen();
  // Field 2, the buttons by Shift+Tab from field 1, and Tab from Exit back to field 1, which
  // leaves the buttons' text in the box.
  term.Push({kTab, kUp, kBackTab, kTab});
  FloatPlan(ctx);
  const std::vector<Screen>& h = term.history();
  ASSERT_GE(h.size(), 4u);
  EXPECT_EQ(h[0].Text(22, 8, 30), "Enter the date of the trip in ");
  EXPECT_EQ(h[1].Text(22, 8, 30), "Enter the page number of the p");
  EXPECT_EQ(h[2].Text(22, 8, 30), "Enter the date of the trip in ");
  EXPECT_EQ(h[3].Text(22, 8, 30), "Select <Print All> to print 2 ");
  EXPECT_EQ(h.back().Text(22, 8, 30), "Select <Print All> to print 2 ");
  EXPECT_EQ(h.back().At(21, 5).ch, 201);
  EXPECT_EQ(h.back().At(24, 75).ch, 188);
  for (int r = 1; r <= kScreenRows; ++r) EXPECT_EQ(ui.screen().RowText(r), before.RowText(r));
}

}  // namespace
}  // namespace qf
