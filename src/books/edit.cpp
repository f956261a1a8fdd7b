// Run: Edit a Waypoint. Shows one page at a time with its notes; name, type, memory, comments,
// flags and notes can be changed, the coordinates only shown.
#include <algorithm>
#include <array>

#include "books/commands.h"
#include "books/page_fields.h"
#include "dialogs/select_page.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

// The dialog's results, as kept in resultCode.
enum : int16_t { kSaved = 0, kNext = 4, kPrev = 8, kSearch = 12, kLeave = 99 };
// RunForm ends on a non-zero action, so SAVE has its own.
constexpr int kSaveAction = 1;

constexpr Control kExit = Button(1), kSave = Button(2), kNextButton = Button(3),
                  kPrevButton = Button(4), kSearchButton = Button(5);
constexpr Control F(int n) {
  return Field(n);
}
constexpr int kNotesField = 14;

// clang-format off
constexpr FocusRow kEditMoves[] = {
    // at           enter              tab                 backTab             up         down       left                right
    {F(5),          To(F(6)),          To(F(6)),           To(kSearchButton),  kStay,     To(F(6)),  kStay,              kStay},
    {F(6),          To(F(7)),          To(F(7)),           To(F(5)),           To(F(5)),  To(F(8)),  kStay,              kStay},
    {F(7),          To(F(8)),          To(F(8)),           To(F(6)),           To(F(6)),  To(F(8)),  kStay,              kStay},
    {F(8),          To(F(9)),          To(F(9)),           To(F(7)),           To(F(7)),  To(F(9)),  kStay,              kStay},
    {F(9),          To(F(10)),         To(F(10)),          To(F(8)),           To(F(8)),  To(F(14)), kStay,              kStay},
    {F(10),         To(F(11)),         To(F(11)),          To(F(9)),           To(F(9)),  To(F(14)), kStay,              kStay},
    {F(11),         To(F(12)),         To(F(12)),          To(F(10)),          To(F(10)), To(F(14)), kStay,              kStay},
    {F(12),         To(F(13)),         To(F(13)),          To(F(11)),          To(F(11)), To(F(14)), kStay,              kStay},
    {F(13),         To(F(14)),         To(F(14)),          To(F(12)),          To(F(12)), To(F(14)), kStay,              kStay},
    {F(14),         To(kExit),         To(kExit),          To(F(13)),          kStay,     To(kExit), kStay,              kStay},
    {kExit,         Act(kLeave),       To(kSave),          To(F(14)),          To(F(9)),  To(F(5)),  To(kSearchButton),  To(kSave)},
    {kSave,         Act(kSaveAction),  To(kNextButton),    To(kExit),          To(F(10)), To(F(5)),  To(kExit),          To(kNextButton)},
    {kNextButton,   Act(kNext),        To(kPrevButton),    To(kSave),          To(F(11)), To(F(5)),  To(kSave),          To(kPrevButton)},
    {kPrevButton,   Act(kPrev),        To(kSearchButton),  To(kNextButton),    To(F(12)), To(F(5)),  To(kNextButton),    To(kSearchButton)},
    {kSearchButton, Act(kSearch),      To(F(5)),           To(kPrevButton),    To(F(13)), To(F(5)),  To(kPrevButton),    To(F(14))},
};
// clang-format on

// Fields 5 to 14, in this order.
constexpr int kFirstField = 5;
constexpr FieldSpec kEditFields[] = {
    {5, 23, 21, 20}, {7, 19, 2, 1},  {7, 58, 3, 2},  {9, 18, 31, 30}, {11, 15, 2, 1},
    {11, 27, 2, 1},  {11, 39, 2, 1}, {11, 51, 2, 1}, {11, 63, 2, 1},  {13, 2, 65, 256},
};

constexpr Label kEditLabels[] = {
    {5, 8, "Waypoint name: "}, {7, 3, "Structure Type: "}, {7, 44, "Loran Memory: "},
    {9, 8, "Comments: "},      {11, 8, "Flag1: "},         {11, 20, "Flag2: "},
    {11, 32, "Flag3: "},       {11, 44, "Flag4: "},        {11, 56, "Flag5: "},
    {12, 2, "Notes:"},
};

std::string Fixed(double v) {
  return FormatFixed(v, 5, 2);
}

// The text each edit field starts with.
std::array<std::string, 10> FieldTexts(const WaypointRecord& p, const NotesRecord& n) {
  std::array<std::string, 10> t;
  t[0] = TrimText(p.name);
  t[1] = std::to_string(p.structureType);
  t[2] = std::to_string(p.loranMemory);
  t[3] = TrimText(p.comments);
  for (int i = 0; i < 5; ++i) t[4 + i] = TrimText(p.flags.substr(i, 1));
  t[9] = TrimText(n.notesText);
  return t;
}

