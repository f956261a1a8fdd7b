// SelectPage, CheckPage and "Delete a Waypoint", scripted on the headless terminal.
#include "books/commands.h"
#include "dialogs/select_page.h"
#include "keys.h"
#include "state/book_fixture.h"
#include "state/desktop.h"

namespace qf {
namespace {

class SelectPageTest : public BookTest {
 public:
  void SetUp() override {
    WriteBook({Page("P1"), Page("P2"), Page("P3"), Page("P4"), Page("P5")});
    ASSERT_TRUE(b.OpenBook(Book::Access::kRead).ok());
  }
  Book b{ctx};
};

TEST_F(SelectPageTest, TypedNumberRoundsToTheNearestRecordHalvesToEven) {
  struct Case {
    const char* typed;
    int record;
  } cases[] = {{"5", 6}, {"1", 2}, {"2.6", 4}, {"2.5", 4}, {"1.5", 2}, {" 3 ", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    term.Type(c.typed);
    term.Push(Key::kEnter);
    EXPECT_EQ(SelectPage(ctx), c.record);
    EXPECT_EQ(config.resultCode, 0);
    ui.Present();
    EXPECT_EQ(term.Text(1, 76, 2), " " + std::to_string(c.record - 1));
  }
}

TEST_F(SelectPageTest, InvalidNumberBoxRetriesOrExits) {
  struct Case {
    const char* typed;
    const char* shown;  // r - 1 on row 1 after Exit
  } cases[] = {{"6", " 6"}, {"0", " 0"}, {"abc", " 0"}, {"999", " 999"}, {"-3", "-3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    term.Type(c.typed);
    term.Push({kEnter, kTab, kEnter});
    EXPECT_EQ(SelectPage(ctx), std::nullopt);
    EXPECT_EQ(config.resultCode, 4);
    ui.Present();
    EXPECT_EQ(term.Text(1, 76, 4).substr(0, std::string(c.shown).size()), c.shown);
  }
  // Re-Try gives an empty field again: the 2 typed next is not appended to the 9.
  term.Type("9");
  term.Push(Key::kEnter);
  term.Push(Key::kEnter);
  term.Type("2");
  term.Push(Key::kEnter);
  EXPECT_EQ(SelectPage(ctx), 3);
  EXPECT_EQ(config.resultCode, 0);
}

TEST_F(SelectPageTest, EscapeCancelsAndShowsNothing) {
  ui.screen().Print(1, 75, "     ", 0, 3);
  term.Type("2");
  term.Push(Key::kEscape);
  EXPECT_EQ(SelectPage(ctx), std::nullopt);
  EXPECT_EQ(config.resultCode, 4);
  ui.Present();
  EXPECT_EQ(term.Text(1, 75, 5), "     ");
}

// Columns 75 to 79 hold the page number, up to five digits, and nothing is left after it.
TEST_F(BookTest, PageNumberFieldHoldsFiveDigits) {
  struct Case {
    int column, page;
    const char* shown;  // columns 75 to 80
  } cases[] = {
      {76, 5, "  5   "},     {75, 5, " 5    "},     {76, 1000, " 1000 "}, {75, 1000, " 1000 "},
      {76, 32766, "32766 "}, {75, 12345, "12345 "}, {76, -3, " -3   "},   {76, -999, " -999 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + ": " + std::to_string(c.page));
    ShowPageNumber(ctx, 76, 99999);  // what an earlier command left
    ShowPageNumber(ctx, c.column, c.page);
    ui.Present();
    EXPECT_EQ(term.Text(1, 75, 6), c.shown);
    ClearPageNumber(ctx);
    ui.Present();
    EXPECT_EQ(term.Text(1, 75, 6), "      ");
  }
}

TEST(CheckPage, AgainstTheFirstAndLastPage) {
  BookControlRecord c;
  c.lastRecord = 6;
  EXPECT_EQ(CheckPage(c, 0), PageCheck::kBelowFirst);
  EXPECT_EQ(CheckPage(c, -1), PageCheck::kBelowFirst);
  EXPECT_EQ(CheckPage(c, 1), PageCheck::kValid);
  EXPECT_EQ(CheckPage(c, 5), PageCheck::kValid);
  EXPECT_EQ(CheckPage(c, 6), PageCheck::kAboveLast);
}

TEST_F(BookTest, DeleteAWaypointRemovesTheChosenPage) {
  WriteBook({Page("P1", 1), Page("P2", 2), Page("P3")}, 2);
  WriteBytes("QF50NOTE.TST", std::vector<uint8_t>(2 * kNotesRecordSize, ' '));
  term.Type("1");
  term.Push({kEnter, kEnter});  // page 1, then "Record Deleted!"
  DeleteWaypoint(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P2", "P3"}));
  EXPECT_EQ(PageOnDisk(2).notesRecord, 2);
}

TEST_F(BookTest, DeleteAskedFirstWhenExplanationsAreOn) {
  WriteBook({Page("P1"), Page("P2")});
  config.expertMode = 1;
  term.Push({kTab, kEnter});  // "Exit Delete"
  DeleteWaypoint(ctx);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P1", "P2"}));

  term.Push(Key::kEscape);  // Escape goes on, like "Continue"
  term.Type("2");
  term.Push({kEnter, kEnter});
  DeleteWaypoint(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P1"}));
}

TEST_F(BookTest, DeleteFromAnEmptyBookOnlyTellsSo) {
  WriteBook({});
  term.Push(Key::kEnter);  // the "no waypoints" box
  term.Type("1");          // would go to a page selection
  DeleteWaypoint(ctx);
  EXPECT_EQ(term.Pending(), 1u);
  EXPECT_EQ(ControlOnDisk().lastRecord, 1);
}

TEST_F(BookTest, DeleteFromABookThatIsGoneShowsTheFile) {
  term.Push(Key::kEnter);
  DeleteWaypoint(ctx);
  EXPECT_TRUE(term.Shows("C:QF50BOOK.TST"));
  EXPECT_FALSE(FileExists("QF50BOOK.TST"));
}

}  // namespace
}  // namespace qf
