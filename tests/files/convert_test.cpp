// Files, Convert: an old LOCATION file becomes QF50BOOK.NEW, scripted on the headless terminal.
#include <sys/resource.h>

#include <csignal>
#include <limits>

#include "context_fixture.h"
#include "files/commands.h"
#include "keys.h"
#include "state/book_check.h"
#include "state/book_fixture.h"
#include "state/desktop.h"
#include "state/fault_loop.h"
#include "state/location_record.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

LocationRecord Old(const char* name, double td1, double td2, double lat = 0, double lon = 0) {
  LocationRecord r;
  r.name = name;
  r.td1 = td1;
  r.td2 = td2;
  r.latitude = lat;
  r.longitude = lon;
  return r;
}

class Convert : public ContextTest {
 protected:
  // The current book is a 9960 X/W book with a correction of 3.25 degrees.
  Convert() {
    config = testing::SampleConfig();
    config.expertMode = 2;
    config.lastStartDate = "12-20-26";
    config.chainIndex = 12;
    config.gri = "9960";
    config.chainName = FitText("Northeast US", 20);
    config.secondary1 = "X";
    config.secondary2 = "W";
    config.correctionHundredths = 325;
    BookControlRecord c = BookTest::Control();
    c.gri = "9960", c.secondary1 = "X", c.secondary2 = "W";
    auto bytes = EncodeControl(c);
    WriteBytes("QF50BOOK.DEM", {bytes.begin(), bytes.end()});
    PrintStatusFields(ctx);
  }
  ~Convert() override {
    for (const fs::path& p : immutable_) BookTest::SetImmutable(p.string(), false);
  }

