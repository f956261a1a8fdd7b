// Config: Data File. Lists the books on the data drive, checks a chosen one, or creates a new
// book for a suffix, triplet and correction the user gives.
#include "books/choose_book.h"

#include <algorithm>

#include "books/commands.h"
#include "dialogs/requests.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

constexpr int kShownEntries = 10;
enum : int { kOkButton = 1, kScrollBar = 3, kClickArea = 4 };

struct ListKey {
  Key key;
  int (*select)(int s, int n);
};
constexpr ListKey kListKeys[] = {
    {Key::kDown, [](int s, int n) { return s < n ? s + 1 : s; }},
    {Key::kTab, [](int s, int n) { return s < n ? s + 1 : s; }},
    {Key::kUp, [](int s, int) { return s > 1 ? s - 1 : s; }},
    {Key::kBackTab, [](int s, int) { return s > 1 ? s - 1 : s; }},
    {Key::kHome, [](int, int) { return 1; }},
    {Key::kEnd, [](int, int n) { return n; }},
    {Key::kPageUp, [](int s, int) { return s > 10 ? s - 10 : 1; }},
    {Key::kPageDown, [](int s, int n) { return s < n - 9 ? s + 10 : n; }},
};

}  // namespace

BookListView BookListView::Start(int entries) {
  BookListView v;
  v.n = entries;
  v.bottom = std::min(kShownEntries, entries);
  return v;
}

void BookListView::Apply(const DialogEvent& e) {
  int s = selected;
  switch (e.kind) {
    case DialogEvent::kKey:
      for (const ListKey& k : kListKeys)
        if (e.input.key == k.key) s = k.select(selected, n);
      break;
    case DialogEvent::kScrollUp:
      if (e.id == kScrollBar && s > 1) --s;
      break;
    case DialogEvent::kScrollDown:
      if (e.id == kScrollBar && s < n) ++s;
      break;
    case DialogEvent::kScrollTrack:
      if (e.id == kScrollBar)
        s = static_cast<int>(RoundHalfEven(static_cast<long double>(e.position) * n / 10));
      break;
    case DialogEvent::kArea:
      if (e.id == kClickArea) s = top + e.row - 1;
      break;
    default:
      break;
  }
  if (s >= 1 && s <= n) selected = s;  // a track position or row with no entry selects nothing
  Adjust();
}

void BookListView::Adjust() {
  if (n <= kShownEntries) {
    top = 1;
    bottom = n;
    return;
  }
  if (selected < top) {
    top = selected;
    bottom = std::min(selected + 9, n);
  }
  if (selected > bottom) {
    bottom = selected;
    top = selected - 9;
    if (top < 1) {
      top = 1;
      bottom = kShownEntries;
    }
  }
  bottom = std::min(bottom, n);
}

namespace {

// The list of books and "Make Another": the accepted entry, or nothing for Escape.
std::optional<int> BookList(Context& ctx, const std::vector<std::string>& entries) {
  const ColourScheme& c = ctx.colours;
  Window w(ctx.ui, 1,
           {{6, 33, 17, 46}, FrameStyle::kSingle, "Data Books", true, WindowColoursOf(c)});
  w.Separator(11);
  w.AddButton(kOkButton, 12, 5, "OK", true);
  w.AddVScrollBar(kScrollBar, 15, 0, 11, 10);
  w.SetThumb(kScrollBar, 1);
  w.AddArea(kClickArea, 1, 2, 11, 13);
  w.SetFocus(kNoControl);
  BookListView view = BookListView::Start(static_cast<int>(entries.size()));
  for (;;) {
    for (int row = 1; row <= kShownEntries; ++row) {
      w.ClearRow(row);
      const int i = view.top + row - 1;
      if (i > view.bottom) continue;
      w.Print(row, 2, entries[i - 1], i == view.selected ? c.highlight : c.windowFore,
              c.windowBack);
    }
    DialogEvent e = w.NextEvent();
    if ((e.kind == DialogEvent::kButton && e.id == kOkButton) || e.IsKey(Key::kEnter))
      return view.selected;
    if (e.IsKey(Key::kEscape)) return std::nullopt;
    view.Apply(e);
  }
}

// Makes the listed book current when it is one; false after the alert when it is not.
bool ChooseExistingBook(Context& ctx, const std::string& entry) {
  const std::string suffix = SuffixOf(entry);
  BookControlRecord control;
  // A listed name whose extension is not three characters long has no suffix to keep: it is
  // told to be renamed, under the name the list shows.
  BookError e = entry == "QF50BOOK." + suffix
                    ? CheckBookFile(ctx.dos, BookFileName(ctx.config.dataDrive, suffix), control)
                    : BookError{BookError::kNotBook, entry, DosStatus::kOk, {}};
  if (e.kind == BookError::kNotBook) {
    Alert(ctx.ui,
          entry +
              " not in QF50 data file format.| Please select another data book!|"
              "Only Quillfin electronic numbers books should be|"
              "named QF50BOOK.xxx.  Rename file as soon as possible.",
          AlertStyle::kCentred, {10, 10, 16, 70});
    return false;
  }
  if (!e.ok()) {
    ShowBookError(ctx.ui, e);
    return false;
  }
  ctx.book.control = control;
  ctx.config.bookSuffix = suffix;
  CopyTriplet(control, ctx.config);
  SetBookItemsEnabled(ctx.ui, true);
  PrintStatusFields(ctx);
  return true;
}

void CreateNewBook(Context& ctx, const std::vector<std::string>& books) {
  const ConfigRecord before = ctx.config;
  std::optional<std::string> suffix = SuffixDialog(ctx, books);
  if (!suffix) return;
  ctx.config.bookSuffix = *suffix;
  ChooseTriplet(ctx.ui, ctx.config, ctx.colours);
  AskMagneticCorrection(ctx.ui, ctx.config, ctx.colours);

  // A cancelled pair window can leave letters that the new chain does not have; such a book
  // could never be opened, so it is not created.
  TripletGeometry check;
  bool created = false;
  if (SetUpTriplet(check, 0, ctx.config.TripletCode()) != TripletStatus::kOk)
    ShowTripletError(ctx.ui, ctx.config.TripletCode());
  else if (BookError e = CreateBook(ctx); !e.ok())
    ShowBookError(ctx.ui, e);
  else
    created = true;
  if (created)
    SetBookItemsEnabled(ctx.ui, true);
  else
    ctx.config = before;
  PrintStatusFields(ctx);
  if (created) SayOnMenuRow(ctx, "New book " + *suffix + " is in use");
}

}  // namespace

void ChooseBook(Context& ctx) {
  if (!CheckDataDrive(ctx)) return;
  const std::vector<std::string> books = ctx.dos.Find(BookFileName(ctx.config.dataDrive, "*"));
  std::vector<std::string> entries = books;
  entries.push_back("Make Another");
  for (;;) {
    std::optional<int> s = BookList(ctx, entries);
    if (!s) return;
    if (*s == static_cast<int>(entries.size())) {
      CreateNewBook(ctx, books);
      return;
    }
    if (ChooseExistingBook(ctx, entries[*s - 1])) return;
  }
}

}  // namespace qf
