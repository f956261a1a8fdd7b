// Deleted pages kept beside the book: Delete keeps each page with its notes text, Files, Restore
// Deleted and `quillfin restore` put one back as the new last page.
#include <gtest/gtest.h>

#include "books/commands.h"
#include "cli/run_cli.h"
#include "files/commands.h"
#include "keys.h"
#include "state/book_fixture.h"
#include "state/deleted_pages.h"

namespace qf {
namespace {

class RestoreDeletedTest : public BookTest {
 public:
  // Three pages; the first and the third have notes.
  void WriteFixture() {
    WriteBook({Page("P1", 1), Page("P2"), Page("P3", 2)}, 2);
    std::vector<uint8_t> bytes;
    for (const char* text : {"first notes", "third notes"}) {
      NotesRecord n;
      n.ownerRecord = static_cast<int16_t>(bytes.empty() ? 2 : 4);
      n.notesText = FitText(text, 254);
      auto b = EncodeNotes(n);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    WriteBytes("QF50NOTE.TST", bytes);
  }
  void Delete(int page) {
    term.Type(std::to_string(page));
    term.Push({kEnter, kEnter});
    DeleteWaypoint(ctx);
  }
  std::vector<DeletedPage> Kept() {
    std::vector<DeletedPage> kept;
    EXPECT_TRUE(ReadDeletedPages(ctx, kept).ok());
    return kept;
  }
};

TEST_F(RestoreDeletedTest, ADeletedPageComesBackByteForByteWithItsNotes) {
  WriteFixture();
  const WaypointRecord p1 = PageOnDisk(2), p3 = PageOnDisk(4);
  const std::vector<uint8_t> notesBefore = ReadBytes("QF50NOTE.TST");
  Delete(1);
  EXPECT_TRUE(term.Shows("Record Deleted!")) << term.Dump();
  EXPECT_TRUE(term.Shows("Page 1 P1 can be put back")) << term.Dump();
  Delete(2);  // P3, now page 2
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P2"}));

  // Newest first, each with its notes text.
  std::vector<DeletedPage> kept = Kept();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(Trim(kept[0].page.name), "P3");
  EXPECT_EQ(Trim(kept[0].notes), "third notes");
  EXPECT_EQ(Trim(kept[1].page.name), "P1");
  EXPECT_EQ(Trim(kept[1].notes), "first notes");

  // Files, Restore Deleted: number 2 is P1.
  term.Type("2");
  term.Push({kEnter, kEnter});
  RestoreDeleted(ctx);
  EXPECT_TRUE(term.Shows("P1 is back in the book as page 2.")) << term.Dump();
  EXPECT_EQ(EncodePage(PageOnDisk(3)), EncodePage(p1));
  // Its notes record was never reused, so it points there again and nothing was added.
  EXPECT_EQ(ReadBytes("QF50NOTE.TST"), notesBefore);
  EXPECT_EQ(ControlOnDisk().notesUsed, 2);
  ASSERT_EQ(Kept().size(), 1u);

  // On the command line: the list, then the last one back.
  const std::string path = (dir / BookFile()).string();
  cli::Outcome r = cli::RunWith({"restore", path.c_str()});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_NE(r.out.find("  1  P3 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("notes"), std::string::npos) << r.out;
  r = cli::RunWith({"restore", path.c_str(), "2"});
  EXPECT_EQ(r.status, cli::kExitFailure);
  EXPECT_NE(r.err.find("keeps 1 deleted page; there is no number 2"), std::string::npos) << r.err;
  r = cli::RunWith({"restore", path.c_str(), "1"});
  EXPECT_EQ(r.status, cli::kExitOk) << r.err;
  EXPECT_NE(r.out.find("P3 is back in " + path + " as page 3"), std::string::npos) << r.out;
  EXPECT_EQ(EncodePage(PageOnDisk(4)), EncodePage(p3));
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P2", "P1", "P3"}));
  EXPECT_TRUE(Kept().empty());
  r = cli::RunWith({"restore", path.c_str()});
  EXPECT_NE(r.out.find("no deleted pages are kept"), std::string::npos) << r.out;
}

TEST_F(RestoreDeletedTest, NotesWrittenOverSinceGetANewRecord) {
  WriteFixture();
  Delete(1);
  // The old notes record holds other text now (a file of another program, a repair): the page
  // comes back with its own text in a new record.
  NotesRecord other;
  other.ownerRecord = 2;
  other.notesText = FitText("something else", 254);
  auto bytes = ReadBytes("QF50NOTE.TST");
  auto rec = EncodeNotes(other);
  std::copy(rec.begin(), rec.end(), bytes.begin());
  WriteBytes("QF50NOTE.TST", bytes);
  std::vector<DeletedPage> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Book::Access::kWrite, Book::Notes::kYes).ok());
  int page = 0;
  ASSERT_TRUE(RestoreDeletedPage(ctx, b, kept[0], page).ok());
  ASSERT_TRUE(b.Close().ok());
  EXPECT_EQ(page, 3);
  EXPECT_EQ(PageOnDisk(4).notesRecord, 3);
  EXPECT_EQ(Trim(NotesOnDisk(3).notesText), "first notes");
  EXPECT_EQ(NotesOnDisk(3).ownerRecord, 4);
  EXPECT_EQ(ControlOnDisk().notesUsed, 3);
}

TEST_F(RestoreDeletedTest, NothingToRestoreAndPagesOfAnotherTriplet) {
  WriteFixture();
  term.Push(kEnter);
  RestoreDeleted(ctx);
  EXPECT_TRUE(term.Shows("No deleted waypoints are kept for this book.")) << term.Dump();

  Delete(1);
  // A new book of another triplet under the same name: its deletes and restores leave the old
  // one's pages alone.
  BookControlRecord c = Control();
  c.secondary2 = "X";
  c.lastRecord = 2;
  WriteBook(c, {Page("NEW")});
  Delete(1);
  EXPECT_TRUE(term.Shows("of triplet 7980WY:")) << term.Dump();
  EXPECT_TRUE(term.Shows("C:QF50DELE.TST holds the deleted pages of an earlier book"))
      << term.Dump();
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"NEW"})) << "no copy kept: nothing deleted";
}

TEST_F(RestoreDeletedTest, ListsTdsCutAsEveryOtherScreenShowsThem) {
  WaypointRecord p = Page("PILINGS");
  p.td1 = 14104.9299;
  p.td2 = 44400.749;
  WriteBook({p});
  Delete(1);
  term.Push(kEscape);
  RestoreDeleted(ctx);
  EXPECT_TRUE(term.Shows("PILINGS                14104.92   44400.74")) << term.Dump();
  const std::string path = (dir / BookFile()).string();
  cli::Outcome r = cli::RunWith({"restore", path.c_str()});
  EXPECT_NE(r.out.find("PILINGS                14104.92   44400.74"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qf
