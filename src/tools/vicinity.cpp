// Run: Vicinity Info. The other pages of the book sorted by distance from a chosen page, on the
// screen or on paper.
#include "dialogs/report_output.h"
#include "dialogs/select_page.h"
#include "platform/alert.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "tools/commands.h"
#include "tools/vicinity_report.h"

namespace qf {
namespace {

bool ExplainVicinity(Ui& ui) {
  return Alert(ui,
               "               Show Vicinity Information|"
               "   This function scans the current data file and shows information "
               "about the vicinity of any waypoint in the file that you select.|"
               "   You will be prompted to enter the waypoint page, or record, number "
               "in the file that centers on the area about which"
               " you desire information.|   You will then be asked if you want output on the "
               "screen"
               " or the printer.",
               AlertStyle::kLeft, {7, 13, 18, 67}, {"Continue", "Exit"}) != 2;
}

// Re-Select (or Escape) gives true, Exit false.
bool AskSelectAgain(Ui& ui, int page) {
  return Alert(ui,
               "         Selected Record invalid.|          SELECTED RECORD: " + NumberText(page),
               AlertStyle::kLeft, {10, 20, 13, 60}, {"Re-Select", "Exit"}) != 2;
}

}  // namespace

void VicinityInfo(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (ctx.config.expertMode == 1 && !ExplainVicinity(ctx.ui)) return;
  if (book.lastRecord() < 2) {
    Alert(ctx.ui, "There are no waypoints in this book to list.", AlertStyle::kCentred,
          {11, 15, 13, 65});
    return;
  }
  int typed = 0;
  std::optional<int> centre;
  while (!(centre = SelectPage(ctx, &typed))) {
    if (ctx.ui.hungUp() || !AskSelectAgain(ctx.ui, typed)) return;
  }
  // Escape leaves the command as Exit does.
  const int device = AskOutputDevice(ctx.ui, 10, 20);
  if (device != kOutputScreen && device != kOutputPrinter) return;

  Window progress(ctx.ui, 1,
                  {{10, 20, 14, 60}, FrameStyle::kSingle, "", true, WindowColoursOf(ctx.colours)});
  progress.PrintCentred(1, "Calculating Vicinity Information");
  RecordFile scratch;
  if (!OpenScratch(ctx, scratch)) return;
  VicinityReport(ctx, book, scratch, *centre,
                 device == kOutputScreen ? OutputMode::kScreen : OutputMode::kPrinter, &progress);
}

}  // namespace qf
