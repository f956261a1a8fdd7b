// Files: Restore Deleted. The pages deleted from the current book, newest first; the one chosen
// by its number comes back as the new last page, with its notes.
#include <cstdio>

#include "dialogs/report_window.h"
#include "files/commands.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/text.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/deleted_pages.h"

namespace qf {
namespace {

enum : int { kAccept = 1, kCancel = 2 };
constexpr Control kNumber = Field(1);
constexpr Control kOk = Button(1), kQuit = Button(2);
constexpr int kShown = 10;  // list lines in the window

// clang-format off
constexpr FocusRow kRestoreMoves[] = {
    //        enter          tab          backTab      up           down         left   right
    {kNumber, Act(kAccept),  To(kOk),     To(kQuit),   kStay,       To(kOk),     kStay, kStay},
    {kOk,     Act(kAccept),  To(kQuit),   To(kNumber), To(kNumber), kStay,       kStay, To(kQuit)},
    {kQuit,   Act(kCancel),  To(kNumber), To(kOk),     To(kNumber), kStay,       To(kOk), kStay},
};
// clang-format on

std::string ListLine(int n, const DeletedPage& d) {
  char text[96];
  std::snprintf(text, sizeof text, "%3d  %-20s %10s %10s%s", n, d.page.name.c_str(),
                TwoDecimals(d.page.td1).c_str(), TwoDecimals(d.page.td2).c_str(),
                TrimText(d.notes).empty() ? "" : "  notes");
  return text;
}

// The list number chosen, or nothing when the user left.
std::optional<int> AskWhich(Context& ctx, const std::vector<DeletedPage>& kept) {
  Window w(
      ctx.ui, 1,
      {{4, 8, 19, 72}, FrameStyle::kSingle, "Restore Deleted", true, WindowColoursOf(ctx.colours)});
  w.Print(1, 2, "Pages deleted from " + BookFileName(ctx.config) + ", newest first:");
  w.Print(2, 2, "  #  NAME                        TD1        TD2");
  const int shown = std::min<int>(kShown, int(kept.size()));
  for (int n = 1; n <= shown; ++n) w.Print(2 + n, 2, ListLine(n, kept[size_t(n - 1)]));
  if (int(kept.size()) > shown)
    w.Print(3 + shown, 2,
            "... and " + std::to_string(kept.size() - size_t(shown)) + " older ones (" +
                std::to_string(shown + 1) + " to " + std::to_string(kept.size()) + ")");
  w.Print(14, 2, "Number to put back as the last page:");
  w.AddField(kNumber.id, 14, 40, 5, 5, "", FieldColoursOf(ctx.colours));
  w.Separator(15);
  w.AddButton(kOk.id, 16, 18, "Restore", true);
  w.AddButton(kQuit.id, 16, 36, "Cancel");
  w.SetFocus(kNumber);
  for (;;) {
    if (RunForm(w, {kRestoreMoves, kCancel, false}) == kCancel) return std::nullopt;
    const std::optional<double> typed = NumberValue(w.FieldText(kNumber.id));
    if (typed && *typed >= 1 && *typed <= double(kept.size()) && *typed == int(*typed))
      return int(*typed);
    Alert(ctx.ui, "Type a number from 1 to " + std::to_string(kept.size()) + ".",
          AlertStyle::kCentred, {21, 20, 23, 60});
    w.SetFocus(kNumber);
  }
}

}  // namespace

void RestoreDeleted(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kWrite, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  std::vector<DeletedPage> kept;
  if (BookError e = ReadDeletedPages(ctx, kept); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (kept.empty()) {
    ShowReport(ctx, "No deleted waypoints are kept for this book.");
    return;
  }
  std::optional<int> which = AskWhich(ctx, kept);
  if (!which) return;
  const DeletedPage& chosen = kept[size_t(*which - 1)];
  int page = 0;
  if (BookError e = RestoreDeletedPage(ctx, book, chosen, page); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (BookError e = book.Close(); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  ShowReport(ctx, TrimText(chosen.page.name) + " is back in the book as page " +
                      std::to_string(page) + ".");
}

}  // namespace qf