// The edit dialog over the page and notes buffers. On SAVE the page buffer takes the typed
// fields and `notes` the typed notes text; the notes buffer is left to the caller.
int16_t RunEditDialog(Context& ctx, std::string& notes) {
  WaypointRecord& p = ctx.book.page;
  const BookControlRecord& c = ctx.book.control;
  Window w(ctx.ui, 1,
           {{5, 7, 19, 73}, FrameStyle::kSingle, "Edit Data ", true, WindowColoursOf(ctx.colours)});
  w.Print(1, 20, c.gri + c.secondary1);
  w.Print(1, 48, c.gri + c.secondary2);
  w.Print(2, 8, "Loran TD1: " + Fixed(p.td1));
  w.Print(2, 36, "Loran TD2: " + Fixed(p.td2));
  w.Print(3, 8, " Latitude: " + Fixed(p.latitudeDdmm));
  w.Print(3, 36, "Longitude: " + Fixed(p.longitudeDdmm));
  PrintLabels(w, kEditLabels);
  w.PrintHighlight(7, 22, StructureScreenName(p.structureType));
  w.Separator(14);
  const std::array<std::string, 10> texts = FieldTexts(p, ctx.book.notes);
  for (int i = 0; i < 10; ++i) {
    const FieldSpec& f = kEditFields[i];
    // A converted book can hold a type or memory number longer than its field: the field takes
    // it whole, so that it shows as stored and a SAVE does not cut it.
    const int maxLength = std::max(f.maxLength, static_cast<int>(texts[i].size()));
    w.AddField(kFirstField + i, f.row, f.col, f.width, maxLength, texts[i],
               FieldColoursOf(ctx.colours));
  }
  w.AddButton(kExit.id, 15, 5, "Exit", true);
  w.AddButton(kSave.id, 15, 17, "SAVE");
  w.AddButton(kNextButton.id, 15, 30, "Next");
  w.AddButton(kPrevButton.id, 15, 42, "Prev");
  w.AddButton(kSearchButton.id, 15, 54, "Search");
  w.SetFocus(F(kFirstField));
  const NumberField numbers[] = {{kFirstField + 1, "Structure Type"},
                                 {kFirstField + 2, "Loran Memory"}};
  int action;
  while ((action = RunForm(w, {kEditMoves, kLeave, false})) == kSaveAction &&
         !NumbersTyped(ctx.ui, w, numbers)) {
  }
  if (action != kSaveAction) return static_cast<int16_t>(action);

  StoreTypedFields(w, kFirstField, p);
  notes = w.FieldText(kNotesField);
  return kSaved;
}

// Stores the page at `record` with its notes text, all or nothing: whatever fails, the book
// holds the page and its notes as shown, or as saved. One write decides: the page alone, the
// notes alone in their own record, or, when both change or the page gets its first notes, a new
// notes record holding the text, counted first, and then the page pointing to it. `shown` is
// the page as read; the page buffer holds it as edited. `readOnly`, when set, says why the
// open book cannot be written; nothing is tried then.
void SavePage(Context& ctx, Book& book, int record, const WaypointRecord& shown,
              const std::string& shownNotes, const std::string& notes, const BookError& readOnly) {
  if (!readOnly.ok()) {
    ShowBookError(ctx.ui, readOnly);
    return;
  }
  const WaypointRecord edited = book.page();
  auto fail = [&](const BookError& e, const char* state) {
    Alert(ctx.ui, e.Message() + state, AlertStyle::kWrap, kBookErrorRect);
    (void)book.EndWrite();
  };
  if (BookError e = book.BeginWrite(); !e.ok()) return ShowBookError(ctx.ui, e);
  // Another program may have changed the book while the page was on the screen.
  WaypointRecord now;
  if (BookError e = book.ReadPages(record, std::span(&now, 1)); !e.ok())
    return fail(e, "| The waypoint is as it was.");
  if (record > book.lastRecord() || EncodePage(now) != EncodePage(shown))
    return fail(BookError{BookError::kChanged, BookFileName(ctx.config), DosStatus::kOk}, "");
  book.page() = edited;
  book.page().notesRecord = shown.notesRecord;
  const bool notesChanged = TrimText(notes) != TrimText(shownNotes);
  const bool pageChanged = EncodePage(book.page()) != EncodePage(shown);
  BookError e;
  if (notesChanged && shown.notesRecord > 0 && !pageChanged) {
    book.notes().ownerRecord = static_cast<int16_t>(record);
    book.notes().notesText = notes.substr(0, 254);
    e = book.WriteNotes(shown.notesRecord);
  } else {
    if (notesChanged) {
      e = book.AllocateNotes(record, notes);
      if (e.kind == BookError::kNotesFull) {
        // The rest of the page is still saved, with its old notes.
        ShowBookError(ctx.ui, e);
        e = {};
      }
    }
    if (e.ok()) e = book.WritePage(record);
  }
  if (!e.ok()) return fail(e, "| The waypoint and its notes are as they were.");
  if (e = book.EndWrite(); !e.ok())
    Alert(ctx.ui, e.Message() + "| The waypoint was saved as shown, but may not be on the disk.",
          AlertStyle::kWrap, kBookErrorRect);
  else
    SayOnMenuRow(ctx, "Page " + std::to_string(record - 1) + " saved");
}

