// Storing many pages at once: all of them or none, byte for byte.
#include <signal.h>
#include <sys/resource.h>

#include "state/book_fixture.h"

namespace qf {
namespace {

class AppendPagesTest : public BookTest {
 public:
  // The book's file as a deletion leaves it: one page, then two stale records past lastRecord.
  void SetUp() override {
    BookControlRecord c = Control();
    c.lastRecord = 2;
    WriteBook(c, {Page("KEPT"), Page("STALE 1"), Page("STALE 2")});
  }
  static std::vector<WaypointRecord> New(int n) {
    std::vector<WaypointRecord> pages;
    for (int i = 1; i <= n; ++i) pages.push_back(Page("NEW " + std::to_string(i)));
    return pages;
  }
};

TEST_F(AppendPagesTest, PagesFollowTheLastOneOverTheStaleRecords) {
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Book::Access::kWrite).ok());
  ASSERT_TRUE(b.AppendPages(New(3)).ok());
  EXPECT_EQ(b.lastRecord(), 5);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"KEPT", "NEW 1", "NEW 2", "NEW 3"}));
  EXPECT_EQ(ReadBytes(BookFile()).size(), 5u * 128);
}

// A file-size limit makes a write fail part way, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(AppendPagesTest, AWriteFailingPartWayLeavesTheFileAsItWas) {
  std::vector<uint8_t> before = ReadBytes(BookFile());
  before.resize(before.size() - 50);  // the last stale record cut short
  WriteBytes(BookFile(), before);
  Book b(ctx);
  ASSERT_TRUE(b.OpenBook(Book::Access::kWrite).ok());
  BookError e;
  {
    FileSizeLimit limit(5 * 128);  // records 3 to 5 go in, record 6 does not
    e = b.AppendPages(New(4));
  }
  EXPECT_EQ(e.kind, BookError::kWrite);
  EXPECT_EQ(b.lastRecord(), 2);
  b.Close();
  EXPECT_EQ(ReadBytes(BookFile()), before);

  // And a book too full for them all takes none.
  ASSERT_TRUE(b.OpenBook(Book::Access::kWrite).ok());
  EXPECT_EQ(b.AppendPages(std::vector<WaypointRecord>(kMaxRecord - 1, Page("X"))).kind,
            BookError::kBookFull);
  b.Close();
  EXPECT_EQ(ReadBytes(BookFile()), before);
}

}  // namespace
}  // namespace qf
