#include <sys/resource.h>

#include <csignal>

#include "state/book_fixture.h"

namespace qf {
namespace {

using Access = Book::Access;
using Notes = Book::Notes;

TEST_F(BookTest, OpenCopiesTripletAndRoundedCorrectionAndSetsUpTheTriplet) {
  BookControlRecord c = Control();
  c.magneticCorrection = 0.29;  // 28.999... in binary: rounded, not cut
  WriteBook(c, {});
  config.gri = "9960";
  config.secondary1 = "X";
  config.secondary2 = "W";
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Access::kRead).ok());
  EXPECT_EQ(config.TripletCode(), "7980WY");
  EXPECT_EQ(config.correctionHundredths, 29);
  EXPECT_TRUE(triplet.valid);
  EXPECT_EQ(triplet.pair[0].letter, 'W');
  EXPECT_EQ(triplet.magneticCorrection, 0.29);
}

TEST_F(BookTest, OpenFailuresNameTheFileAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(BookTest&)> arrange;
    BookError::Kind kind;
    const char* inMessage;
  } cases[] = {
      {"missing drive", [](BookTest& t) { t.WriteBook({}), t.config.dataDrive = "Q:"; },
       BookError::kOpen, "Q:QF50BOOK.TST"},
      {"vanished file", [](BookTest&) {}, BookError::kOpen, "C:QF50BOOK.TST"},
      {"unknown triplet",
       [](BookTest& t) {
         BookControlRecord c = Control();
         c.gri = "1234";
         t.WriteBook(c, {});
       },
       BookError::kNoTriplet, "1234WY"},
      {"equal letters",
       [](BookTest& t) {
         BookControlRecord c = Control();
         c.secondary2 = "W";
         t.WriteBook(c, {});
       },
       BookError::kNoTriplet, "7980WW"},
      {"not a book",
       [](BookTest& t) {
         std::array<uint8_t, 128> bytes = EncodeControl(Control());
         bytes[0] = 'X';  // a valid triplet and page count, but not a book: never written to
         t.WriteBytes(t.BookFile(), {bytes.begin(), bytes.end()});
       },
       BookError::kNotBook, "C:QF50BOOK.TST is not a Quillfin data book"},
      {"no pages counted",
       [](BookTest& t) {
         BookControlRecord c = Control();
         c.lastRecord = 0;  // adding to it would overwrite the control record
         t.WriteBook(c, {});
       },
       BookError::kDamaged, "C:QF50BOOK.TST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "QF50BOOK.TST");
    config.dataDrive = "C:";
    config.gri = "9960";
    config.correctionHundredths = 77;
    c.arrange(*this);
    const ConfigRecord before = config;
    Book b(ctx);
    BookError e = b.OpenBook(Access::kWrite, Notes::kYes);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_NE(e.Message().find(c.inMessage), std::string::npos) << e.Message();
    if (c.kind == BookError::kNoTriplet) {
      EXPECT_NE(e.Message().find("|ERROR: 40560-NO TRIPLET."), std::string::npos);
    }
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(EncodeConfig(config), EncodeConfig(before));
    EXPECT_FALSE(FileExists("QF50NOTE.TST"));
  }
}

TEST_F(BookTest, NewBookAddDeleteAndAddAgain) {
  config.correctionHundredths = -555;
  ASSERT_TRUE(CreateBook(ctx).ok());
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 128u);
  BookControlRecord c = ControlOnDisk();
  EXPECT_EQ(c.lastRecord, 1);
  EXPECT_EQ(c.TripletCode(), "7980WY");
  EXPECT_EQ(c.created, "12-20-26");
  EXPECT_EQ(c.magneticCorrection, -5.55);

  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Access::kWrite).ok());
  b.page() = Page("FIRST");
  ASSERT_TRUE(b.AppendPage().ok());
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 256u);
  EXPECT_EQ(ControlOnDisk().lastRecord, 2);
  EXPECT_EQ(PageNames(), std::vector<std::string>{"FIRST"});

  ASSERT_TRUE(b.DeletePage(2).ok());
  EXPECT_EQ(ControlOnDisk().lastRecord, 1);
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 256u);
  EXPECT_EQ(Trim(PageOnDisk(2).name), "FIRST");  // stale, never read

  b.page() = Page("SECOND");
  ASSERT_TRUE(b.AppendPage().ok());
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 256u);
  EXPECT_EQ(PageNames(), std::vector<std::string>{"SECOND"});
}

