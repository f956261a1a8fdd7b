// Two programs writing one book: each write takes the book's lock and starts from the book as
// it is then, so that no page of either is lost; a writer that cannot get the lock says who has
// it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "state/book_file.h"
#include "state/book_fixture.h"

namespace qf {
namespace {

class BookLockTest : public BookTest {
 protected:
  // A second program's own buffers on the same files.
  struct Other {
    ConfigRecord config;
    BookBuffers buffers;
    TripletGeometry triplet;
  };
  BookSession SessionOf(Other& o) {
    o.config = config;
    return {o.config, o.buffers, o.triplet, dos};
  }
};

TEST_F(BookLockTest, AWriterOpenedBeforeAnotherAppendedKeepsBothPages) {
  WriteBook({Page("P1")});
  Other a, b;
  Book first(SessionOf(a)), second(SessionOf(b));
  ASSERT_TRUE(first.OpenBook(Book::Access::kWrite).ok());
  ASSERT_TRUE(second.OpenBook(Book::Access::kWrite).ok());  // both read lastRecord 2
  second.page() = Page("SECOND");
  ASSERT_TRUE(second.AppendPage().ok());
  first.page() = Page("FIRST");
  ASSERT_TRUE(first.AppendPage().ok());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P1", "SECOND", "FIRST"}));
}

TEST_F(BookLockTest, ASecondWriterWaitsThenSaysWhoHasTheBook) {
  WriteBook({Page("P1")});
  FileLock::SetHolderName("quillfin import");
  Other a, b;
  Book holder(SessionOf(a)), other(SessionOf(b));
  ASSERT_TRUE(holder.OpenBook(Book::Access::kWrite).ok());
  ASSERT_TRUE(holder.BeginWrite().ok());
  ASSERT_TRUE(other.OpenBook(Book::Access::kWrite).ok());
  BookError e = other.BeginWrite(std::chrono::milliseconds(100));
  EXPECT_EQ(e.kind, BookError::kInUse);
  EXPECT_EQ(e.Message(), "C:QF50BOOK.TST is in use by quillfin import (process " +
                             std::to_string(::getpid()) + "):| try again when it has finished.");
  // Once the holder has finished, the other writes.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)holder.Close();
  });
  other.page() = Page("LATER");
  EXPECT_TRUE(other.AppendPage().ok());
  release.join();
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"P1", "LATER"}));
}

TEST_F(BookLockTest, TwoProcessesAppendingAtOnceLoseNoPage) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    WriteBook({Page("P1")});
    WriteBytes("QF50NOTE.TST", {});
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      std::fflush(nullptr);
      children[c] = ::fork();
      if (children[c] == 0) {
        Other o;
        Book book(SessionOf(o));
        if (!book.OpenBook(Book::Access::kWrite, Book::Notes::kYes).ok()) ::_exit(2);
        std::this_thread::sleep_for(std::chrono::microseconds((round * 7 + c * 13) % 20 * 100));
        std::vector<WaypointRecord> pages;
        std::vector<std::string> notes;
        for (int i = 0; i < 10; ++i) {
          pages.push_back(Page(std::string(1, char('A' + c)) + std::to_string(i)));
          notes.push_back("notes of " + pages.back().name);
        }
        const bool ok = book.AppendPages(pages, notes).ok() && book.Close().ok();
        ::_exit(ok ? 0 : 1);
      }
    }
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::vector<std::string> names = PageNames();
    ASSERT_EQ(names.size(), 21u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.front(), "A0");
    EXPECT_EQ(names.back(), "P1");
    for (int r = 3; r <= ControlOnDisk().lastRecord; ++r) {
      const WaypointRecord p = PageOnDisk(r);
      EXPECT_EQ(Trim(NotesOnDisk(p.notesRecord).notesText), "notes of " + Trim(p.name));
    }
  }
}

}  // namespace
}  // namespace qf
