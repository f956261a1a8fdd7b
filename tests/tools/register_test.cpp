// The waypoint register: its keys and exchange sort, the printed sheets and the command, and
// the browse display, on fixture books and the headless terminal.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "keys.h"
#include "loran/formats.h"
#include "platform/printer.h"
#include "state/book_fixture.h"
#include "tools/commands.h"
#include "tools/register.h"

namespace qf {
namespace {

std::vector<int> RecordsOf(const std::vector<RegisterEntry>& entries) {
  std::vector<int> r;
  for (const RegisterEntry& e : entries) r.push_back(e.record);
  return r;
}

RegisterEntry Named(const std::string& name, int record, double td1 = 0) {
  WaypointRecord p;
  p.name = FitText(name, 20);
  p.td1 = td1;
  return EntryOf(p, record);
}

TEST(RegisterKeys, Td1KeyRoundsHalvesToEvenAndReadsDamageAsZero) {
  struct Case {
    double td1;
    int32_t key;
  } cases[] = {
      {0.125, 12},
      {0.375, 38},
      {-0.125, -12},
      {14161.59, 1416159},
      {21474836.25, 2147483625},
      {-21474836.25, -2147483625},
      {21474836.5, 0},
      {1e300, 0},
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.td1);
    EXPECT_EQ(Td1Key(c.td1), c.key);
  }
}

TEST(RegisterKeys, NameKeyIsTheFirstFiveBytesAsStored) {
  EXPECT_EQ(Named("abcdefgh", 2).name, (std::array<uint8_t, 5>{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(Named("AB", 2).name, (std::array<uint8_t, 5>{'A', 'B', ' ', ' ', ' '}));
}

TEST(ExchangeSort, EqualKeysComeOutInTheProceduresOrder) {
  struct Case {
    const char* what;
    std::vector<RegisterEntry> entries;
    SortChoice by;
    std::vector<int> records;
  } cases[] = {
      // Three rounds of exchanges over four equal keys leave 3, 5, 4, 2.
      {"equal names",
       {Named("REEF A", 2), Named("REEF B", 3), Named("REEF C", 4), Named("REEF D", 5)},
       SortChoice::kByName,
       {3, 5, 4, 2}},
      {"lower case after upper case, bytes above 127 last",
       {Named("abc", 2),
        Named("\x8e"
              "BC",
              3),
        Named("XYZ", 4), Named("ABC", 5)},
       SortChoice::kByName,
       {5, 4, 2, 3}},
      {"a space sorts before letters",
       {Named("REEFS", 2), Named("REEF", 3)},
       SortChoice::kByName,
       {3, 2}},
      {"TD1 as signed numbers, equal keys by the procedure",
       {Named("A", 2, 14000.001), Named("B", 3, -5), Named("C", 4, 14000.004), Named("D", 5, 0.5)},
       SortChoice::kByTd1,
       {3, 5, 2, 4}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExchangeSort(c.entries, c.by);
    EXPECT_EQ(RecordsOf(c.entries), c.records);
  }
}

TEST(ExchangeSort, KeysMoveWithTheirRecordAndProgressCountsEveryPosition) {
  std::vector<RegisterEntry> entries = {Named("C", 2, 3), Named("A", 3, 1), Named("B", 4, 2)};
  std::vector<int> shown;
  ExchangeSort(entries, SortChoice::kByName, [&](int i) { shown.push_back(i); });
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(RecordsOf(entries), (std::vector<int>{3, 4, 2}));
  EXPECT_EQ(entries[0].td1, 100);
  EXPECT_EQ(entries[0].name[0], 'A');
}

// A five-digit page, notes record or a long memory number is shown whole, with blanks on both
// sides.
TEST(RegisterLines, PageNumbersKeepAllTheirDigits) {
  WaypointRecord p;
  p.name = FitText("REEF 12", 20);
  p.notesRecord = 12345;
  p.loranMemory = 321;
  const std::string line = RegisterLine(p, 2);
  EXPECT_EQ(line.substr(68, 7), " 12345 ");
  EXPECT_EQ(line.substr(84, 5), " 321 ");
  struct Case {
    int record;
    const char* browse;     // columns 1 to 8
    const char* register_;  // columns 20 to 28
  } cases[] = {{17, "   16  R", "     16  "}, {15167, "15166  R", "  15166  "}};
  for (const Case& c : cases) {
    EXPECT_EQ(BrowseLine(p, c.record).substr(0, 8), c.browse) << c.record;
    EXPECT_EQ(RegisterLine(p, c.record).substr(19, 9), c.register_) << c.record;
  }
}

TEST(BrowseLine, MemoryNumberOverTheEndOfTheName) {
  WaypointRecord p;
  p.name = FitText("BOCA GRANDE PASS NE", 20);
  p.td1 = 14126.48;
  p.td2 = 44082.58;
  p.flags = "T  Z ";
  p.structureType = 5;
  p.comments = FitText("Tarpon in May and June, crowded", 30);
  struct Case {
    int16_t memory;
    const char* name;  // line columns 8 to 27
  } cases[] = {
      {0, "BOCA GRANDE PASS NE "},   {7, "BOCA GRANDE PAS(7)E "},  {12, "BOCA GRANDE PAS(12) "},
      {123, "BOCA GRANDE PAS(123 "}, {-3, "BOCA GRANDE PASS NE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    p.loranMemory = c.memory;
    std::string line = BrowseLine(p, 17);
    ASSERT_EQ(line.size(), 78u);
    EXPECT_EQ(line.substr(7, 20), c.name);
    EXPECT_EQ(line, std::string(" ") + "  16  " + c.name + "  14126.48 44082.58 T  Z   5  " +
                        "Tarpon in May and Ju" + " ");
  }
}

// The printer stream of the register: a book of pages on drive C:, printed to LPT1.PRN there.
class RegisterTest : public BookTest {
 public:
  RegisterTest() {
    config.vesselName = FitText("SEA FOX", 25);
    config.vesselRegistration = FitText("FL1234AB", 10);
    config.captain = FitText("J. SMITH", 25);
    config.vhfCallLetters = FitText("WXY123", 10);
  }

  static WaypointRecord Full(std::string name, double td1, double td2, double lat, double lon,
                             int16_t notes, int16_t type, int16_t memory, std::string flags,
                             std::string comments) {
    WaypointRecord p = Page(FitText(name, 20), notes);
    p.td1 = td1, p.td2 = td2, p.latitudeDdmm = lat, p.longitudeDdmm = lon;
    p.latitude = 1;  // the position itself is not listed
    p.structureType = type, p.loranMemory = memory;
    p.flags = FitText(flags, 5);
    p.comments = FitText(comments, 30);
    return p;
  }
  // Pages named P0001, P0002 ...
  void WriteNumbered(int pages) {
    std::vector<WaypointRecord> list;
    for (int i = 1; i <= pages; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%04d", i);
      list.push_back(Page(FitText(name, 20)));
    }
    WriteBook(list);
  }

  std::string Printed() const {
    std::vector<uint8_t> b = ReadBytes("LPT1.PRN");
    return {b.begin(), b.end()};
  }

  // Escape-free path to the printer: Printer, paper OK, then the sort choice keys.
  void ToPrinter(std::initializer_list<Event> sortKeys = {kEnter}) {
    term.Push({kTab, kEnter, kEnter});
    term.Push(sortKeys);
  }
  void ToScreen() { term.Push(Key::kEnter); }
};

// A sheet's lines: the data lines (132 columns) and the empty ones between header and footer.
struct Sheet {
  int data = 0, empty = 0;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};
std::vector<Sheet> Sheets(const std::string& stream) {
  std::vector<Sheet> sheets;
  std::stringstream in(stream);
  for (std::string sheet; std::getline(in, sheet, '\x8c');) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < sheet.size();) {
      size_t end = sheet.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "a sheet ends inside a line";
        break;
      }
      lines.push_back(sheet.substr(at, end - at));
      at = end + 2;
    }
    Sheet s;
    if (lines.size() < 16) {
      ADD_FAILURE() << "a sheet of " << lines.size() << " lines";
      continue;
    }
    EXPECT_EQ(lines[0].substr(0, 27), "\x0fWAYPOINT REGISTER - Book: ");
    EXPECT_EQ(lines[lines.size() - 10], " ");
    for (size_t i = 6; i + 10 < lines.size(); ++i) {
      if (lines[i].empty())
        ++s.empty;
      else if (lines[i].size() == 132 && s.empty == 0)
        ++s.data;
      else
        ADD_FAILURE() << "line " << i << " of a sheet: '" << lines[i] << "'";
    }
    sheets.push_back(s);
  }
  return sheets;
}

// The page numbers of the data lines, in printed order.
std::vector<int> PrintedPages(const std::string& stream) {
  std::vector<int> pages;
  std::stringstream in(stream);
  for (std::string line; std::getline(in, line);)
    if (line.size() == 133 && line[0] != '=' && line[0] != '*') {
      pages.push_back(std::stoi(line.substr(22, 4)));
    }
  return pages;
}

// The hand-written sheet kept beside this test, as printer bytes.
std::string ExpectedSheet(const std::string& file) {
  std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/tools/" + file);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) continue;
    if (line.ends_with("$")) line.replace(line.size() - 1, 1, "\r\n");
    for (auto [token, byte] : {std::pair{"<0F>", '\x0f'}, {"<14>", '\x14'}, {"<8C>", '\x8c'}})
      for (size_t at; (at = line.find(token)) != std::string::npos;) line.replace(at, 4, 1, byte);
    out += line;
  }
  return out;
}

TEST_F(RegisterTest, OneSheetByNameByteForByte) {
  WriteBook(
      {
          Full("WRECK OF THE ANNIE", 14161.59, 44748.36, 2745.20, 8301.75, 2, 9, 12, "AG  X",
               "Steel hull, 80 ft"),
          Full("abc ledge", 14018.5, 44547.61, 2650.00, -8310.40, 0, 2, 0, "",
               "Ledge with a 3 ft drop, sand bottom"),
          Full("ANNA MARIA REEF", 14180.71, 44597.14, 2729.40, 8245.10, 0, 7, 9, "A",
               "Bridge rubble, 25 ft"),
      },
      2);  // the first page's notes are record 2
  ToPrinter();
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  const std::string expected = ExpectedSheet("register_sheet.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Printed(), expected);
}

TEST_F(RegisterTest, SheetsHoldFortySixLinesAndTheLastIsPadded) {
  struct Case {
    int pages;
    std::vector<Sheet> sheets;
  } cases[] = {
      {1, {{1, 46}}},           {45, {{45, 2}}},          {46, {{46, 0}}},
      {47, {{46, 0}, {1, 46}}}, {92, {{46, 0}, {46, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    std::filesystem::remove(dir / "LPT1.PRN");
    WriteNumbered(c.pages);
    ToPrinter();
    WaypointRegister(ctx);
    const std::string out = Printed();
    EXPECT_EQ(Sheets(out), c.sheets);
    EXPECT_EQ(out.back(), '\x8c');
    EXPECT_EQ(PrintedPages(out).size(), size_t(c.pages));
  }
}

TEST_F(RegisterTest, SortChoiceInputs) {
  // Page order 1 2 3; by name 3 1 2; by TD1 2 3 1.
  WriteBook({Full("MIDDLE", 300, 0, 0, 0, 0, 0, 0, "", ""),
             Full("ZULU", 100, 0, 0, 0, 0, 0, 0, "", ""),
             Full("ALPHA", 200, 0, 0, 0, 0, 0, 0, "", "")});
  const std::vector<int> byName{3, 1, 2}, byTd1{2, 3, 1}, byPage{1, 2, 3};
  struct Case {
    const char* what;
    std::vector<Event> keys;
    std::vector<int> pages;
  } cases[] = {
      {"Enter", {kEnter}, byName},
      {"Down", {kDown, kEnter}, byTd1},
      {"Tab stops at 3", {kTab, kTab, kTab, kEnter}, byPage},
      {"Up stops at 1", {kEnd, kUp, kBackTab, kBackTab, kDown, kEnter}, byTd1},
      {"PgDn then Home", {kPageDown, kHome, kEnter}, byName},
      {"PgUp", {kEnd, kPageUp, kEnter}, byName},
      // Screen row 11 is the third line of the mouse area; OK is at row 13, columns 37 to 42.
      {"click a line, then OK",
       {Event::Mouse(Key::kMouseDown, 11, 30), Event::Mouse(Key::kMouseDown, 13, 39),
        Event::Mouse(Key::kMouseUp, 13, 39)},
       byPage},
      {"letters do nothing", {Event::Char('2'), Event::Char('x'), kEnter}, byName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "LPT1.PRN");
    ToPrinter({});
    for (const Event& e : c.keys) term.Push(e);
    WaypointRegister(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_EQ(PrintedPages(Printed()), c.pages);
  }
}

TEST_F(RegisterTest, SortWindowHighlightsTheChoiceAndEscapeEndsTheRegister) {
  WriteNumbered(3);
  ToPrinter({kDown, kEscape});
  ui.screen().Print(5, 5, "desktop", 15, 1);
  ui.Present();
  const Screen before = ui.screen();
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_FALSE(FileExists("LPT1.PRN"));
  EXPECT_TRUE(ui.screen() == before);
  // The screen as it waited for the Escape.
  EXPECT_EQ(term.Text(7, 23, 34), "     SORT SEQUENCE SELECTION      ");
  EXPECT_EQ(term.Text(10, 25, 29), "2. Sort by Time Delay #1.    ");
  EXPECT_EQ(term.shown().At(10, 25).fg, colours.highlight);
  EXPECT_EQ(term.shown().At(9, 25).fg, colours.textFore);
  EXPECT_EQ(term.Text(13, 37, 6), "< OK >");
}

TEST_F(RegisterTest, QuestionsBeforeTheListCanEndIt) {
  WriteNumbered(2);
  struct Case {
    const char* what;
    int16_t expert;
    std::vector<Event> keys;
  } cases[] = {
      {"Exit in the introduction", 1, {kTab, kEnter}},
      {"Escape in the output question", 2, {kEscape}},
      {"Exit in the output question", 2, {kTab, kTab, kEnter}},
      {"Cancel at the paper check", 2, {kTab, kEnter, kEscape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config.expertMode = c.expert;
    for (const Event& e : c.keys) term.Push(e);
    WaypointRegister(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_FALSE(FileExists("LPT1.PRN"));
    EXPECT_FALSE(term.Shows("SORT SEQUENCE"));
  }
  // Escape in the introduction goes on like Continue.
  config.expertMode = 1;
  term.Push(Key::kEscape);
  ToPrinter();
  WaypointRegister(ctx);
  EXPECT_EQ(PrintedPages(Printed()), (std::vector<int>{1, 2}));
}

TEST_F(RegisterTest, EmptyBookOnlyTellsSo) {
  WriteBook({});
  term.Push(Key::kEnter);
  term.Push(Key::kEnter);  // would answer the output question
  WaypointRegister(ctx);
  EXPECT_EQ(term.Pending(), 1u);
  EXPECT_TRUE(term.Shows("This book is empty. Nothing to print!", 10));
  EXPECT_FALSE(FileExists("LPT1.PRN"));
}

TEST_F(RegisterTest, ProgressBoxAsThePrintoutRuns) {
  WriteNumbered(3);
  ToPrinter();
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  // The last screen shown is the one the printout ran under: the restored screen is not shown
  // until the next wait.
  const std::string side = "\xba", blank59(59, ' ');
  const std::vector<std::pair<int, std::string>> rows = {
      {8, "\xc9" + std::string(59, '\xcd') + "\xbb"},
      {9, side + std::string(21, ' ') + "WAYPOINT REGISTER" + std::string(21, ' ') + side},
      {10, side + blank59 + side},
      {11, side + std::string(17, ' ') + "PROCESSING RECORD # 3" + std::string(21, ' ') + side},
      {12, side + std::string(17, ' ') + "SORTING RECORD--- # 3" + std::string(21, ' ') + side},
      {13, side + std::string(17, ' ') + "PRINTING WAYPOINT REGISTER...." + std::string(12, ' ') +
               side},
      {14, side + blank59 + side},
      {15, side + std::string(14, ' ') + "PRESS ANY KEY TO CANCEL PRINTING" + std::string(13, ' ') +
               side},
      {16, "\xc8" + std::string(59, '\xcd') + "\xbc"},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(term.Text(row, 10, 61), text) << row;
  for (auto [row, col] : {std::pair{8, 10}, {11, 28}, {16, 70}}) {
    EXPECT_EQ(term.shown().At(row, col).fg, colours.reportFore);
    EXPECT_EQ(term.shown().At(row, col).bg, colours.reportBack);
  }
}

TEST_F(RegisterTest, AKeyEndsThePrintoutAfterTheCurrentLine) {
  WriteNumbered(60);
  ToPrinter();
  term.Type("x");  // waiting when the first line is about to be built
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  const std::string out = Printed();
  EXPECT_EQ(Sheets(out), (std::vector<Sheet>{{1, 46}}));
  EXPECT_EQ(PrintedPages(out), (std::vector<int>{1}));
}

TEST_F(RegisterTest, StopAskedBeforeEachLine) {
  WriteNumbered(60);
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Book::Access::kRead).ok());
  struct Case {
    int stopAt;  // the line before which stop says true
    std::vector<Sheet> sheets;
  } cases[] = {
      {3, {{3, 44}}}, {46, {{46, 0}}}, {47, {{46, 0}, {1, 46}}}, {99, {{46, 0}, {14, 33}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAt);
    std::string out;
    PrintChannel channel([&](std::string_view s) { return out.append(s), true; });
    int asked = 0;
    EXPECT_TRUE(PrintRegister(channel, config, b, {}, [&] { return ++asked == c.stopAt; }).ok());
    EXPECT_EQ(Sheets(out), c.sheets);
  }
}

TEST_F(RegisterTest, DamagedTd1SortsAsZeroAndIsListed) {
  WaypointRecord bad = Full("BAD", std::nan(""), 0, 0, 0, 0, 0, 0, "", "");
  WaypointRecord huge = Full("HUGE", 1e30, 0, 0, 0, 0, 0, 0, "", "");
  WriteBook(
      {Full("A", 5, 0, 0, 0, 0, 0, 0, "", ""), bad, Full("B", -5, 0, 0, 0, 0, 0, 0, "", ""), huge});
  ToPrinter({kDown, kEnter});
  WaypointRegister(ctx);
  // Keys 500, 0, -500, 0: the two zeros between, in the procedure's order.
  EXPECT_EQ(PrintedPages(Printed()), (std::vector<int>{3, 4, 2, 1}));
}

TEST_F(RegisterTest, AboveTheSortLimitPagesInPageOrderWithoutTheChoice) {
  WriteNumbered(1250);
  // No sort window: Printer and paper OK lead straight to the printout.
  term.Push({kTab, kEnter, kEnter});
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  std::vector<int> pages = PrintedPages(Printed());
  ASSERT_EQ(pages.size(), 1250u);
  for (int i = 0; i < 1250; ++i) ASSERT_EQ(pages[size_t(i)], i + 1);
  EXPECT_EQ(Sheets(Printed()).size(), 28u);  // 27 full sheets and 8 lines
}

TEST_F(RegisterTest, PrinterThatCannotBeOpenedOrWrittenIsNamed) {
  WriteNumbered(3);
  ui.screen().Print(5, 5, "desktop", 15, 1);
  ui.Present();
  const Screen before = ui.screen();
  struct Case {
    const char* what;
    std::string target;
    const char* shown;
  } cases[] = {
      {"a missing directory", (dir / "nowhere" / "LPT1.PRN").string(), "opened"},
      {"a full device", "/dev/full", "written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dos printing(dir, [&](std::string_view name) -> std::optional<std::string> {
      if (name == "QUILLFIN_LPT1") return c.target;
      return std::nullopt;
    });
    Context printCtx{config, colours, book, triplet, ui, printing};
    ToPrinter();
    term.Push(Key::kEnter);  // the alert, read once it is shown
    WaypointRegister(printCtx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_TRUE(term.Shows("The printer LPT1:")) << term.Dump();
    EXPECT_TRUE(term.Shows(c.shown)) << term.Dump();
    ui.Present();
    EXPECT_TRUE(ui.screen() == before);
  }
}

// The browse display over a book of numbered pages.
class BrowseTest : public RegisterTest {
 public:
  void Open(int pages) {
    WriteNumbered(pages);
    ASSERT_TRUE(b.OpenBook(Book::Access::kRead).ok());
  }
  // Runs the browse over `keys` and leaves with Escape; returns the selected position.
  int Browse(std::vector<Event> keys, std::span<const int16_t> records = {}) {
    for (const Event& e : keys) term.Push(e);
    term.Push(Key::kEscape);
    RegisterBrowse(ctx, b, records);
    EXPECT_TRUE(term.ScriptDone());
    return config.currentPage;
  }
  Book b{ctx};
};

TEST_F(BrowseTest, MovesOverFortyPages) {
  Open(40);
  const Event up = kUp, down = kDown, pgUp = kPageUp, pgDn = kPageDown, home = kHome, end = kEnd;
  struct Case {
    const char* what;
    std::vector<Event> keys;
    int sel;
  } cases[] = {
      {"PgDn from 1", {pgDn}, 16},
      {"PgDn from 25", {end, pgUp, pgDn}, 40},
      {"PgDn from 24", {end, pgUp, up, pgDn}, 39},
      {"PgDn from 30", {end, up, up, up, up, up, up, up, up, up, up, pgDn}, 40},
      {"PgUp from 16", {pgDn, pgUp}, 1},
      {"PgUp from 17", {pgDn, down, pgUp}, 2},
      {"End, Home", {end, home}, 1},
      {"Tab and Shift-Tab", {kTab, kTab, kBackTab}, 2},
      {"Enter, letters and F-keys do nothing", {down, kEnter, Event::Char('q'), Event::F(7)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Browse(c.keys), c.sel);
    EXPECT_EQ(config.resultCode, 0);
  }
}

TEST_F(BrowseTest, ButtonsDoWhatTheirKeysDo) {
  Open(40);
  // Row 22 of the screen holds the buttons of the command window's first row.
  auto click = [](int col) {
    return std::vector<Event>{Event::Mouse(Key::kMouseDown, 22, col),
                              Event::Mouse(Key::kMouseUp, 22, col)};
  };
  auto join = [](std::initializer_list<std::vector<Event>> parts) {
    std::vector<Event> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const int up1 = 13, up15 = 24, first = 36, dn1 = 49, dn15 = 60, lastCol = 72;
  EXPECT_EQ(Browse(join({click(dn15), click(dn1)})), 17);
  EXPECT_EQ(Browse(join({click(lastCol), click(up15), click(up1)})), 24);
  EXPECT_EQ(Browse(join({click(lastCol), click(first)})), 1);
  // Esc at the third row of the window leaves.
  term.Push({kDown, Event::Mouse(Key::kMouseDown, 24, 39), Event::Mouse(Key::kMouseUp, 24, 39)});
  RegisterBrowse(ctx, b, {});
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(config.currentPage, 2);
}

TEST_F(BrowseTest, BeepsAtBothEndsAndTheListStays) {
  Open(20);
  EXPECT_EQ(Browse({kUp, kBackTab}), 1);
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_EQ(term.Text(5, 3, 4), "   1");
  EXPECT_EQ(Browse({kEnd, kDown, kTab}), 20);
  EXPECT_EQ(term.beeps(), 4);
}

TEST_F(BrowseTest, ShortBooksShowEveryPageAndNothingBelow) {
  for (int pages : {1, 15}) {
    SCOPED_TRACE(pages);
    std::filesystem::remove(dir / BookFile());
    Open(pages);
    for (Key k : {Key::kPageDown, Key::kEnd}) {
      // The screen is looked at as the browse waited for the Escape.
      term.Push(k);
      term.Push(Key::kEscape);
      RegisterBrowse(ctx, b, {});
      EXPECT_EQ(config.currentPage, pages);
      for (int row = 1; row <= 15; ++row) {
        std::string line = term.Text(4 + row, 2, 78);
        if (row <= pages)
          EXPECT_EQ(line.substr(1, 4), FormatInteger(static_cast<int16_t>(row), 4, 0));
        else
          EXPECT_EQ(line, std::string(78, ' '));
      }
      const Cell bar = term.shown().At(4 + pages, 2);
      EXPECT_EQ(bar.fg, colours.browseBarFore);
      EXPECT_EQ(bar.bg, colours.browseBarBack);
    }
    b.Close();
  }
}

TEST_F(BrowseTest, PanelHeadingsAndCommandWindow) {
  Open(3);
  config.gri = "7980";
  ui.screen().Clear(7, 0);
  ui.Present();
  const Screen before = ui.screen();
  term.Push(Key::kDown);
  term.Push(Key::kEscape);  // the screen is looked at as the browse waited for it
  std::vector<int16_t> records = {4, 2, 3};
  RegisterBrowse(ctx, b, records);
  const std::vector<std::string> rows = {
      "\xc9" + std::string(78, '\xcd') + "\xbb",
      "\xba QUILLFIN Ver 5.0" + std::string(46, ' ') + "C:QF50BOOK.TST \xba",
      "\xba" + std::string(26, ' ') + " WAYPOINT REGISTER DISPLAY " + std::string(25, ' ') + "\xba",
      "\xba PAGE      NAME       (MEM)    7980W    7980Y  FLAG TYPE         COMMENTS     \xba",
      "\xba    3  P0003" + std::string(15, ' ') + "      0.00     0.00" + std::string(8, ' ') +
          "0" + std::string(23, ' ') + "\xba",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(term.Row(int(i) + 1), rows[i]) << i;
  EXPECT_EQ(term.Text(6, 3, 4), "   1");
  EXPECT_EQ(term.shown().At(6, 2).bg, colours.browseBarBack);
  EXPECT_EQ(term.shown().At(5, 2).bg, colours.browseBack);
  EXPECT_EQ(term.shown().At(3, 28).bg, colours.reportBack);
  EXPECT_EQ(term.Row(20), "\xc8" + std::string(78, '\xcd') + "\xbc");
  EXPECT_TRUE(term.Shows("Browse Commands", 21));
  EXPECT_EQ(term.Text(22, 2, 76),
            " Mouse:  < UP 1 >   < UP 15 >   < First >    < Dn 1 >   < Dn 15 >   < Last >");
  EXPECT_EQ(term.Text(23, 2, 73),
            " Keybd:      \x18        PgUp        Home          \x19         PgDn        End");
  EXPECT_EQ(term.Text(24, 37, 7), "< Esc >");
  EXPECT_EQ(config.currentPage, 2);
  EXPECT_TRUE(ui.screen() == before);
}

TEST_F(BrowseTest, AboveTheSortLimitPositionOneIsPageOne) {
  WriteNumbered(1250);
  term.Push({kEnter, kDown, kEscape});
  WaypointRegister(ctx);
  EXPECT_EQ(term.Text(5, 3, 10), "   1  P000");
  EXPECT_EQ(term.Text(6, 3, 10), "   2  P000");
  EXPECT_EQ(term.shown().At(6, 2).bg, colours.browseBarBack);
  EXPECT_EQ(term.shown().At(5, 2).bg, colours.browseBack);
}

TEST_F(BrowseTest, NoPagesGivesResultEight) {
  WriteBook({});
  ASSERT_TRUE(b.OpenBook(Book::Access::kRead).ok());
  config.currentPage = 5;
  RegisterBrowse(ctx, b, {});
  EXPECT_EQ(config.resultCode, 8);
  EXPECT_EQ(config.currentPage, 0);
}

TEST_F(RegisterTest, ScreenListGoesInTheChosenOrderAndTheScreenComesBack) {
  WriteBook({Full("MIDDLE", 300, 0, 0, 0, 0, 0, 0, "", ""),
             Full("ZULU", 100, 0, 0, 0, 0, 0, 0, "", ""),
             Full("ALPHA", 200, 0, 0, 0, 0, 0, 0, "", "")});
  ui.screen().Print(5, 5, "desktop", 15, 1);
  ui.Present();
  const Screen before = ui.screen();
  ToScreen();
  term.Push({kDown, kEnter});  // by TD1
  term.Push(Key::kEscape);
  WaypointRegister(ctx);
  EXPECT_TRUE(term.ScriptDone());
  ui.Present();
  EXPECT_TRUE(ui.screen() == before);
  EXPECT_FALSE(FileExists("LPT1.PRN"));

  ToScreen();
  term.Push(Key::kEnter);   // by name
  term.Push(Key::kEscape);  // the screen is looked at as the browse waited for it
  WaypointRegister(ctx);
  EXPECT_EQ(term.Text(5, 3, 11), "   3  ALPHA");
  EXPECT_EQ(term.Text(6, 3, 12), "   1  MIDDLE");
  EXPECT_EQ(term.Text(7, 3, 10), "   2  ZULU");
}

}  // namespace
}  // namespace qf
