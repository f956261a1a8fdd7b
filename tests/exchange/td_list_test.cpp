// Reading TD lists: the columns, the shorthand repair and the refusals.
#include "exchange/td_list.h"

#include <gtest/gtest.h>

#include "exchange/td_repair.h"
#include "loran/coverage.h"
#include "state/new_page.h"

namespace qf {
namespace {

TripletGeometry Triplet(std::string_view code) {
  TripletGeometry g;
  EXPECT_EQ(SetUpTriplet(g, 0, code), TripletStatus::kOk);
  return g;
}

ConfigRecord Book(std::string gri, std::string s1, std::string s2) {
  ConfigRecord c;
  c.gri = std::move(gri);
  c.secondary1 = std::move(s1);
  c.secondary2 = std::move(s2);
  return c;
}

TEST(Coverage, RangesLieWithinWhatTheSolverAcceptsAndHoldTheTdsOfTheArea) {
  for (std::string_view code : {"9960WX", "7980WY", "4990XY"}) {
    const TripletGeometry g = Triplet(code);
    const TripletCoverage c = CoverageOf(g);
    for (int k = 0; k < 2; ++k) {
      const TripletPair& p = g.pair[k];
      EXPECT_GE(c.td[k].low, p.codingDelay) << code;
      EXPECT_LE(c.td[k].high, p.codingDelay + 2 * p.baselineTime) << code;
      EXPECT_GT(c.td[k].high - c.td[k].low, 1000) << code;
    }
  }
  // Off Rhode Island on 9960: both TDs of the place are in range.
  const TripletGeometry g = Triplet("9960WX");
  const TripletCoverage c = CoverageOf(g);
  double td1, td2;
  PositionToTd(g, 41.3040, 71.0000, td1, td2);
  EXPECT_TRUE(c.td[0].Contains(td1) && c.td[1].Contains(td2));
  // 4990's secondaries lie so far off that part of what the solver accepts is out of reach.
  const TripletGeometry far = Triplet("4990XY");
  EXPECT_GT(CoverageOf(far).td[0].low, far.pair[0].codingDelay + 1000);
  EXPECT_EQ(CoverageOf(TripletGeometry{}).td[0].high, 0);
}

TEST(RepairTd, ShorthandBlanksAndCommas) {
  const TripletCoverage wx = CoverageOf(Triplet("9960WX"));
  const TripletCoverage wy = CoverageOf(Triplet("7980WY"));
  struct Case {
    TdRange range;
    const char* typed;
    const char* text;  // nullptr: refused
    bool repaired;
    const char* reason;
  };
  const Case cases[] = {
      {wx.td[0], "14345.6", "14345.6", false, ""},
      {wx.td[0], " 14345.6 ", "14345.6", false, ""},
      {wx.td[0], "4345.6", "14345.6", true, ""},  // one leading digit dropped
      {wx.td[0], "14 345,6", "14345.6", true, ""},
      {wx.td[0], "14,345.6", "14345.6", true, ""},
      {wx.td[0], "14.345,6", "14345.6", true, ""},
      {wx.td[0],
       "4\xC2\xA0"
       "345",
       "14345", true, ""},  // a no-break space
      {wx.td[1], "5602.16", "25602.16", true, ""},
      {wx.td[1], "5 602,16", "25602.16", true, ""},
      {wx.td[1], "0602.16", nullptr, false, "lies outside"},  // 10602.16, 20602.16: neither
      {wx.td[1], "602.16", nullptr, false,
       "\"602.16\" could be 25602.16, 26602.16, 27602.16 or 28602.16"},
      {wx.td[0], "345.6", nullptr, false, "\"345.6\" could be any of 6 values from 11345.6 on"},
      {wx.td[0], "17000", nullptr, false, "\"17000\" lies outside 11000.0 to 16594.4"},
      {wy.td[0], "4244.97", "14244.97", true, ""},
      {wy.td[1], "4816.14", "44816.14", true, ""},
      {wy.td[1], "44816,14", "44816.14", true, ""},
      {wy.td[1], "816.14", nullptr, false, "could be 43816.14, 44816.14, 45816.14 or 46816.14"},
      {wy.td[1], "50000", nullptr, false, "lies outside 43000.0 to 47403.8"},
      {{27000, 29189}, "500", nullptr, false, "\"500\" could be 27500 or 28500"},
      {wx.td[0], "1,2,3", nullptr, false, "is not a number"},
      {wx.td[0], "-14345.6", nullptr, false, "is not a number"},
      {wx.td[0], "14345.6.1", nullptr, false, "is not a number"},
      {wx.td[0], "", nullptr, false, "is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TdRepair r = RepairTd(c.typed, c.range);
    if (c.text == nullptr) {
      EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
      continue;
    }
    EXPECT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.repaired, c.repaired);
  }
}

class TdListTest : public ::testing::Test {
 protected:
  ConfigRecord config = Book("7980", "W", "Y");
  TripletGeometry g = Triplet("7980WY");
  TdList Read(std::string_view text) { return ReadTdList(text, config, g); }
};

TEST_F(TdListTest, AHeaderWithSemicolonsQuotesAndShorthand) {
  TdList l = Read(
      "Name;W;Y;Comment\r\n"
      "\"Johns; Pass\";14244,97;4816.14;home\r\n"
      "\r\n"
      ";;;\r\n"
      "Egmont;4 244,97;44816.14;\r\n"
      "A name of twenty-five ch;14244.97;44816.14;\r\n");
  ASSERT_TRUE(l.error.empty()) << l.error;
  ASSERT_EQ(l.rows.size(), 3u);
  EXPECT_EQ(l.notes.back(),
            "A page keeps the first 20 characters of a name and 30 of a comment: longer ones are "
            "cut (line 6).");
  EXPECT_EQ(DecodePage(EncodePage(l.rows[2].page)).name, "A name of twenty-fiv");
  EXPECT_TRUE(l.refused.empty());
  const TdListRow& r = l.rows[0];
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.page.name, "Johns; Pass");
  EXPECT_EQ(r.page.comments, "home");
  EXPECT_EQ(r.td[0].typed, "14244,97");
  EXPECT_EQ(r.td[0].text, "14244.97");
  EXPECT_TRUE(r.td[0].repaired && r.td[1].repaired);
  EXPECT_EQ(l.rows[1].line, 5);
  EXPECT_EQ(l.rows[1].td[0].text, "14244.97");
  // The page is the one Add makes of the same typed TDs.
  WaypointRecord add = NewPage(config);
  add.td1 = 14244.97;
  add.td2 = 44816.14;
  add.name = "Egmont";
  ASSERT_TRUE(SolveTypedTds(g, add));
  EXPECT_EQ(EncodePage(l.rows[1].page), EncodePage(add));
  EXPECT_EQ(l.rows[1].page.triplet, "7980WY");
}

TEST_F(TdListTest, SecondariesNamedTheOtherWayRoundAreTakenInTheBooksOrderWithANote) {
  TdList l = Read("name,Y,W\nA,44816.14,14244.97\n");
  ASSERT_TRUE(l.error.empty()) << l.error;
  ASSERT_EQ(l.rows.size(), 1u);
  EXPECT_EQ(l.rows[0].page.td1, 14244.97);
  EXPECT_EQ(l.rows[0].page.td2, 44816.14);
  ASSERT_EQ(l.notes.size(), 2u);
  EXPECT_NE(l.notes[1].find("secondaries Y, W: they are taken in the book's order, column 3 (W) "
                            "as TD1 and column 2 (Y) as TD2"),
            std::string::npos)
      << l.notes[1];
  // The same in a file with blanks between the values.
  TdList blanks = Read("Name Y W\nBig Reef 44816.14 14244.97\n");
  ASSERT_EQ(blanks.rows.size(), 1u);
  EXPECT_EQ(blanks.rows[0].page.name, "Big Reef");
  EXPECT_EQ(blanks.rows[0].page.td1, 14244.97);
}

TEST_F(TdListTest, FilesThatCannotBeTaken) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "no lines of TDs"},
      {"name,depth\nA,12\n", "no TD columns"},
      {"hello world\nthis is not a list\n", "first line of values does not end in two numbers"},
      {"Title only\n", "no TD columns"},
      {"name,td1\nA,14244.97\n", "only one TD column (TD2 is missing)"},
      {"name,W,X\nA,1,2\n", "secondary X, which the book's triplet 7980WY does not use"},
      {"name,9960W,9960Y\nA,1,2\n", "TDs of chain 9960; the book is on 7980"},
      {"name,TD1,W\nA,1,2\n", "names TD1 twice"},
      {"Name,Lat,Lon\nA,27.5,-82.5\n", "holds positions (latitude and longitude), not TDs"},
  };
  for (const Case& c : cases) {
    TdList l = Read(c.text);
    EXPECT_NE(l.error.find(c.error), std::string::npos) << c.text << " -> " << l.error;
    EXPECT_TRUE(l.rows.empty());
  }
}

