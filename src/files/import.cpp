// Files: Import. The waypoints of a GPX or CSV file appended to the current book as pages.

#include "dialogs/report_window.h"
#include "dialogs/requests.h"
#include "exchange/calibration.h"
#include "exchange/td_offsets.h"
#include "exchange/waypoint_import.h"
#include "files/commands.h"
#include "platform/host_file.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/context.h"

namespace qf {
namespace {

// The closing alert names this many left-out waypoints, then counts the rest.
constexpr size_t kNamedLeftOut = 8;

}  // namespace

void ImportWaypointFile(Context& ctx) {
  bool landPath = false;
  std::optional<std::string> name = AskImportFileName(ctx.ui, ctx.colours, landPath);
  if (!name) return;
  if (!ctx.dos.Exists(*name)) {
    ShowReport(ctx, *name + " is not there.");
    return;
  }
  Expected<std::string> bytes = ReadWholeFile(ctx.dos.Resolve(*name).path);
  if (!bytes) {
    ShowReport(ctx, *name + " cannot be read: " + bytes.error().reason + ".");
    return;
  }
  auto waypoints = ReadWaypointFile(*bytes);
  if (!waypoints) {
    ShowReport(ctx, *name + " was refused:| |" + waypoints.error().Message() +
                        ".| |The book is unchanged.");
    return;
  }
  std::unique_ptr<coast::AsfEstimate> asf;
  if (landPath) {
    Expected<std::unique_ptr<coast::AsfEstimate>> opened = coast::AsfEstimate::Open();
    if (!opened) {
      ShowReport(ctx, "The land-path delays need the coastline:| " + opened.error().reason +
                          ".| |The book is unchanged.");
      return;
    }
    asf = std::move(*opened);
  }
  // The pages take the book's TD offsets, as its receiver would read them there.
  const OffsetsFile offsets = ReadTdOffsets(ctx.dos, OffsetsFileName(ctx.config));
  if (offsets.kind == OffsetsFile::kDamaged) {
    ShowReport(ctx, "The TD offsets of this book are damaged:| nothing was imported.");
    return;
  }
  if (Expected<void> fits = CheckOffsetsModel(offsets, ModelOf(asf.get())); !fits) {
    ShowReport(ctx, "Nothing was imported: " + fits.error().reason + ".| |Import " +
                        (offsets.model.coast ? "with" : "without") +
                        " the land-path delays to take them, or calibrate again " +
                        (asf ? "with" : "without") + " them (Files, Calibrate).");
    return;
  }
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kWrite, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  ImportSummary summary;
  BookError e =
      ImportWaypoints(book, ctx.triplet, *waypoints, summary, asf.get(), false, offsets.offsets);
  // What was added is on the disk only once the book is closed.
  if (BookError closed = book.Close(); e.ok()) e = closed;
  if (!e.ok()) ShowBookError(ctx.ui, e);
  std::string text = std::to_string(summary.added) + " of " + std::to_string(waypoints->size()) +
                     " waypoints added to " + BookFileName(ctx.config) + ".";
  if (asf) text += "|TDs with the land-path delays from the coast.";
  if (!summary.twice.empty())
    text += "|" + std::to_string(summary.twice.size()) + " in the book already, not added again.";
  if (summary.added > 0 && offsets.offsets.any())
    text += "|Their TDs hold the book's TD offsets " + OffsetsText(offsets.offsets) + " us.";
  if (!summary.leftOut.empty()) text += "| |Left out:";
  for (size_t i = 0; i < summary.leftOut.size() && i < kNamedLeftOut; ++i)
    text += "|" + summary.leftOut[i];
  if (summary.leftOut.size() > kNamedLeftOut)
    text += "|and " + std::to_string(summary.leftOut.size() - kNamedLeftOut) + " more.";
  ShowReport(ctx, text);
}

}  // namespace qf
