// Files: Import TDs. A list of TDs typed into a spreadsheet or a text file becomes pages of the
// current book, after a preview of the rows as they will be stored.
#include <algorithm>
#include <vector>

#include "dialogs/report_window.h"
#include "dialogs/requests.h"
#include "exchange/td_list.h"
#include "files/commands.h"
#include "platform/alert.h"
#include "platform/host_file.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"

namespace qf {
namespace {

enum : int { kImport = 1, kCancel = 2, kScrollBar = 3 };
constexpr Rect kPreview{3, 2, 22, 79};
constexpr int kListRows = 17;
constexpr int kListWidth = 76;

struct Line {
  std::string text;
  bool marked = false;  // a row with a repaired value
};

std::vector<Line> PreviewLines(const TdList& list) {
  std::vector<Line> lines;
  auto wrapped = [&](const std::string& text, const std::string& indent) {
    bool first = true;
    for (const std::string& l : AlertLines(text, kListWidth - static_cast<int>(indent.size()))) {
      lines.push_back({(first ? "" : indent) + l});
      first = false;
    }
  };
  for (const std::string& note : list.notes) wrapped(note, "");
  if (!list.rows.empty()) {
    lines.push_back({});
    lines.push_back({PreviewHeading()});
    for (const TdListRow& row : list.rows)
      lines.push_back({PreviewLine(row), row.td[0].repaired || row.td[1].repaired});
  }
  if (!list.refused.empty()) {
    lines.push_back({});
    lines.push_back({"Not imported:"});
    for (const TdListRefusal& r : list.refused)
      wrapped("Line " + std::to_string(r.line) + ": " + r.reason, "   ");
  }
  return lines;
}

// The preview: true when the user imports the rows.
bool Preview(Context& ctx, const TdList& list) {
  const ColourScheme& c = ctx.colours;
  const std::vector<Line> lines = PreviewLines(list);
  const int count = static_cast<int>(list.rows.size());
  const int repaired =
      static_cast<int>(std::count_if(list.rows.begin(), list.rows.end(), [](const TdListRow& r) {
        return r.td[0].repaired || r.td[1].repaired;
      }));
  Window w(ctx.ui, 1, {kPreview, FrameStyle::kSingle, "Import TDs", true, WindowColoursOf(c)});
  w.Separator(18);
  std::string summary = std::to_string(count) + (count == 1 ? " row" : " rows") + " to import";
  if (repaired > 0) summary += ", " + std::to_string(repaired) + " with repaired values (*)";
  if (!list.refused.empty()) summary += ", " + std::to_string(list.refused.size()) + " refused";
  w.PrintCentred(19, summary + ".");
  if (count > 0) {
    w.AddButton(kImport, 20, 24, "Import", true);
    w.AddButton(kCancel, 20, 46, "Cancel");
  } else {
    w.AddButton(kCancel, 20, 36, "OK", true);
  }
  const int last = std::max(0, static_cast<int>(lines.size()) - kListRows);
  if (last > 0) w.AddVScrollBar(kScrollBar, 78, 1, kListRows, kListRows - 2);
  w.SetFocus(Button(count > 0 ? kImport : kCancel));
  int top = 0;
  for (;;) {
    for (int row = 1; row <= kListRows; ++row) {
      w.ClearRow(row);
      const size_t i = static_cast<size_t>(top + row - 1);
      if (i >= lines.size()) continue;
      const std::string text = lines[i].text.substr(0, kListWidth);
      if (lines[i].marked)
        w.PrintHighlight(row, 2, text);
      else
        w.Print(row, 2, text);
    }
    if (last > 0) w.SetThumb(kScrollBar, 1 + top * (kListRows - 3) / last);
    DialogEvent e = w.NextEvent();
    if (e.kind == DialogEvent::kButton) return e.id == kImport;
    if (e.IsKey(Key::kEscape)) return false;
    if (e.IsKey(Key::kEnter)) return w.focus() == Button(kImport);
    const bool move =
        e.IsKey(Key::kTab) || e.IsKey(Key::kBackTab) || e.IsKey(Key::kLeft) || e.IsKey(Key::kRight);
    if (move && count > 0) w.SetFocus(Button(w.focus() == Button(kImport) ? kCancel : kImport));
    if (e.IsKey(Key::kUp) || e.kind == DialogEvent::kScrollUp) --top;
    if (e.IsKey(Key::kDown) || e.kind == DialogEvent::kScrollDown) ++top;
    if (e.IsKey(Key::kPageUp)) top -= kListRows;
    if (e.IsKey(Key::kPageDown)) top += kListRows;
    if (e.IsKey(Key::kHome)) top = 0;
    if (e.IsKey(Key::kEnd)) top = last;
    if (e.kind == DialogEvent::kScrollTrack)
      top = (e.position - 1) * last / std::max(1, kListRows - 3);
    top = std::clamp(top, 0, last);
  }
}

}  // namespace

void ImportTds(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kWrite); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  std::optional<std::string> name = AskFileName(ctx.ui, ctx.colours);
  if (!name || name->empty()) return;
  Dos::Resolved where = ctx.dos.Resolve(*name);
  std::string text;
  std::optional<std::string> unreadable = where.status != DosStatus::kOk
                                              ? std::string(Describe(where.status))
                                              : ReadWholeFile(where.path, text);
  if (unreadable) {
    ShowReport(ctx, *name + " cannot be read: " + *unreadable + ".");
    return;
  }
  // A long list shows how far the reading has come.
  ProgressWindow progress(ctx, "Line");
  TdList list = ReadTdList(text, ctx.config, ctx.triplet,
                           [&](size_t line, size_t lines) { progress.Show(line, lines); });
  progress.Close();
  if (!list.error.empty()) {
    ShowReport(ctx, *name + " was refused:| |" + list.error + "| |The book is unchanged.");
    return;
  }
  if (std::string full = NoRoomFor(list, book.roomForPages()); !full.empty()) {
    ShowReport(ctx, *name + " was refused:| |" + full + "| |The book is unchanged.");
    return;
  }
  if (!Preview(ctx, list) || list.rows.empty()) return;

  std::vector<WaypointRecord> pages;
  for (const TdListRow& row : list.rows) pages.push_back(row.page);
  const int first = book.pageCount() + 1;
  if (BookError e = book.AppendPages(pages); !e.ok()) {
    ShowReport(ctx, e.Message() + "| |Nothing was imported: the book is as it was.");
    return;
  }
  if (BookError e = book.Close(); !e.ok()) {  // synced: a failure there is a failed write
    ShowBookError(ctx.ui, e);
    return;
  }
  const int n = static_cast<int>(pages.size());
  ShowReport(ctx, std::to_string(n) + (n == 1 ? " waypoint" : " waypoints") + " imported into " +
                      BookFileName(ctx.config) + " as " +
                      (n == 1 ? "page " + std::to_string(first)
                              : "pages " + std::to_string(first) + " to " +
                                    std::to_string(book.pageCount())) +
                      ".");
}

}  // namespace qf