TEST_F(BookTest, DeleteMovesLaterPagesDownWithTheirNotes) {
  struct Case {
    int pages, record;
    std::vector<std::string> left;
  } cases[] = {
      {5, 4, {"P1", "P2", "P4", "P5"}},
      {3, 2, {"P2", "P3"}},
      {3, 4, {"P1", "P2"}},
      {1, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages * 10 + c.record);
    std::vector<WaypointRecord> pages;
    for (int i = 1; i <= c.pages; ++i) pages.push_back(Page("P" + std::to_string(i), int16_t(i)));
    WriteBook(pages, static_cast<int16_t>(c.pages));
    Book b(ctx);
    ASSERT_TRUE(b.OpenBook(Access::kWrite).ok());
    ASSERT_TRUE(b.DeletePage(c.record).ok());
    EXPECT_EQ(PageNames(), c.left);
    for (int r = 2; r <= ControlOnDisk().lastRecord; ++r)
      EXPECT_EQ(PageOnDisk(r).notesRecord, std::stoi(Trim(PageOnDisk(r).name).substr(1)));
    EXPECT_EQ(ControlOnDisk().notesUsed, c.pages);
    EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 128u * (c.pages + 1));
    EXPECT_EQ(Trim(PageOnDisk(c.pages + 1).name), "P" + std::to_string(c.pages));
  }
}

TEST_F(BookTest, AllocatedNotesRecordIsOwnedAndCounted) {
  WriteBook({Page("A"), Page("B")}, 4);
  WriteBytes("QF50NOTE.TST", std::vector<uint8_t>(4 * kNotesRecordSize, ' '));
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Access::kWrite, Notes::kYes).ok());
  ASSERT_TRUE(b.ReadPage(3).ok());
  ASSERT_TRUE(b.AllocateNotes(3).ok());
  EXPECT_EQ(b.page().notesRecord, 5);
  EXPECT_EQ(ControlOnDisk().notesUsed, 5);
  EXPECT_EQ(NotesOnDisk(5).ownerRecord, 3);
  EXPECT_EQ(NotesOnDisk(5).notesText, std::string(254, ' '));
  EXPECT_EQ(PageOnDisk(3).notesRecord, 0);  // the caller writes the page next
}

TEST_F(BookTest, FullBookAndFullNotesFileRefuseWithoutWriting) {
  BookControlRecord c = Control();
  c.lastRecord = kMaxRecord;
  c.notesUsed = kMaxRecord;
  WriteBook(c, {Page("ONLY")});
  HoldAllRecords();
  WriteBytes("QF50NOTE.TST", {});
  std::filesystem::resize_file(Path("QF50NOTE.TST"), uintmax_t{kNotesRecordSize} * kMaxRecord);
  const std::vector<uint8_t> before = ReadBytes("QF50BOOK.TST");
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Access::kWrite, Notes::kYes).ok());
  EXPECT_EQ(b.AppendPage().kind, BookError::kBookFull);
  EXPECT_EQ(b.AllocateNotes(2).kind, BookError::kNotesFull);
  EXPECT_EQ(b.lastRecord(), kMaxRecord);
  EXPECT_EQ(b.control().notesUsed, kMaxRecord);
  EXPECT_EQ(b.page().notesRecord, 0);
  EXPECT_EQ(ReadBytes("QF50BOOK.TST"), before);
  EXPECT_EQ(std::filesystem::file_size(Path("QF50NOTE.TST")),
            uintmax_t{kNotesRecordSize} * kMaxRecord);
}

// The file may not grow past its first page: writing the new page fails while rewriting the
// control record would still succeed, so only the order of the writes keeps lastRecord right.
TEST_F(BookTest, AppendThatCannotWriteThePageCountsNothing) {
  WriteBook({Page("ONE")});
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Access::kWrite).ok());
  b.page() = Page("TWO");

  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 256;
  setrlimit(RLIMIT_FSIZE, &small);
  BookError e = b.AppendPage();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(e.kind, BookError::kWrite);
  EXPECT_NE(e.Message().find("C:QF50BOOK.TST"), std::string::npos);
  EXPECT_EQ(b.lastRecord(), 2);
  EXPECT_EQ(ControlOnDisk().lastRecord, 2);
  EXPECT_EQ(ReadBytes("QF50BOOK.TST").size(), 256u);
}

TEST_F(BookTest, CheckBookFileTellsBooksFromOtherFiles) {
  WriteBook({});
  WriteBytes("QF50BOOK.TXT", std::vector<uint8_t>(128, 'x'));
  BookControlRecord c;
  EXPECT_TRUE(CheckBookFile(dos, "C:QF50BOOK.TST", c).ok());
  EXPECT_EQ(c.TripletCode(), "7980WY");
  EXPECT_EQ(CheckBookFile(dos, "C:QF50BOOK.TXT", c).kind, BookError::kNotBook);
  EXPECT_EQ(CheckBookFile(dos, "C:QF50BOOK.NOT", c).kind, BookError::kOpen);
}

}  // namespace
}  // namespace qf

