// Files: Import TDs. A list of TDs typed into a spreadsheet or a text file becomes pages of the
// current book, after a preview of the rows as they will be stored.
#include <algorithm>
#include <functional>
#include <vector>

#include "dialogs/report_window.h"
#include "dialogs/requests.h"
#include "exchange/page_duplicates.h"
#include "exchange/td_list.h"
#include "files/commands.h"
#include "platform/alert.h"
#include "platform/host_file.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"

namespace qf {
namespace {

enum : int {
  kImport = 1,
  kCancel = 2,
  kScrollBar = 3,
  kImportAll = 4,
  kLeading1 = 5,
  kLeading2 = 6
};
constexpr Rect kPreview{3, 2, 22, 79};
constexpr int kListRows = 16;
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
  if (!list.twice.empty()) {
    lines.push_back({});
    lines.push_back({"In the book already, with the same TDs (Import All takes them):"});
    for (const TdListRow& row : list.twice)
      lines.push_back({"Line " + std::to_string(row.line) + ": " + TrimText(row.page.name)});
  }
  if (!list.refused.empty()) {
    lines.push_back({});
    lines.push_back({"Not imported:"});
    for (const TdListRefusal& r : list.refused)
      wrapped("Line " + std::to_string(r.line) + ": " + r.reason, "   ");
  }
  return lines;
}

// Reads the list again with the leading digits typed in the preview.
using Reread = std::function<TdList(const TdListOptions&)>;

// The preview: kImport (the rows), kImportAll (those the book holds already too) or kCancel.
// `list` ends as last read.
int Preview(Context& ctx, TdList& list, const Reread& reread) {
  const ColourScheme& c = ctx.colours;
  Window w(ctx.ui, 1, {kPreview, FrameStyle::kSingle, "Import TDs", true, WindowColoursOf(c)});
  w.Separator(kListRows + 1);
  // Leading digits for shorthand the list leaves open; Enter in a field reads the list again.
  const ConfigRecord& config = ctx.config;
  w.Print(kListRows + 3, 2, "Leading digits of shorthand:");
  w.Print(kListRows + 3, 32, "TD1 " + config.gri + config.secondary1);
  w.Print(kListRows + 3, 53, "TD2 " + config.gri + config.secondary2);
  w.AddField(kLeading1, kListRows + 3, 43, 4, 4, "", FieldColoursOf(c));
  w.AddField(kLeading2, kListRows + 3, 64, 4, 4, "", FieldColoursOf(c));

  std::vector<Line> lines;
  std::vector<int> buttons;  // in their order for Tab and the arrows, then the two fields
  int last = 0;
  auto lay_out = [&] {
    lines = PreviewLines(list);
    const int count = static_cast<int>(list.rows.size());
    const int repaired =
        static_cast<int>(std::count_if(list.rows.begin(), list.rows.end(), [](const TdListRow& r) {
          return r.td[0].repaired || r.td[1].repaired;
        }));
    std::string summary = std::to_string(count) + (count == 1 ? " row" : " rows") + " to import";
    if (repaired > 0) summary += ", " + std::to_string(repaired) + " with repaired values (*)";
    if (!list.twice.empty())
      summary += ", " + std::to_string(list.twice.size()) + " in the book already";
    if (!list.refused.empty()) summary += ", " + std::to_string(list.refused.size()) + " refused";
    w.ClearRow(kListRows + 2);
    w.PrintCentred(kListRows + 2, summary + ".");
    for (int id : buttons) w.RemoveButton(id);
    buttons.clear();
    if (count > 0) buttons.push_back(kImport);
    if (!list.twice.empty()) buttons.push_back(kImportAll);
    buttons.push_back(kCancel);
    const int row = kListRows + 4;
    if (buttons.size() == 3) {
      w.AddButton(kImport, row, 14, "Import", true);
      w.AddButton(kImportAll, row, 32, "Import All");
      w.AddButton(kCancel, row, 54, "Cancel");
    } else if (buttons.size() == 2) {
      w.AddButton(buttons[0], row, 24, buttons[0] == kImport ? "Import" : "Import All",
                  buttons[0] == kImport);
      w.AddButton(kCancel, row, 46, "Cancel");
    } else {
      w.AddButton(kCancel, row, 36, "OK", true);
    }
    w.RemoveButton(kScrollBar);
    last = std::max(0, static_cast<int>(lines.size()) - kListRows);
    if (last > 0) w.AddVScrollBar(kScrollBar, 78, 1, kListRows, kListRows - 2);
    return count;
  };
  // Nothing new: Enter leaves the book as it is.
  std::vector<Control> ring;
  auto make_ring = [&] {
    ring.clear();
    for (int id : buttons) ring.push_back(Button(id));
    ring.push_back(Field(kLeading1));
    ring.push_back(Field(kLeading2));
  };
  const int count = lay_out();
  make_ring();
  w.SetFocus(count > 0 ? ring.front() : Button(kCancel));
  int top = 0;
  for (;;) {
    top = std::clamp(top, 0, last);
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
    if (e.kind == DialogEvent::kButton && e.id != kScrollBar) return e.id;
    if (e.IsKey(Key::kEscape)) return kCancel;
    const bool inField = w.focus() == Field(kLeading1) || w.focus() == Field(kLeading2);
    if (e.IsKey(Key::kEnter) && inField) {
      TdListOptions options;
      options.leading = {TrimText(w.FieldText(kLeading1)), TrimText(w.FieldText(kLeading2))};
      for (const std::string& digits : options.leading)
        if (digits.find_first_not_of("0123456789") != std::string::npos) {
          ShowReport(ctx, "Leading digits are digits only, as 14 for 14345.6.");
          options = {};
        }
      const Control focus = w.focus();
      list = reread(options);
      lay_out();
      make_ring();
      w.SetFocus(focus);
      top = 0;
      continue;
    }
    if (e.IsKey(Key::kEnter)) {
      for (int id : buttons)
        if (w.focus() == Button(id)) return id;
      return kCancel;
    }
    size_t at = 0;
    for (size_t i = 0; i < ring.size(); ++i)
      if (w.focus() == ring[i]) at = i;
    const size_t n = ring.size();
    if (e.IsKey(Key::kTab) || (!inField && e.IsKey(Key::kRight))) w.SetFocus(ring[(at + 1) % n]);
    if (e.IsKey(Key::kBackTab) || (!inField && e.IsKey(Key::kLeft)))
      w.SetFocus(ring[(at + n - 1) % n]);
    if (e.IsKey(Key::kUp) || e.kind == DialogEvent::kScrollUp) --top;
    if (e.IsKey(Key::kDown) || e.kind == DialogEvent::kScrollDown) ++top;
    if (e.IsKey(Key::kPageUp)) top -= kListRows;
    if (e.IsKey(Key::kPageDown)) top += kListRows;
    if (e.IsKey(Key::kHome)) top = 0;
    if (e.IsKey(Key::kEnd)) top = last;
    if (e.kind == DialogEvent::kScrollTrack)
      top = (e.position - 1) * last / std::max(1, kListRows - 3);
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
  Expected<std::string> text = where.status != DosStatus::kOk
                                   ? Fail(std::string(Describe(where.status)))
                                   : ReadWholeFile(where.path);
  if (!text) {
    ShowReport(ctx, *name + " cannot be read: " + text.error().reason + ".");
    return;
  }
  // A long list shows how far the reading has come.
  const TripletCoverage coverage = CoverageOf(ctx.triplet);
  auto read = [&](const TdListOptions& options) {
    ProgressWindow progress(ctx, "Line");
    TdList list = ReadTdList(
        *text, ctx.config, ctx.triplet, coverage,
        [&](size_t line, size_t lines) { progress.Show(line, lines); }, options);
    progress.Close();
    return list;
  };
  TdList list = read({});
  if (!list.error.empty()) {
    ShowReport(ctx, *name + " was refused:| |" + list.error + "| |The book is unchanged.");
    return;
  }
  if (BookError e = SetAsideRowsThereAlready(book, list); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (std::string full = NoRoomFor(list, book.roomForPages()); !full.empty()) {
    ShowReport(ctx, *name + " was refused:| |" + full + "| |The book is unchanged.");
    return;
  }
  const int choice = Preview(ctx, list, [&](const TdListOptions& options) {
    TdList again = read(options);
    if (again.error.empty()) (void)SetAsideRowsThereAlready(book, again);
    return again;
  });
  if (choice == kCancel) return;
  if (choice == kImportAll) {
    list.rows.insert(list.rows.end(), list.twice.begin(), list.twice.end());
    std::stable_sort(list.rows.begin(), list.rows.end(),
                     [](const TdListRow& a, const TdListRow& b) { return a.line < b.line; });
    if (std::string full = NoRoomFor(list, book.roomForPages()); !full.empty()) {
      ShowReport(ctx, *name + " was refused:| |" + full + "| |The book is unchanged.");
      return;
    }
  }
  if (list.rows.empty()) return;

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
