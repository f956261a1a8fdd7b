// Files, Export as its user meets it: the closing alert's lines, and Escape during a long export.
#include "exchange/waypoint_fixture.h"
#include "files/commands.h"
#include "keys.h"

namespace qf {
namespace {

class ExportDialog : public WaypointBookTest {};

TEST_F(ExportDialog, ClosingAlertKeepsTheExpectedErrorLinesWhole) {
  WriteBook({Typed("REEF", 27.5, 82.5)});
  term.Push({kEnter, kEnter});
  ExportWaypoints(ctx);
  ASSERT_TRUE(term.Shows("1 page written to C:QF50TST.GPX.")) << term.Dump();
  // The datum on a line of its own, so that the error's lines break where they were written.
  EXPECT_TRUE(term.Shows("Positions on WGS 84.")) << term.Dump();
  EXPECT_TRUE(term.Shows("Expected error: 60 to 70 m where the signals cross only")) << term.Dump();
  EXPECT_TRUE(term.Shows("sea, 340 to 670 m where they cross land: calibrate")) << term.Dump();
}

TEST_F(ExportDialog, EscapeDuringALongExportWritesNothing) {
  std::vector<WaypointRecord> pages(2500, Typed("REEF", 27.5, 82.5));
  WriteBook(pages);
  const std::vector<uint8_t> before = {'o', 'l', 'd'};
  WriteBytes("QF50TST.GPX", before);
  // OK, Replace, then Escape while the pages are read.
  term.Push({kEnter, kEnter, kEscape, kEnter});
  ExportWaypoints(ctx);
  EXPECT_TRUE(term.Shows("The export was stopped: nothing was written to C:QF50TST.GPX."))
      << term.Dump();
  EXPECT_EQ(ReadBytes("QF50TST.GPX"), before);
  EXPECT_TRUE(term.ScriptDone());
}

}  // namespace
}  // namespace qf
