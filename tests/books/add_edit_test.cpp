// "Add a Waypoint" and "Edit a Waypoint", scripted on the headless terminal.
#include "books/commands.h"
#include "keys.h"
#include "loran/formats.h"
#include "state/book_fixture.h"

namespace qf {
namespace {

class AddTest : public BookTest {
 public:
  void SetUp() override { WriteBook({}); }

  // Types the eleven fields of the add dialog, each confirmed with Enter, and presses ADD RECORD.
  void TypeAddFields(std::vector<std::string> fields) {
    fields.resize(11);
    for (const std::string& f : fields) {
      term.Type(f);
      term.Push(kEnter);
    }
    term.Push(kEnter);
  }
};

TEST_F(AddTest, ThreeLatLonPagesInOneRunAskTheModeOnce) {
  term.Push({kTab, kEnter});  // LAT/LON
  TypeAddFields({"2746.80", "8247.40", "JOHNS PASS", "5", "1", "home", "a", "h", "", "", "z"});
  term.Push(kEnter);  // enter another: OK
  TypeAddFields({"2736.10", "8250.90", "EGMONT", "", "2"});
  term.Push(kEnter);
  TypeAddFields({"0", "8250.90", "NO POSITION"});
  term.Push({kTab, kEnter});  // No More
  AddWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());

  ASSERT_EQ(PageNames(), (std::vector<std::string>{"JOHNS PASS", "EGMONT", "NO POSITION"}));
  const WaypointRecord p = PageOnDisk(2);
  EXPECT_EQ(p.latitudeDdmm, 2746.80);
  EXPECT_EQ(p.longitudeDdmm, 8247.40);
  double lat, lon, td1, td2;
  ToPackedDms(2746.80, 8247.40, lat, lon);
  PositionToTd(triplet, lat, lon, td1, td2);
  EXPECT_EQ(p.latitude, lat);
  EXPECT_EQ(p.longitude, lon);
  EXPECT_EQ(p.td1, td1);
  EXPECT_EQ(p.td2, td2);
  EXPECT_EQ(p.flags, "AH  Z");
  EXPECT_EQ(p.structureType, 5);
  EXPECT_EQ(p.triplet, "7980WY");
  EXPECT_EQ(Trim(p.comments), "home");
  EXPECT_EQ(PageOnDisk(3).structureType, 0);  // an empty field stores 0
  EXPECT_EQ(PageOnDisk(3).loranMemory, 2);
  EXPECT_EQ(PageOnDisk(4).latitude, 0);  // latitude 0: no position in either form, no TDs
  EXPECT_EQ(PageOnDisk(4).longitude, 0);
  EXPECT_EQ(PageOnDisk(4).td1, 0);
  EXPECT_EQ(PageOnDisk(4).td2, 0);
}

TEST_F(AddTest, LoranEntryStoresTheSolvedPositionInBothForms) {
  double lat, lon, td1, td2;
  ToPackedDms(2652.00, 8310.40, lat, lon);
  Book probe(ctx);
  ASSERT_TRUE(probe.OpenBook(Book::Access::kRead).ok());
  PositionToTd(triplet, lat, lon, td1, td2);
  probe.Close();
  const std::string t1 = FormatFixed(td1, 5, 2), t2 = FormatFixed(td2, 5, 2);

  term.Push(kEnter);  // LORAN
  TypeAddFields({t1, t2, "GROUPER HOLE"});
  term.Push(kEnter);
  term.Push(kEscape);  // Escape in the next dialog leaves
  AddWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());

