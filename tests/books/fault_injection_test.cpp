// Add, edit with notes, delete, create, import, TD-list import and export under a failed write, and
// killed, at every change they make to a file: the book always opens, no page that was there is
// lost or changed, lastRecord and notesUsed agree with the files, and a failed write is told. A new
// command is one more TEST_P: its keys, the command, and what else it makes.
#include <algorithm>
#include <cstdio>

#include "books/commands.h"
#include "files/commands.h"
#include "keys.h"
#include "state/book_check.h"
#include "state/book_fixture.h"
#include "state/deleted_pages.h"
#include "state/fault_loop.h"

namespace qf {
namespace {

std::vector<uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

// The pages of the book on disk, each with the text of its notes.
struct BookState {
  std::vector<std::array<uint8_t, kBookRecordSize>> pages;
  std::vector<std::string> notes;
  friend bool operator==(const BookState&, const BookState&) = default;
};

class FaultInjectionTest : public BookTest, public ::testing::WithParamInterface<Fault> {
 public:
  // Three pages; the first and the third have notes.
  void WriteFixture() {
    config.bookSuffix = "TST";
    for (const char* name : {"QF50BOOK.TST.TMP", "QF50BOOK.N7W", "QF50BOOK.N7W.TMP", "QF50NOTE.N7W",
                             "QF50DELE.TST", "QF50DELE.TST.TMP", "QF50DELN.TST"})
      std::filesystem::remove(dir / name);
    WriteBook({Page("P1", 1), Page("P2"), Page("P3", 2)}, 2);
    std::vector<uint8_t> notes;
    for (const char* text : {"first notes", "third notes"}) {
      NotesRecord n;
      n.ownerRecord = static_cast<int16_t>(notes.empty() ? 2 : 4);
      n.notesText = FitText(text, 254);
      auto bytes = EncodeNotes(n);
      notes.insert(notes.end(), bytes.begin(), bytes.end());
    }
    WriteBytes("QF50NOTE.TST", notes);
    if (arrangeMore) arrangeMore();
    term.DropScript();
    term.ForgetHistory();
  }

  std::function<void()> arrangeMore;  // more fixture files for one command

  BookState State() const {
    BookState s;
    for (int r = 2; r <= ControlOnDisk().lastRecord; ++r) {
      WaypointRecord p = PageOnDisk(r);
      s.pages.push_back(EncodePage(p));
      s.notes.push_back(p.notesRecord > 0 ? NotesOnDisk(p.notesRecord).notesText
                                          : std::string(254, ' '));
    }
    return s;
  }

  // A state a command may leave when it fails: as before or after it, the pages after it with
  // some notes as before (a SAVE of both that failed in the middle), or some of the pages it
  // adds; only before or after for a command that changes the book all or nothing.
  bool Between(const BookState& before, const BookState& now, const BookState& after) const {
    if (now == before || now == after) return true;
    if (wholeOrNothing_) return false;
    if (now.pages == after.pages && now.notes.size() == before.notes.size()) {
      for (size_t i = 0; i < now.notes.size(); ++i)
        if (now.notes[i] != before.notes[i] && now.notes[i] != after.notes[i]) return false;
      return true;
    }
    auto prefix = [](const auto& a, const auto& b) {
      return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
    };
    return prefix(before.pages, now.pages) && prefix(now.pages, after.pages) &&
           prefix(before.notes, now.notes) && prefix(now.notes, after.notes);
  }