namespace qf {
namespace {

// A book whose control record or notes pointers do not fit its files is named damaged: never
// written, but its pages can still be read.
TEST_F(BookTest, DamagedBooksAreNamedAndOnlyRead) {
  struct Case {
    const char* what;
    std::function<void(BookTest&)> arrange;
    const char* detail;
    int readableLastRecord;
  } cases[] = {
      {"negative notes record",
       [](BookTest& t) {
         t.WriteBook({Page("P1"), Page("P2", -3)}, 0);
       },
       "page 2 points to notes record -3 of the 0 in use", 3},
      {"notes record past notesUsed",
       [](BookTest& t) {
         t.WriteBook({Page("P1", 6), Page("P2")}, 5);
         t.WriteBytes("QF50NOTE.TST", std::vector<uint8_t>(6 * kNotesRecordSize, ' '));
       },
       "page 1 points to notes record 6 of the 5 in use", 3},
      {"lastRecord past the file",
       [](BookTest& t) {
         BookControlRecord c = Control();
         c.lastRecord = 32767;
         t.WriteBook(c, std::vector<WaypointRecord>(30, Page("P")));
       },
       "it counts 32766 pages, but the file holds 30", 31},
      {"file cut short in a page",
       [](BookTest& t) {
         t.WriteBook({Page("P1"), Page("P2"), Page("P3")});
         std::filesystem::resize_file(t.dir / t.BookFile(), 4 * kBookRecordSize - 60);
       },
       "it counts 3 pages, but the file holds 2", 3},
      {"notes file cut short in a record",
       [](BookTest& t) {
         t.WriteBook({Page("P1", 1), Page("P2", 3)}, 3);
         t.WriteBytes("QF50NOTE.TST", std::vector<uint8_t>(3 * kNotesRecordSize - 1, ' '));
       },
       "its notes file is shorter than the book counts:| it holds 2 of the 3 notes records in use",
       3},
      {"notes file missing", [](BookTest& t) { t.WriteBook({Page("P1", 1)}, 1); },
       "its notes file is shorter than the book counts:| it holds 0 of the 1 notes records in use",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"QF50BOOK.TST", "QF50NOTE.TST"}) std::filesystem::remove(dir / name);
    c.arrange(*this);
    const std::vector<uint8_t> before = ReadBytes(BookFile());
    Book b(ctx);
    BookError e = b.OpenBook(Access::kWrite, Notes::kYes);
    EXPECT_EQ(e.kind, BookError::kDamaged);
    EXPECT_EQ(e.Message(), "C:QF50BOOK.TST is damaged:| " + std::string(c.detail) + ".");
    EXPECT_FALSE(b.isOpen());

    e = b.OpenBook(Access::kRead, Notes::kYes);
    EXPECT_EQ(e.kind, BookError::kDamaged);
    ASSERT_TRUE(b.isOpen());
    EXPECT_EQ(b.lastRecord(), c.readableLastRecord);
    ASSERT_TRUE(b.ReadPage(b.lastRecord()).ok());
    EXPECT_EQ(Trim(b.page().name).substr(0, 1), "P");
    b.Close();
    EXPECT_EQ(ReadBytes(BookFile()), before);
  }
}

// The bytes the in-place move of every later page gives: the record after each one copied down,
// the old last record left as it was, lastRecord one less.
std::vector<uint8_t> MovedDown(std::vector<uint8_t> bytes, int record) {
  auto at = [&](int n) { return bytes.begin() + (n - 1) * kBookRecordSize; };
  BookControlRecord c = DecodeControl(std::span<const uint8_t, kBookRecordSize>(&*at(1), 128));
  for (int k = record; k < c.lastRecord; ++k) std::copy(at(k + 1), at(k + 2), at(k));
  --c.lastRecord;
  auto control = EncodeControl(c);
  std::copy(control.begin(), control.end(), at(1));
  return bytes;
}

TEST_F(BookTest, DeleteGivesTheBytesOfTheMoveInPlace) {
  struct Case {
    const char* what;
    int pages, stale, record;
    int cut;  // bytes missing from the last stale record
  } cases[] = {
      {"first of three", 3, 0, 2, 0},
      {"last of three", 3, 0, 4, 0},
      {"middle, with stale records after", 5, 2, 4, 0},
      {"only page, a short record after", 1, 1, 2, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookControlRecord control = Control();
    control.lastRecord = static_cast<int16_t>(c.pages + 1);
    std::vector<WaypointRecord> pages;
    for (int i = 1; i <= c.pages + c.stale; ++i) pages.push_back(Page("P" + std::to_string(i)));
    pages.back().reserved115[0] = 'r';  // every byte must come through
    WriteBook(control, pages);
    const auto path = dir / BookFile();
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - c.cut);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    const std::vector<uint8_t> expected = MovedDown(ReadBytes(BookFile()), c.record);

    Book b(ctx);
    ASSERT_TRUE(b.OpenBook(Access::kWrite).ok());
    ASSERT_TRUE(b.DeletePage(c.record).ok());
    EXPECT_EQ(b.lastRecord(), c.pages);
    EXPECT_EQ(ReadBytes(BookFile()), expected);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_FALSE(FileExists(BookFile() + ".TMP"));
    // The open book is the new file.
    b.page() = Page("ADDED");
    ASSERT_TRUE(b.AppendPage().ok());
    ASSERT_TRUE(b.Close().ok());
    EXPECT_EQ(PageNames().size(), size_t(c.pages));
    EXPECT_EQ(PageNames().back(), "ADDED");
  }
}

}  // namespace
}  // namespace qf