  ASSERT_EQ(ControlOnDisk().lastRecord, 2);
  const WaypointRecord p = PageOnDisk(2);
  EXPECT_EQ(p.td1, NumberValue(t1));
  double solvedLat, solvedLon, ddmmLat, ddmmLon;
  ASSERT_TRUE(TdToPosition(triplet, p.td1, p.td2, solvedLat, solvedLon));
  ToDegreesMinutes(solvedLat, solvedLon, ddmmLat, ddmmLon);
  EXPECT_EQ(p.latitude, solvedLat);
  EXPECT_EQ(p.longitude, solvedLon);
  EXPECT_EQ(p.latitudeDdmm, ddmmLat);
  EXPECT_EQ(p.longitudeDdmm, ddmmLon);
  EXPECT_NEAR(p.latitudeDdmm, 2652.00, 0.02);
  EXPECT_NEAR(p.longitudeDdmm, 8310.40, 0.02);
}

TEST_F(AddTest, RetryAfterABadTimeDelayStoresAtTheNextRecord) {
  double lat, lon, td1, td2;
  Book probe(ctx);
  ASSERT_TRUE(probe.OpenBook(Book::Access::kRead).ok());
  ToPackedDms(2700.00, 8300.00, lat, lon);
  PositionToTd(triplet, lat, lon, td1, td2);
  probe.Close();

  term.Push(kEnter);  // LORAN
  TypeAddFields({"1", FormatFixed(td2, 5, 2), "GOOD", "3"});
  term.Push(kEnter);  // Retry: the dialog comes back with every field as typed
  term.Push(Key::kBackspace);
  term.Type(FormatFixed(td1, 5, 2));
  term.Push(kEnter);
  for (int field = 2; field <= 11; ++field) term.Push(kEnter);
  term.Push(kEnter);          // ADD RECORD
  term.Push({kTab, kEnter});  // No More
  AddWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_TRUE(term.EverShown("TD1 1.00 is not within ")) << term.Dump();
  EXPECT_TRUE(term.EverShown("7980WY."));
  EXPECT_EQ(PageNames(), std::vector<std::string>{"GOOD"});
  EXPECT_EQ(PageOnDisk(2).structureType, 3);
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 256u);
  EXPECT_EQ(term.Text(1, 75, 2), " 1");
}

// A number field holding no number is named, keeps the focus and its text for mending; a comma
// before the decimals is a decimal point.
TEST_F(AddTest, ATextThatIsNoNumberIsRefusedAndTheDialogStays) {
  term.Push({kTab, kEnter});  // LAT/LON
  TypeAddFields({"2746,80", "8247.4x", "COMMA"});
  term.Push(kEnter);  // the alert
  term.Push(Key::kBackspace);
  term.Push(kEnter);  // ADD RECORD from the longitude: Enter through to it
  for (int field = 3; field <= 11; ++field) term.Push(kEnter);
  term.Push(kEnter);
  term.Push({kTab, kEnter});  // No More
  AddWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_TRUE(term.EverShown("Longitude \"8247.4x\" is not a number.")) << term.Dump();
  ASSERT_EQ(PageNames(), std::vector<std::string>{"COMMA"});
  EXPECT_EQ(PageOnDisk(2).latitudeDdmm, 2746.80);
  EXPECT_EQ(PageOnDisk(2).longitudeDdmm, 8247.4);
}

TEST_F(AddTest, LeavingWritesNothing) {
  struct Case {
    const char* what;
    std::vector<Event> script;
  } cases[] = {
      {"Escape on the LORAN or LAT/LON box", {kEscape}},
      // LORAN; Shift-Tab from field 1 to ADD RECORD; Right to Exit; press it.
      {"Exit in the dialog", {kEnter, kBackTab, kRight, kEnter}},
      {"Exit at BAD TIME DELAY", {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.script.empty()) {
      term.Push(kEnter);
      TypeAddFields({"1", "2"});
      term.Push({kTab, kEnter});
    } else {
      for (const Event& e : c.script) term.Push(e);
    }
    const std::vector<uint8_t> before = ReadBytes("QF50BOOK.TST");
    AddWaypoints(ctx);
    EXPECT_TRUE(term.ScriptDone());
    EXPECT_EQ(ReadBytes("QF50BOOK.TST"), before);
  }
}

TEST_F(AddTest, ExplanationComesBeforeTheModeQuestionAndBeforeEveryPage) {
  config.expertMode = 1;
  term.Push({kEnter, kTab, kEnter});  // explanation, LAT/LON
  TypeAddFields({"2700", "8300", "ONE"});
  term.Push({kEnter, kEnter});  // another; explanation
  TypeAddFields({"2710", "8310", "TWO"});
  term.Push({kTab, kEnter});
  AddWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"ONE", "TWO"}));
}