TEST_F(TdListTest, MoreRowsThanTheBookHasRoomForAreRefusedBeforeAnything) {
  TdList l = Read("name,td1,td2\nA,14244.97,44816.14\nB,14244.97,44816.14\n");
  ASSERT_EQ(l.rows.size(), 2u);
  EXPECT_EQ(NoRoomFor(l, 2), "");
  EXPECT_EQ(NoRoomFor(l, 1),
            "The 2 rows do not fit: the book has room for 1 more pages (a book holds at most "
            "32766).");
}

TEST_F(TdListTest, WithoutAHeaderTheColumnsComeFromTheFirstRowsValues) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"Reef,14244.97,44816.14\n", "Reef"},
      {"1,Reef,14244.97,44816.14\n", "Reef"},  // a row number before the name
      {"14244.97,44816.14,Reef\n", "Reef"},
      {"17,14244.97,44816.14\n", "17"},  // all numbers: the first is the name
      {"14244.97\t44816.14\n", ""},
      {"Big Reef  14244.97 44816.14\n", "Big Reef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TdList l = Read(c.text);
    ASSERT_EQ(l.rows.size(), 1u) << l.error;
    EXPECT_EQ(l.rows[0].page.name.substr(0, std::string_view(c.name).size()), c.name);
    EXPECT_EQ(l.rows[0].page.td1, 14244.97);
    EXPECT_EQ(l.rows[0].page.td2, 44816.14);
  }
}

