// The writing subcommands under a failed write, and killed, at every change they make: the book
// ends as it was or with all of the import, never between; a new book or an output file is
// whole under its name or not there.
#include <gtest/gtest.h>

#include "cli/files.h"
#include "cli/run_cli.h"
#include "state/book_check.h"
#include "state/book_fixture.h"
#include "state/fault_loop.h"

namespace qf::cli {
namespace {

class CommandLineFaults : public BookTest, public ::testing::WithParamInterface<Fault> {
 protected:
  CommandLineFaults() { dos.ShareChangeHook(CommandLineHook()); }

  std::string Path(const char* name) const { return (dir / name).string(); }

  // The pages of the book with their notes text, as another reader would find them.
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (int r = 2; r <= ControlOnDisk().lastRecord; ++r) {
      WaypointRecord p = PageOnDisk(r);
      pages.push_back(Trim(p.name) + "|" +
                      (p.notesRecord > 0 ? Trim(NotesOnDisk(p.notesRecord).notesText) : ""));
    }
    return pages;
  }

  void Arrange() {
    WriteBook({Page("HOME")});
    WriteBytes("QF50NOTE.TST", {});
    std::filesystem::remove(dir / "QF50BOOK.NEW");
    std::filesystem::remove(dir / "OUT.GPX");
  }

  // Runs `args` under the loop; `check` looks at the files after each run.
  int Loop(std::vector<std::string> args, const std::function<void(bool reached)>& check) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    FaultLoop loop{[&] { Arrange(); },
                   [&] {
                     Outcome o = RunWith(argv);
                     if (GetParam() == Fault::kFail && o.status != kExitOk) {
                       EXPECT_NE(o.err.find("disk full"), std::string::npos) << o.err;
                     }
                   },
                   [&](int, bool reached) {
                     ASSERT_EQ(BookOnDiskFault(dos, "C:", "TST"), "");
                     check(reached);
                   }};
    return RunFaultLoop(dos, loop, GetParam()).faults;
  }
};

TEST_P(CommandLineFaults, ImportIsWholeOrNothing) {
  WriteBytes("SPOTS.CSV", [] {
    const std::string csv =
        "name,lat,lon,comment,notes\nWRECK,27.7,-82.9,tug,sunk 1962\nLEDGE,27.8,-82.95,,\n"
        "REEF,27.75,-82.8,rocks,north side\n";
    return std::vector<uint8_t>(csv.begin(), csv.end());
  }());
  const std::vector<std::string> before = {"HOME|"};
  const std::vector<std::string> after = {"HOME|", "WRECK|sunk 1962", "LEDGE|", "REEF|north side"};
  EXPECT_GT(Loop({"import", Path("SPOTS.CSV"), Path("QF50BOOK.TST")},
                 [&](bool) {
                   const std::vector<std::string> now = Pages();
                   EXPECT_TRUE(now == before || now == after) << ::testing::PrintToString(now);
                 }),
            0);
  EXPECT_EQ(Pages(), after);
}

TEST_P(CommandLineFaults, ANewBookFromATdListIsWholeOrNotThere) {
  const std::string list = "name,td1,td2\nEGMONT,14244.97,44816.14\nAGAIN,14245.97,44816.14\n";
  WriteBytes("LIST.CSV", std::vector<uint8_t>(list.begin(), list.end()));
  EXPECT_GT(Loop({"import-tds", "--new", "7980WY", Path("LIST.CSV"), Path("QF50BOOK.NEW")},
                 [&](bool) {
                   if (FileExists("QF50BOOK.NEW")) {
                     EXPECT_EQ(BookOnDiskFault(dos, "C:", "NEW"), "");
                     EXPECT_EQ(ControlOnDisk().lastRecord, 2);  // QF50BOOK.TST untouched
                   }
                 }),
            0);
  EXPECT_TRUE(FileExists("QF50BOOK.NEW"));
}

TEST_P(CommandLineFaults, AnExportedFileIsWholeOrNotThere) {
  std::string whole;
  EXPECT_GT(Loop({"export", Path("QF50BOOK.TST"), "-o", Path("OUT.GPX")},
                 [&](bool reached) {
                   if (!reached) {
                     const std::vector<uint8_t> bytes = ReadBytes("OUT.GPX");
                     whole.assign(bytes.begin(), bytes.end());
                   } else {
                     EXPECT_FALSE(FileExists("OUT.GPX"));
                   }
                   // A kill leaves its scratch file; a failure removes it.
                   if (GetParam() == Fault::kFail) {
                     for (const auto& entry : std::filesystem::directory_iterator(dir))
                       EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
                   }
                 }),
            0);
  EXPECT_NE(whole.find("<gpx"), std::string::npos) << whole;
}

INSTANTIATE_TEST_SUITE_P(Faults, CommandLineFaults, ::testing::Values(Fault::kFail, Fault::kKill),
                         [](const auto& info) {
                           return info.param == Fault::kFail ? "FailedWrite" : "Killed";
                         });

}  // namespace
}  // namespace qf::cli