TEST_F(AddTest, AFullBookRefusesBeforeTheDialog) {
  BookControlRecord c = Control();
  c.lastRecord = kMaxRecord;
  WriteBook(c, {});
  HoldAllRecords();
  const std::vector<uint8_t> before = ReadBytes("QF50BOOK.TST");
  term.Push(kEnter);
  AddWaypoints(ctx);
  EXPECT_TRUE(term.Shows("is full"));
  EXPECT_EQ(ReadBytes("QF50BOOK.TST"), before);
}

class EditTest : public BookTest {
 public:
  // From field 5: Shift-Tab reaches Search, Prev, Next, SAVE in turn.
  void Press(int backTabs) {
    for (int i = 0; i < backTabs; ++i) term.Push(kBackTab);
    term.Push(kEnter);
  }
  void Save() { Press(4); }
  void Next() { Press(3); }
  void Prev() { Press(2); }
  void Search() { Press(1); }
  // From field 5 to the notes field.
  void ToNotes() { term.Push({kDown, kDown, kDown, kDown}); }
  void ClearField(int length) {
    term.Push(Key::kEnd);
    for (int i = 0; i < length; ++i) term.Push(Key::kBackspace);
  }
};

TEST_F(EditTest, NextAndPrevStopAtTheEnds) {
  WriteBook({Page("P1"), Page("P2"), Page("P3")});
  term.Type("3");
  term.Push(kEnter);
  Next();  // still page 3
  ClearField(20);
  term.Type("LAST");
  Save();
  Search();
  term.Type("1");
  term.Push(kEnter);
  Prev();  // still page 1
  ClearField(20);
  term.Type("FIRST");
  Save();
  Next();  // page 2: changes without SAVE are dropped
  ClearField(20);
  term.Type("LOST");
  Next();
  term.Push(kEscape);
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"FIRST", "P2", "LAST"}));
  EXPECT_EQ(config.currentPage, 4);
}

TEST_F(EditTest, RowOneShowsOnlyThePageOnDisplay) {
  // The page selection prints the typed page from column 76, the edit screen from 75: the
  // selection's last digit must not be left over after the edit screen's number.
  WriteBook({Page("P1"), Page("P2"), Page("P3")});
  term.Type("3");
  term.Push(kEnter);
  term.Push(kEscape);
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(ui.screen().Text(1, 75, 5), " 3   ");
}

TEST_F(EditTest, ASinglePageOpensWithoutAskingAndSearchStaysOnIt) {
  WriteBook({Page("ONLY")});
  Search();
  term.Push(Key::kEnd);
  term.Type("x");  // field 5 again, not a page number dialog
  Save();
  term.Push(kEscape);
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(PageNames(), std::vector<std::string>{"ONLYx"});
  EXPECT_EQ(term.Text(1, 75, 2), " 1");
}