  // Runs the loop for one command, after a clean run that gives the state after it. `more`
  // checks what else the command makes.
  int Loop(std::function<void()> keys, std::function<void()> command,
           std::function<void(bool reached)> more = {}, bool writesTheBook = true) {
    WriteFixture();
    const BookState before = State();
    keys();
    command();
    const BookState after = State();
    FaultLoop loop{[&] {
                     WriteFixture();
                     keys();
                   },
                   command,
                   [&](int, bool reached) {
                     ASSERT_EQ(BookOnDiskFault(dos, "C:", "TST"), "");
                     EXPECT_TRUE(Between(before, State(), after));
                     if (reached && GetParam() == Fault::kFail) {
                       EXPECT_TRUE(term.EverShown("disk full")) << term.Dump();
                     }
                     if (more) more(reached);
                   }};
    FaultLoopResult result = RunFaultLoop(dos, loop, GetParam());
    wholeOrNothing_ = false;
    if (GetParam() == Fault::kFail && writesTheBook) {
      // What the command wrote is on the disk when it ends.
      const auto& c = result.cleanChanges;
      auto lastWrite = std::find(c.rbegin(), c.rend(), FileChange::kWrite);
      auto lastSync = std::find(c.rbegin(), c.rend(), FileChange::kSync);
      EXPECT_TRUE(lastWrite != c.rend() && lastSync < lastWrite);
    }
    std::printf("[ figures  ] %s: %s %d\n",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                GetParam() == Fault::kFail ? "writes failed" : "kills made", result.faults);
    return result.faults;
  }