void ExplainEdit(Ui& ui) {
  Alert(ui,
        "EDIT DATA RECORD||Enter your waypoint information into the fields|"
        "shown. Use arrow keys to select field to change.|"
        "The <ESC> key will exit this function immediately.|"
        "<EXIT> will leave this function without changing any data.|"
        "<SAVE> will save the data as it appears on the screen.|"
        "<Next> will display the next higher sequential record.|"
        "<Prev> will display the next lower sequential record.|"
        "<Search> will Prompt you for another record number to display.",
        AlertStyle::kCentred, {5, 9, 17, 71});
}

// The box for a book without pages: 1 Add Data, 2 Select New File, 3 (or Escape) Exit.
int AskWhatToDoWithEmptyBook(Context& ctx) {
  return Alert(ctx.ui,
               "  There is no data in QF50BOOK." + ctx.config.bookSuffix +
                   ". You probably just| created this book and haven't put any"
                   " waypoints into| it as yet.|"
                   " You will have to enter some waypoint data or select|"
                   " another data file.",
               AlertStyle::kWrap, {10, 14, 16, 67}, {"Add Data", "Select New File", "Exit"});
}

// Pages shown one at a time until the user leaves.
void EditPages(Context& ctx, Book& book) {
  BookError readOnly;
  auto open = [&] {
    readOnly = {};
    BookError e = book.OpenBook(Book::Access::kWrite, Book::Notes::kYes);
    // A book that may not be written (a write-protected disk, a read-only copy, a damaged book)
    // can still be looked at; every SAVE then says why it cannot be stored.
    const bool denied = e.kind == BookError::kOpen && e.dos == DosStatus::kAccessDenied;
    const bool damaged = e.kind == BookError::kDamaged && !e.detail.empty();
    if (denied || damaged) {
      BookError look = book.OpenBook(Book::Access::kRead, Book::Notes::kYes);
      if (look.ok() || (damaged && look.kind == BookError::kDamaged)) {
        readOnly = denied ? BookError{BookError::kWrite, e.file, e.dos} : e;
        Alert(ctx.ui, readOnly.Message() + "| Its pages are shown, but changes cannot be saved.",
              AlertStyle::kWrap, kBookErrorRect);
        return true;
      }
    }
    if (!e.ok()) ShowBookError(ctx.ui, e);
    return e.ok();
  };
  if (!open()) return;
  if (ctx.config.expertMode == 1) ExplainEdit(ctx.ui);
  while (book.lastRecord() < 2) {
    const int answer = AskWhatToDoWithEmptyBook(ctx);
    book.Close();
    if (answer == 1) {
      AddWaypoints(ctx);
      return;
    }
    if (answer != 2) return;
    ChooseBook(ctx);
    if (!open()) return;
  }

  int r = PageToRecord(1);
  bool choose = true;
  for (;;) {
    if (choose && book.lastRecord() > 2) {
      std::optional<int> chosen = SelectPage(ctx);
      if (!chosen) return;
      r = *chosen;
    }
    choose = false;
    r = std::clamp(r, PageToRecord(1), book.lastRecord());
    ctx.config.currentPage = static_cast<int16_t>(r);
    ShowPageNumber(ctx, kPageNumberColumn, r - 1);
    BookError e = book.ReadPage(r);
    if (e.ok()) {
      if (book.page().notesRecord > 0)
        e = book.ReadNotes(book.page().notesRecord);
      else
        book.notes() = NotesRecord{};
    }
    if (!e.ok()) {
      ShowBookError(ctx.ui, e);
      return;
    }
    const WaypointRecord shown = book.page();
    const std::string shownNotes = book.notes().notesText;
    std::string notes;
    const int16_t result = RunEditDialog(ctx, notes);
    ctx.config.resultCode = result;
    switch (result) {
      case kSaved:
        // Shown again as stored, also when the SAVE failed: the book can still be browsed.
        SavePage(ctx, book, r, shown, shownNotes, notes, readOnly);
        break;
      case kNext:
        ++r;
        break;
      case kPrev:
        --r;
        break;
      case kSearch:
        choose = true;
        break;
      default:
        return;
    }
  }
}

}  // namespace

void EditWaypoints(Context& ctx) {
  Book book(ctx);
  EditPages(ctx, book);
  CloseBook(ctx.ui, book);
}

}  // namespace qf