TEST_F(EditTest, NotesAreAllocatedOnceAndOnlyForText) {
  WriteBook({Page("A"), Page("B"), Page("C")}, 0);
  // Page 2: notes typed and saved twice.
  term.Type("2");
  term.Push(kEnter);
  ToNotes();
  term.Type("good bite at dawn");
  term.Push({kDown, kRight, kEnter});  // notes -> Exit -> SAVE
  Save();
  // Page 3: notes of blanks only.
  Search();
  term.Type("3");
  term.Push(kEnter);
  ToNotes();
  term.Type("    ");
  term.Push({kDown, kRight, kEnter});
  // Page 1: 256 characters, 254 kept; lower-case flag stored in upper case.
  Search();
  term.Type("1");
  term.Push(kEnter);
  term.Push({kDown, kDown, kDown});  // 5 -> 6 -> 8 -> 9 (Flag1)
  term.Type("g");
  term.Push(kDown);
  term.Type(std::string(250, 'n') + "abcdef");
  term.Push({kDown, kRight, kEnter});
  term.Push(kEscape);
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());

  EXPECT_EQ(ControlOnDisk().notesUsed, 2);
  EXPECT_EQ(PageOnDisk(3).notesRecord, 1);
  EXPECT_EQ(NotesOnDisk(1).ownerRecord, 3);
  EXPECT_EQ(Trim(NotesOnDisk(1).notesText), "good bite at dawn");
  EXPECT_EQ(PageOnDisk(4).notesRecord, 0);
  EXPECT_EQ(PageOnDisk(2).notesRecord, 2);
  EXPECT_EQ(PageOnDisk(2).flags, "G    ");
  EXPECT_EQ(NotesOnDisk(2).ownerRecord, 2);
  EXPECT_EQ(NotesOnDisk(2).notesText, std::string(250, 'n') + "abcd");
  // Each SAVE says so on the menu bar row, where the page number stands too.
  EXPECT_TRUE(term.EverShown("Page 2 saved", 1));
  EXPECT_TRUE(term.EverShown("Page 1 saved", 1));
}

TEST_F(EditTest, ScreenShowsThePageAndForeignNumbersWhole) {
  WaypointRecord p = Page("KINGFISH");
  p.td1 = 14257.1;
  p.latitudeDdmm = 2745.5;
  p.structureType = 9;
  // Numbers a converted book can hold, longer than their one- and two-character fields.
  WaypointRecord q = Page("FOREIGN");
  q.structureType = 23;
  q.loranMemory = -15;
  WriteBook({p, q});

  // A SAVE of the name alone keeps both numbers as stored.
  term.Type("2");
  term.Push(kEnter);
  term.Type("X");
  Save();
  term.Push(kEscape);
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(Trim(PageOnDisk(3).name), "FOREIGNX");
  EXPECT_EQ(PageOnDisk(3).structureType, 23);
  EXPECT_EQ(PageOnDisk(3).loranMemory, -15);

  term.Type("1");
  term.Push(kEnter);
  Next();  // the last screen presented is the second page, waiting for input
  EditWaypoints(ctx);
  // Window interior starts at row 5, column 7: dialog row r, column c is screen 4 + r, 6 + c.
  EXPECT_EQ(term.Text(5, 26, 5), "7980W");
  EXPECT_EQ(term.Text(5, 54, 5), "7980Y");
  EXPECT_EQ(term.Text(11, 25, 2), "23");  // field 6
  EXPECT_EQ(term.Text(11, 28, 2), "23");  // in place of a type name
  EXPECT_EQ(term.Text(11, 64, 3), "-15");
  EXPECT_TRUE(term.Shows("FOREIGNX"));
}

TEST_F(EditTest, FirstPageScreenTexts) {
  WaypointRecord p = Page("KINGFISH");
  p.td1 = 14257.1;
  p.latitudeDdmm = 2745.5;
  p.structureType = 9;
  WriteBook({p});
  EditWaypoints(ctx);  // ends at once: the screen is the one shown while waiting
  EXPECT_EQ(term.Text(6, 14, 19), "Loran TD1: 14257.10");
  EXPECT_EQ(term.Text(7, 14, 19), " Latitude:  2745.50");
  EXPECT_EQ(term.Text(11, 28, 5), "WRECK");
  EXPECT_EQ(term.Text(1, 75, 2), " 1");
}