TEST_F(TdListTest, RefusedRowsSayTheirLineAndWhy) {
  TdList l = Read(
      "\xEF\xBB\xBF"  // the byte order mark some spreadsheets write first
      "name,W,Y\n"
      "ok,14244.97,44816.14\n"
      "short,14244.97\n"
      "amb,744.97,44816.14\n"  // half a thousand off the others: no band decides
      "both,abc,50000\n"
      "Bah\xC3\xAD"
      "a,14244.97,44816.14\n");
  ASSERT_EQ(l.rows.size(), 2u);
  EXPECT_EQ(l.rows[1].page.name,
            "Bah\xA1"
            "a");  // i acute in code page 437
  ASSERT_EQ(l.refused.size(), 3u);
  EXPECT_EQ(l.refused[0].line, 3);
  EXPECT_EQ(l.refused[0].reason, "TD2 (7980Y) is empty.");
  EXPECT_EQ(l.refused[1].line, 4);
  EXPECT_NE(l.refused[1].reason.find("TD1 (7980W) \"744.97\" could be 11744.97, 12744.97 or "
                                     "13744.97"),
            std::string::npos)
      << l.refused[1].reason;
  EXPECT_NE(l.refused[2].reason.find("TD1 (7980W) \"abc\" is not a number; TD2 (7980Y) \"50000\""),
            std::string::npos)
      << l.refused[2].reason;
}

// Shorthand the triplet's range leaves open is completed from the other values of its column,
// or from the leading digits given, which win; where neither decides, the row is refused with
// the completions named.
TEST(TdListShorthand, CompletedFromItsColumnOrTheLeadingDigits) {
  const ConfigRecord config = Book("9960", "W", "X");
  const TripletGeometry g = Triplet("9960WX");
  const TripletCoverage coverage = CoverageOf(g);
  struct Case {
    const char* what;
    const char* list;
    std::array<std::string, 2> leading;
    std::vector<std::array<const char*, 2>> taken;  // TD1 and TD2 of each row as stored
    std::vector<const char*> refused;               // a text of each refusal
  };
  const Case cases[] = {
      {"four-digit and three-digit values mixed",
       "A 4345.6 5602.16\nB 360.2 610.4\nC 402.9 598.7\n",
       {},
       {{"14345.6", "25602.16"}, {"14360.2", "25610.4"}, {"14402.9", "25598.7"}},
       {}},
      {"three-digit values alone",
       "A 345.6 602.16\nB 360.2 610.4\n",
       {},
       {},
       {"\"345.6\" could be any of 6 values from 11345.6 on",
        "\"610.4\" could be 25610.4, 26610.4, 27610.4 or 28610.4"}},
      {"two bands in one file",
       "A 13345.6 25602.16\nB 14360.2 25610.4\nC 350.0 605.0\n",
       {},
       {{"13345.6", "25602.16"}, {"14360.2", "25610.4"}},
       {"\"350.0\" could be 13350.0 or 14350.0: the other values of its column lie near each"}},
      {"a band across a thousand",
       "A 13990.5 25602.16\nB 14010.2 602.5\nC 995.0 5603.1\nD 005.0 601.0\n",
       {},
       {{"13990.5", "25602.16"},
        {"14010.2", "25602.5"},
        {"13995.0", "25603.1"},
        {"14005.0", "25601.0"}},
       {}},
      {"leading digits given",
       "A 345.6 602.16\nB 360.2 5610.4\n",
       {"14", "25"},
       {{"14345.6", "25602.16"}, {"14360.2", "25610.4"}},
       {}},
      {"leading digits win over the column",
       "A 13345.6 25602.16\nB 360.2 610.4\n",
       {"14", ""},
       {{"13345.6", "25602.16"}, {"14360.2", "25610.4"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TdListOptions options;
    options.leading = c.leading;
    const TdList l = ReadTdList(c.list, config, g, coverage, {}, options);
    ASSERT_EQ(l.rows.size(), c.taken.size());
    for (size_t i = 0; i < c.taken.size(); ++i) {
      EXPECT_EQ(l.rows[i].td[0].text, c.taken[i][0]);
      EXPECT_EQ(l.rows[i].td[1].text, c.taken[i][1]);
    }
    ASSERT_EQ(l.refused.size(), c.refused.size());
    for (size_t i = 0; i < c.refused.size(); ++i) {
      const std::string& reason = l.refused[i].reason;
      EXPECT_NE(reason.find(c.refused[i]), std::string::npos) << reason;
    }
  }
}

}  // namespace
}  // namespace qf
