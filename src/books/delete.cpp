// Run: Delete a Waypoint. Removes one page; every later page moves down one.
#include "books/commands.h"
#include "dialogs/select_page.h"
#include "platform/alert.h"
#include "platform/text.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/context.h"
#include "state/deleted_pages.h"

namespace qf {

void DeleteWaypoint(Context& ctx) {
  Book book(ctx);
  // The notes too: a copy of the page's text is kept with the page.
  if (BookError e = book.OpenBook(Book::Access::kWrite, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (ctx.config.expertMode == 1 &&
      Alert(ctx.ui,
            "                 DELETE WAYPOINT RECORD|"
            "   This function deletes an individual record from the current data "
            "file and moves every record above it down one position to fill in "
            "the space left by the deleted record.| | Do NOT stop this process"
            " while it is operating or you may lose ALL data in the file.| |"
            "   Be sure you have current backup of this file before proceeding!!",
            AlertStyle::kWrap, {7, 13, 20, 67}, {"Continue", "Exit Delete"}) == 2)
    return;
  if (book.lastRecord() < 2) {
    Alert(ctx.ui, "There are no waypoints in this book to delete!", AlertStyle::kCentred,
          {11, 15, 13, 65});
    return;
  }
  std::optional<int> record = SelectPage(ctx);
  if (!record) return;
  // The page chosen must still be at its place once the book is ours to write.
  WaypointRecord chosen, now;
  BookError e = book.ReadPages(*record, std::span(&chosen, 1));
  if (e.ok()) e = book.BeginWrite();
  if (e.ok()) e = book.ReadPages(*record, std::span(&now, 1));
  if (e.ok() && (*record > book.lastRecord() || EncodePage(now) != EncodePage(chosen)))
    e = BookError{BookError::kChanged, BookFileName(ctx.config), DosStatus::kOk};
  if (!e.ok()) {
    Alert(ctx.ui, e.Message() + "| The book is as it was: no waypoint was deleted.",
          AlertStyle::kWrap, kBookErrorRect);
    return;
  }
  // Nothing is deleted that cannot be put back.
  if (BookError e = KeepDeletedPage(ctx, book, *record); !e.ok()) {
    Alert(ctx.ui, e.Message() + "| No copy could be kept, so no waypoint was deleted.",
          AlertStyle::kWrap, kBookErrorRect);
    return;
  }
  const std::string name = TrimText(book.page().name);
  if (BookError e = book.DeletePage(*record); !e.ok()) {
    Alert(ctx.ui, e.Message() + "| The book is as it was: no waypoint was deleted.",
          AlertStyle::kWrap, kBookErrorRect);
    return;
  }
  if (BookError e = book.Close(); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  Alert(ctx.ui,
        "Record Deleted!|Page " + std::to_string(*record - 1) + (name.empty() ? "" : " " + name) +
            " can be put back|with Files, Restore Deleted.",
        AlertStyle::kCentred, {10, 15, 14, 65});
}

}  // namespace qf