TEST_F(EditTest, AReadOnlyBookIsShownAndItsSaveRefused) {
  WriteBook({Page("A"), Page("B")});
  if (!MakeUnwritable(BookFile())) GTEST_SKIP() << "no file can be made unwritable here";
  const std::vector<uint8_t> before = ReadBytes(BookFile());
  term.Push(kEnter);  // the read-only notice
  term.Type("2");
  term.Push(kEnter);
  term.Push(Key::kEnd);
  term.Type("x");
  ToNotes();
  term.Type("notes");
  term.Push({kDown, kRight, kEnter});  // notes -> Exit -> SAVE
  term.Push(kEnter);                   // the refusal
  term.Push(kEscape);                  // leaves page 2, shown again
  term.Type("z");                      // left unread
  EditWaypoints(ctx);
  EXPECT_EQ(term.Pending(), 1u);
  EXPECT_EQ(config.currentPage, 3);
  EXPECT_EQ(ReadBytes(BookFile()), before);
  EXPECT_FALSE(FileExists("QF50NOTE.TST"));

  term = RecordingTerminal();
  EditWaypoints(ctx);  // ends at the first box
  EXPECT_TRUE(term.Shows("C:QF50BOOK.TST cannot be written:")) << term.Dump();
  EXPECT_TRUE(term.Shows("changes cannot be saved"));
}

// A page whose notes record is below 1 or past notesUsed: typed notes would be dropped, or the
// record handed out again over that page's notes. The book is shown, and each SAVE refused.
TEST_F(EditTest, ADamagedBookIsShownAndItsSaveRefused) {
  for (int16_t bad : {-3, 6}) {
    SCOPED_TRACE(bad);
    WriteBook({Page("P1"), Page("P2", bad)}, 5);
    NotesRecord owned{3, FitText("OWNED BY P2", 254)};
    std::vector<uint8_t> notes(5 * kNotesRecordSize, ' ');
    auto bytes = EncodeNotes(owned);
    notes.insert(notes.end(), bytes.begin(), bytes.end());
    WriteBytes("QF50NOTE.TST", notes);
    const std::vector<uint8_t> book = ReadBytes(BookFile());
    term = RecordingTerminal();
    term.Push(kEnter);  // the damage
    term.Type("1");
    term.Push(kEnter);
    ToNotes();
    term.Type("typed");
    term.Push({kDown, kRight, kEnter});  // notes -> Exit -> SAVE
    term.Push({kEnter, kEscape});        // the refusal; leave
    EditWaypoints(ctx);
    EXPECT_TRUE(term.ScriptDone());
    const std::string damage =
        "page 2 points to notes record " + std::to_string(bad) + " of the 5 in use.";
    EXPECT_TRUE(term.EverShown("changes cannot be saved"));
    EXPECT_GE(term.TimesShown(damage), 2) << "told on opening and on SAVE";
    EXPECT_EQ(ReadBytes(BookFile()), book);
    EXPECT_EQ(ReadBytes("QF50NOTE.TST"), notes);
  }
}

TEST_F(EditTest, EmptyBookBoxWays) {
  WriteBook({});
  term.Push(kEscape);  // like Exit
  term.Type("1");      // would go to a page selection
  EditWaypoints(ctx);
  EXPECT_EQ(term.Pending(), 1u);

  term = RecordingTerminal();
  term.Push(kEnter);   // Add Data
  term.Push(kEscape);  // leaves the add function at its first question
  EditWaypoints(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(config.resultCode, 4);  // the add function ran: EntryMode not yet chosen
  EXPECT_EQ(ControlOnDisk().lastRecord, 1);
}

TEST_F(EditTest, EmptyBookBoxSelectsAnotherBookAndEditsIt) {
  WriteBook({});
  config.bookSuffix = "B01";
  WriteBook({Page("OTHER BOOK")});
  config.bookSuffix = "TST";
  term.Push({kTab, kEnter});  // Select New File
  term.Push(kEnter);          // QF50BOOK.B01, listed first
  EditWaypoints(ctx);         // its only page is shown at once
  EXPECT_EQ(config.bookSuffix, "B01");
  EXPECT_TRUE(term.Shows("OTHER BOOK")) << term.Dump();
}

}  // namespace
}  // namespace qf