  void WriteOld(const std::string& name, const std::vector<LocationRecord>& records,
                size_t extraBytes = 0) {
    std::vector<uint8_t> bytes;
    for (const LocationRecord& r : records) {
      auto b = EncodeLocation(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    bytes.resize(bytes.size() + extraBytes, 'x');
    WriteBytes(name, bytes);
  }
  // Unwritable for root too; false where the file system has no such flag.
  bool MakeReadOnly(const fs::path& p) {
    if (!BookTest::SetImmutable(p.string(), true)) return false;
    immutable_.push_back(p);
    return true;
  }

  // The answers up to the triplet: the old file's name, the correction, and (when the book
  // exists) Overwrite; then the triplet windows' preselected 7980 with W and Y.
  void Answer(const std::string& name, const std::string& correction = "-5.5") {
    term.Type(name);
    term.Push(Key::kEnter);
    term.Type(correction);
    term.Push(Key::kEnter);
    if (fs::exists(Path("QF50BOOK.NEW"))) term.Push(Key::kEnter);
    term.Push({kEnter, kEnter});
  }
  // Runs the conversion with the script given, closing the alert it ends with.
  void Run() {
    term.Push(Key::kEnter);
    ConvertOldFiles(ctx);
    EXPECT_TRUE(term.ScriptDone()) << term.Dump();
  }

  BookControlRecord NewControl() const { return DecodeControl(Record("QF50BOOK.NEW", 1)); }
  WaypointRecord NewPage(int record) const { return DecodePage(Record("QF50BOOK.NEW", record)); }
  std::array<uint8_t, kBookRecordSize> Record(const std::string& name, int n) const {
    std::vector<uint8_t> all = ReadBytes(name);
    std::array<uint8_t, kBookRecordSize> r{};
    for (size_t i = 0; i < r.size() && (n - 1) * r.size() + i < all.size(); ++i)
      r[i] = all[(n - 1) * r.size() + i];
    return r;
  }
  std::vector<std::string> NewPageNames() const {
    std::vector<std::string> names;
    for (int r = 2; r <= NewControl().lastRecord; ++r)
      names.push_back(BookTest::Trim(NewPage(r).name));
    return names;
  }

  std::vector<fs::path> immutable_;
};

TEST_F(Convert, ThreeRecordsBecomeThreePagesWithTheChosenTriplet) {
  WriteOld("LOCATION.DAT", {Old("FIRST", 14230.5, 43950.25, 27.4142, 83.1218), Old("SECOND", 1, 2),
                            Old("THIRD", 3, 4)});
  const std::vector<uint8_t> currentBook = ReadBytes("QF50BOOK.DEM");
  const auto configBefore = EncodeConfig(config);
  // Typed in lower case: the name comes back in capitals and is found whatever its case.
  Answer("location.dat");
  Run();

  ASSERT_EQ(ReadBytes("QF50BOOK.NEW").size(), 4u * 128);
  const BookControlRecord c = NewControl();
  EXPECT_EQ(c.marker, "QF50CTRL");
  EXPECT_EQ(c.TripletCode(), "7980WY");
  EXPECT_EQ(c.lastRecord, 4);
  EXPECT_EQ(c.reserved16, 0);
  EXPECT_EQ(c.notesUsed, 0);
  EXPECT_EQ(c.magneticCorrection, -5.5);
  EXPECT_EQ(c.created, "12-20-26");
  EXPECT_EQ(c.reserved36, Blanks<92>());
  EXPECT_EQ(NewPageNames(), (std::vector<std::string>{"FIRST", "SECOND", "THIRD"}));
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(NewPage(r).triplet, "7980WY") << r;
  EXPECT_EQ(NewPage(2).td1, 14230.5);
  EXPECT_EQ(NewPage(2).td2, 43950.25);
  EXPECT_NEAR(NewPage(2).latitudeDdmm, 2741.70, 1e-6);
  EXPECT_EQ(NewPage(3).latitudeDdmm, 0);

  // The current book, its triplet on the menu bar and the configuration are as they were.
  EXPECT_EQ(ReadBytes("QF50BOOK.DEM"), currentBook);
  EXPECT_EQ(EncodeConfig(config), configBefore);
  EXPECT_EQ(ui.screen().Text(1, StatusFields::kTripletColumn, 6), "9960XW");
  EXPECT_TRUE(term.EverShown("File conversion in process... Please wait.", 13));
  EXPECT_TRUE(term.EverShown("File conversion complete.", 10));
  EXPECT_TRUE(term.EverShown("C:QF50BOOK.NEW holds 3 pages.", 11));
  EXPECT_TRUE(term.EverShown("Open it with Config, Data File.", 12));
}

TEST_F(Convert, EmptyFileGivesABookWithoutPages) {
  WriteOld("LOCATION.DAT", {});
  Answer("LOCATION.DAT");
  Run();
  EXPECT_EQ(ReadBytes("QF50BOOK.NEW").size(), 128u);
  EXPECT_EQ(NewControl().lastRecord, 1);
  EXPECT_TRUE(term.EverShown("File conversion complete."));
}

// Pages go a block at a time: the ones either side of a block's end land where they belong.
TEST_F(Convert, RecordsAcrossBlocksKeepTheirOrder) {
  std::vector<LocationRecord> records;
  for (int k = 1; k <= 513; ++k) records.push_back(Old(std::to_string(k).c_str(), k, -k));
  WriteOld("LOCATION.DAT", records);
  Answer("LOCATION.DAT");
  Run();
  ASSERT_EQ(NewControl().lastRecord, 514);
  for (int page : {1, 256, 257, 512, 513}) {
    EXPECT_EQ(BookTest::Trim(NewPage(page + 1).name), std::to_string(page));
    EXPECT_EQ(NewPage(page + 1).td1, page);
  }
}

TEST_F(Convert, IntroductionExitEndsAtOnce) {
  config.expertMode = 1;
  term.Push(Key::kTab);
  Run();  // Exit
  EXPECT_TRUE(term.EverShown("CONVERT DATA FILE TO V5 FORMAT"));
  EXPECT_FALSE(term.EverShown("REQUEST FOR FILENAME"));
}

TEST_F(Convert, MissingFileIsAskedForAgainUntilExit) {
  WriteOld("LOCATION.DAT", {Old("ONLY", 1, 2)});
  term.Type("NOFILE.DAT");
  term.Push(Key::kEnter);
  term.Push(Key::kEnter);   // Retry
  term.Push(Key::kEscape);  // no name at all: missing too
  term.Push(Key::kEnter);
  Answer("LOCATION.DAT");
  Run();
  EXPECT_TRUE(term.EverShown("NOFILE.DAT"));
  EXPECT_TRUE(term.EverShown("Is not on drive and directory specified."));
  EXPECT_EQ(NewPageNames(), std::vector<std::string>{"ONLY"});

  // EXIT, and Escape twice, leave.
  fs::remove(Path("QF50BOOK.NEW"));
  term.Type("NOFILE.DAT");
  term.Push({kEnter, kTab, kEnter});
  term.Push({kEscape, kEscape});
  ConvertOldFiles(ctx);
  EXPECT_FALSE(term.ScriptDone());
  ConvertOldFiles(ctx);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_FALSE(fs::exists(Path("QF50BOOK.NEW")));
}

// What the second conversion does with the book the first one wrote.
TEST_F(Convert, SecondConversionAsksBeforeOverwriting) {
  WriteOld("LOCATION.DAT", {Old("FIRST", 1, 2)});
  Answer("LOCATION.DAT");
  Run();
  const std::vector<uint8_t> first = ReadBytes("QF50BOOK.NEW");
  WriteOld("LOCATION.DAT", {Old("ONE", 1, 2), Old("TWO", 3, 4)});

  struct Case {
    const char* what;
    std::vector<Event> answer;  // to the overwrite question
    bool overwritten;
  } cases[] = {
      {"EXIT", {kTab, kEnter}, false},
      {"Escape", {kEscape}, false},
      {"Overwrite", {kEnter, kEnter, kEnter}, true},
  };
  for (const Case& c : cases) {
    term.Type("LOCATION.DAT");
    term.Push(Key::kEnter);
    term.Push(Key::kEnter);  // no correction
    for (const Event& e : c.answer) term.Push(e);
    if (c.overwritten) term.Push(Key::kEnter);  // the completion alert
    ConvertOldFiles(ctx);
    EXPECT_TRUE(term.ScriptDone()) << c.what;
    EXPECT_TRUE(term.EverShown("QF50BOOK.NEW exists! Is it OK to overwrite?")) << c.what;
    if (c.overwritten)
      EXPECT_EQ(NewPageNames(), (std::vector<std::string>{"ONE", "TWO"})) << c.what;
    else
      EXPECT_EQ(ReadBytes("QF50BOOK.NEW"), first) << c.what;
  }
}

// Files that are refused before anything is written or asked.
TEST_F(Convert, BooksAndOversizedFilesAreRefused) {
  fs::copy_file(Path("QF50BOOK.DEM"), Path("OLDBOOK.DAT"));
  WriteBytes("HUGE.DAT", {});
  fs::resize_file(Path("HUGE.DAT"), uintmax_t{kLocationRecordSize} * kMaxRecord);
  struct Case {
    const char* file;
    std::vector<const char*> texts;
  } cases[] = {
      {"OLDBOOK.DAT", {"OLDBOOK.DAT", "is already in new format."}},
      {"HUGE.DAT", {"HUGE.DAT", "holds 32767 records,", "more than a book can hold (32766)."}},
  };
  for (const Case& c : cases) {
    term.Type(c.file);
    term.Push(Key::kEnter);
    term.Push(Key::kEnter);  // correction
    Run();
    for (const char* text : c.texts) EXPECT_TRUE(term.EverShown(text)) << text;
    EXPECT_FALSE(term.EverShown("Loran Chains")) << c.file;
    EXPECT_FALSE(fs::exists(Path("QF50BOOK.NEW"))) << c.file;
  }
  EXPECT_EQ(config.correctionHundredths, 325);
}

TEST_F(Convert, TrailingBytesAndDamagedRecordsAreCountedInTheCompletionAlert) {
  LocationRecord damaged = Old("DAMAGED", 14230.5, 43950.25, 27.75, 83.12);  // 75 minutes
  damaged.td2 = std::numeric_limits<double>::quiet_NaN();
  // A TD that is no number costs that TD only: the page keeps its position.
  LocationRecord badTd = Old("BAD TD", 14230.5, 43950.25, 27.41, 83.12);
  badTd.td1 = std::numeric_limits<double>::infinity();
  WriteOld("LOCATION.DAT", {Old("ONE", 1, 2, 27.41, 83.12), damaged, badTd, Old("FOUR", 3, 4)}, 64);
  Answer("LOCATION.DAT");
  Run();
  // The half record that rounding the length would read is not a page.
  EXPECT_EQ(NewPageNames(), (std::vector<std::string>{"ONE", "DAMAGED", "BAD TD", "FOUR"}));
  EXPECT_EQ(NewPage(3).latitude, 0);
  EXPECT_EQ(NewPage(3).td1, 14230.5);
  EXPECT_EQ(NewPage(3).td2, 0);
  EXPECT_EQ(NewPage(4).latitude, 27.41);
  EXPECT_EQ(NewPage(4).td1, 0);
  EXPECT_EQ(NewPage(4).td2, 43950.25);
  EXPECT_TRUE(term.EverShown("QF50BOOK.NEW holds 4 pages."));
  EXPECT_TRUE(term.EverShown("The last 64 bytes, not a whole record, were left out."));
  EXPECT_TRUE(term.EverShown("1 page had no possible position: stored without one."));
  EXPECT_TRUE(term.EverShown("2 pages had a TD that is not a number: stored as 0."));
}

TEST_F(Convert, OldFileOnAReadOnlyMediumConverts) {
  WriteOld("LOCATION.DAT", {Old("ONLY", 1, 2)});
  if (!MakeReadOnly(Path("LOCATION.DAT"))) GTEST_SKIP() << "no immutable flag here";
  Answer("LOCATION.DAT");
  Run();
  EXPECT_EQ(NewPageNames(), std::vector<std::string>{"ONLY"});
}

// The book stops growing part way (pages go a block of 256 at a time): it keeps the pages
// written, counted by its control record, or goes when not even that record fits. Nothing else
// changes.
TEST_F(Convert, FailedWriteLeavesAReadableBookOrNone) {
  struct Case {
    rlim_t limit;
    bool exists;
    int pages;
    const char* told;
  } cases[] = {
      {128 * (1 + 256) + 64, true, 256, "QF50BOOK.NEW holds 256 of the 300 pages."},
      {3 * 128, true, 0, "QF50BOOK.NEW holds 0 of the 300 pages."},
      {64, false, 0, "QF50BOOK.NEW was removed."},
  };
  std::vector<LocationRecord> records;
  for (int k = 1; k <= 300; ++k) records.push_back(Old(std::to_string(k).c_str(), k, -k));
  WriteOld("LOCATION.DAT", records);
  const auto configBefore = EncodeConfig(config);
  for (const Case& c : cases) {
    fs::remove(Path("QF50BOOK.NEW"));
    Answer("LOCATION.DAT");
    term.Push(Key::kEnter);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &small);
    ConvertOldFiles(ctx);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(term.EverShown("File conversion did not complete.")) << c.limit;
    EXPECT_TRUE(term.EverShown("C:QF50BOOK.NEW cannot be written:")) << c.limit;
    EXPECT_TRUE(term.EverShown(c.told)) << c.limit;
    ASSERT_EQ(fs::exists(Path("QF50BOOK.NEW")), c.exists) << c.limit;
    if (c.exists) {
      EXPECT_EQ(NewControl().lastRecord, c.pages + 1) << c.limit;
      EXPECT_EQ(NewControl().TripletCode(), "7980WY");
      if (c.pages > 0) {
        EXPECT_EQ(BookTest::Trim(NewPage(c.pages + 1).name), "256");
      }
    }
    EXPECT_EQ(EncodeConfig(config), configBefore) << c.limit;
  }
}

// Each change the conversion makes fails in turn, or the process is killed before it: the new
// book is readable or gone, the current book untouched, and a failed write is told.
TEST_F(Convert, EveryFailedOrKilledWriteLeavesAReadableBookOrNone) {
  std::vector<LocationRecord> records;
  for (int k = 1; k <= 20; ++k) records.push_back(Old(std::to_string(k).c_str(), k, -k));
  WriteOld("LOCATION.DAT", records);
  const std::vector<uint8_t> current = ReadBytes("QF50BOOK.DEM");
  for (Fault fault : {Fault::kFail, Fault::kKill}) {
    FaultLoop loop{[&] {
                     fs::remove(Path("QF50BOOK.NEW"));
                     term.DropScript();
                     term.ForgetHistory();
                     Answer("LOCATION.DAT");
                     term.Push(Key::kEnter);
                   },
                   [&] { ConvertOldFiles(ctx); },
                   [&](int, bool reached) {
                     if (fs::exists(Path("QF50BOOK.NEW"))) {
                       EXPECT_EQ(BookOnDiskFault(dos, "C:", "NEW"), "");
                     }
                     EXPECT_EQ(ReadBytes("QF50BOOK.DEM"), current);
                     if (reached && fault == Fault::kFail) {
                       EXPECT_TRUE(term.EverShown("C:QF50BOOK.NEW cannot be"));
                     }
                   }};
    const FaultLoopResult result = RunFaultLoop(dos, loop, fault);
    std::printf("[ figures  ] Convert: %s %d\n",
                fault == Fault::kFail ? "writes failed" : "kills made", result.faults);
    EXPECT_GT(result.faults, 0);
    EXPECT_EQ(NewPageNames().size(), 20u);
  }
}

TEST_F(Convert, ReadOnlyDataDriveWritesNothing) {
  AddDrive('D');
  config.dataDrive = "D:";
  WriteOld("LOCATION.DAT", {Old("ONLY", 1, 2)});
  if (!MakeReadOnly(Path("drive_D"))) GTEST_SKIP() << "no immutable flag here";
  Answer("LOCATION.DAT");
  Run();
  EXPECT_TRUE(term.EverShown("D:QF50BOOK.NEW cannot be opened:"));
  EXPECT_TRUE(fs::is_empty(Path("drive_D")));
}

// Replacing the current book itself: the configuration follows the book it now is.
TEST_F(Convert, ConvertingOverTheCurrentBookTakesItsNewTriplet) {
  fs::rename(Path("QF50BOOK.DEM"), Path("QF50BOOK.NEW"));
  config.bookSuffix = "NEW";
  WriteOld("LOCATION.DAT", {Old("ONLY", 1, 2)});
  Answer("LOCATION.DAT");
  Run();
  EXPECT_EQ(config.TripletCode(), "7980WY");
  EXPECT_EQ(ui.screen().Text(1, StatusFields::kTripletColumn, 6), "7980WY");
}

}  // namespace
}  // namespace qf