 protected:
  bool wholeOrNothing_ = false;
};

TEST_P(FaultInjectionTest, Add) {
  auto keys = [&] {
    term.Push({kTab, kEnter});  // LAT/LON
    for (const char* f : {"2746.80", "8247.40", "NEW", "", "", "", "", "", "", "", ""}) {
      term.Type(f);
      term.Push(kEnter);
    }
    term.Push({kEnter, kEscape, kEscape});  // ADD RECORD; no more
  };
  EXPECT_GT(Loop(keys, [&] { AddWaypoints(ctx); }), 0);
}

TEST_P(FaultInjectionTest, EditWithNotes) {
  // Page 2 gets its first notes: a notes record is allocated.
  auto keys = [&] {
    term.Type("2");
    term.Push({kEnter, kDown, kDown, kDown, kDown});
    term.Type("new notes");
    term.Push({kDown, kRight, kEnter});  // notes -> Exit -> SAVE
    for (int i = 0; i < 4; ++i) term.Push(kEscape);
  };
  wholeOrNothing_ = true;
  EXPECT_GT(Loop(keys, [&] { EditWaypoints(ctx); }), 0);
}

TEST_P(FaultInjectionTest, EditOfAPageAndItsNotes) {
  // Page 1 has notes: its name and its notes both change.
  auto keys = [&] {
    term.Type("1");
    term.Push(kEnter);
    term.Type("X");
    term.Push({kDown, kDown, kDown, kDown});
    term.Type(" changed");
    term.Push({kDown, Event::Of(Key::kRight), kEnter});  // notes -> Exit -> SAVE
    for (int i = 0; i < 4; ++i) term.Push(kEscape);
  };
  wholeOrNothing_ = true;
  EXPECT_GT(Loop(keys, [&] { EditWaypoints(ctx); }), 0);
}

TEST_P(FaultInjectionTest, Delete) {
  auto keys = [&] {
    term.Type("1");
    term.Push({kEnter, kEscape, kEscape});
  };
  // The page is kept before it is deleted: a page gone from the book is always in the
  // deleted-pages file, with its notes.
  auto keptWhenGone = [&](bool) {
    if (GetParam() == Fault::kFail) {
      EXPECT_FALSE(FileExists("QF50BOOK.TST.TMP"));
    }
    std::vector<DeletedPage> kept;
    ASSERT_TRUE(ReadDeletedPages(ctx, kept).ok());
    ASSERT_LE(kept.size(), 1u);
    if (ControlOnDisk().lastRecord == 3) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(Trim(kept[0].page.name), "P1");
      EXPECT_EQ(Trim(kept[0].notes), "first notes");
    }
  };
  EXPECT_GT(Loop(
                keys, [&] { DeleteWaypoint(ctx); }, keptWhenGone),
            0);
}

TEST_P(FaultInjectionTest, RestoreDeleted) {
  // A page kept as deleted whose old notes record holds other text now: it comes back with a
  // new notes record.
  arrangeMore = [&] {
    BookControlRecord c = Control();
    c.lastRecord = 2;
    c.notesUsed = 1;
    std::vector<uint8_t> pages;
    for (const auto& r : {EncodeControl(c), EncodePage(Page("P0", 1))})
      pages.insert(pages.end(), r.begin(), r.end());
    WriteBytes("QF50DELE.TST", pages);
    NotesRecord n;
    n.ownerRecord = 1;
    n.notesText = FitText("old notes", 254);
    auto bytes = EncodeNotes(n);
    WriteBytes("QF50DELN.TST", {bytes.begin(), bytes.end()});
  };
  auto keys = [&] {
    term.Type("1");
    term.Push({kEnter, kEnter});
  };
  // Until the page is in the book the kept one stays; after, it may stay too (shown twice rather
  // than lost).
  auto neverLost = [&](bool) {
    std::vector<DeletedPage> kept;
    ASSERT_TRUE(ReadDeletedPages(ctx, kept).ok());
    if (ControlOnDisk().lastRecord == 4) {
      EXPECT_EQ(kept.size(), 1u);
    }
  };
  EXPECT_GT(Loop(
                keys, [&] { RestoreDeleted(ctx); }, neverLost),
            0);
  arrangeMore = {};
}

TEST_P(FaultInjectionTest, Create) {
  // The new book is there whole or not at all; the current book stays as it was.
  auto keys = [&] {
    term.Push({kDown, kEnter});  // Make Another
    term.Type("n7w");
    term.Push({kEnter, kEnter, kEnter});  // the chain and pair as offered
    term.Type("0");
    term.Push({kEnter, kEscape});
  };
  auto wholeOrNone = [&](bool reached) {
    if (FileExists("QF50BOOK.N7W")) {
      EXPECT_EQ(BookOnDiskFault(dos, "C:", "N7W"), "");
    }
    if (reached && GetParam() == Fault::kFail) {
      EXPECT_FALSE(FileExists("QF50BOOK.N7W"));
      EXPECT_FALSE(FileExists("QF50BOOK.N7W.TMP"));
    }
  };
  EXPECT_GT(Loop(
                keys, [&] { ChooseBook(ctx); }, wholeOrNone),
            0);
  EXPECT_TRUE(FileExists("QF50BOOK.N7W"));
}

TEST_P(FaultInjectionTest, Import) {
  auto keys = [&] {
    WriteBytes("SPOTS.CSV", Text("name,lat,lon,comment,notes\r\nWRECK,27.7,-82.9,tug,sunk 1962\r\n"
                                 "LEDGE,27.8,-82.95,,\r\nREEF,27.75,-82.8,rocks,north side\r\n"));
    term.Type("SPOTS.CSV");
    term.Push({kEnter, kEnter, kEscape});
  };
  wholeOrNothing_ = true;
  EXPECT_GT(Loop(keys, [&] { ImportWaypointFile(ctx); }), 0);
}

TEST_P(FaultInjectionTest, ImportTds) {
  auto keys = [&] {
    WriteBytes("LIST.CSV", Text("name;W;Y\nEGMONT;4 244.97;4816,14\nAGAIN;4 244.97;4816,14\n"));
    term.Type("list.csv");
    term.Push({kEnter, kEnter, kEnter, kEscape});  // the name, Import, the closing alert
  };
  wholeOrNothing_ = true;
  EXPECT_GT(Loop(keys, [&] { ImportTds(ctx); }), 0);
}

TEST_P(FaultInjectionTest, Export) {
  // The book is only read; the file written says so when it fails.
  auto keys = [&] {
    std::filesystem::remove(dir / "QF50TST.GPX");
    term.Push({kEnter, kEnter, kEscape});
  };
  EXPECT_GT(Loop(
                keys, [&] { ExportWaypoints(ctx); }, {}, false),
            0);
  EXPECT_TRUE(FileExists("QF50TST.GPX"));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest, ::testing::Values(Fault::kFail, Fault::kKill),
                         [](const auto& info) {
                           return info.param == Fault::kFail ? "FailedWrite" : "Killed";
                         });

}  // namespace
}  // namespace qf
