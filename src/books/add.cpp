// Run: Add a Waypoint. Appends pages typed as TDs or as positions; the other form is computed.
#include <array>

#include "books/commands.h"
#include "books/page_fields.h"
#include "dialogs/select_page.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"
#include "state/new_page.h"

namespace qf {
namespace {

// Held in resultCode across the pages of one run.
enum EntryMode : int16_t { kLoran = 1, kLatLon = 2, kNotChosen = 4, kLeft = 99 };

enum : int { kSave = 1, kLeave = 2 };
constexpr Control kAddRecord = Button(1);
constexpr Control kExit = Button(2);
constexpr Control F(int n) {
  return Field(n);
}

// clang-format off
constexpr FocusRow kAddMoves[] = {
    // at        enter             tab            backTab         up         down             left            right
    {F(1),       To(F(2)),         To(F(2)),      To(kAddRecord), kStay,     To(F(3)),        kStay,          kStay},
    {F(2),       To(F(3)),         To(F(3)),      To(F(1)),       To(F(1)),  To(F(3)),        kStay,          kStay},
    {F(3),       To(F(4)),         To(F(4)),      To(F(2)),       To(F(2)),  To(F(4)),        kStay,          kStay},
    {F(4),       To(F(5)),         To(F(5)),      To(F(3)),       To(F(3)),  To(F(6)),        kStay,          kStay},
    {F(5),       To(F(6)),         To(F(6)),      To(F(4)),       To(F(4)),  To(F(6)),        kStay,          kStay},
    {F(6),       To(F(7)),         To(F(7)),      To(F(5)),       To(F(5)),  To(F(7)),        kStay,          kStay},
    {F(7),       To(F(8)),         To(F(8)),      To(F(6)),       To(F(6)),  To(kAddRecord),  kStay,          kStay},
    {F(8),       To(F(9)),         To(F(9)),      To(F(7)),       To(F(7)),  To(kAddRecord),  kStay,          kStay},
    {F(9),       To(F(10)),        To(F(10)),     To(F(8)),       To(F(8)),  To(kAddRecord),  kStay,          kStay},
    {F(10),      To(F(11)),        To(F(11)),     To(F(9)),       To(F(9)),  To(kAddRecord),  kStay,          kStay},
    {F(11),      To(kAddRecord),   To(kAddRecord), To(F(10)),     To(F(10)), To(kAddRecord),  kStay,          kStay},
    {kAddRecord, Act(kSave),       To(F(1)),      To(F(11)),      To(F(9)),  To(F(1)),        To(kExit),      To(kExit)},
    {kExit,      Act(kLeave),      To(kAddRecord), To(kAddRecord), To(F(7)), To(F(1)),        To(kAddRecord), To(kAddRecord)},
};
// clang-format on

// The labels of both entry forms; the two TD or coordinate labels differ.
constexpr Label kCommonLabels[] = {
    {4, 3, "Waypoint name:"}, {6, 3, "Structure Type:"}, {6, 26, "Loran Memory:"},
    {8, 3, "Comments:"},      {10, 3, "Flag1:"},         {10, 13, "Flag2:"},
    {10, 23, "Flag3:"},       {10, 33, "Flag4:"},        {10, 43, "Flag5:"},
};
constexpr Label kLatLonLabels[] = {
    {1, 14, "DDMM.mm"}, {1, 36, "(D)DDMM.mm"}, {2, 3, "Latitude:"}, {2, 26, "Longitude:"}};

constexpr std::array<FieldSpec, 11> kAddFields = {{
    {2, 14, 9, 8},  // TD1 or latitude
    {2, 37, 9, 8},  // TD2 or longitude
    {4, 18, 21, 20},
    {6, 19, 2, 1},
    {6, 40, 3, 2},
    {8, 13, 31, 30},
    {10, 10, 2, 1},
    {10, 20, 2, 1},
    {10, 30, 2, 1},
    {10, 40, 2, 1},
    {10, 50, 2, 1},
}};

void ExplainAdd(Ui& ui) {
  Alert(ui,
        "ADD NEW DATA RECORD||Enter your waypoint information into the fields shown.|"
        "Use arrow and tab  keys to select field to change.|"
        "The <ESC> key will exit this function immediately.|"
        "<EXIT> will leave this function without adding a new record.|"
        "<ADD RECORD> will save the data as it appears on the screen.",
        AlertStyle::kCentred, {7, 9, 15, 71});
}

// The add dialog for one page. Fills the page buffer and returns true on ADD RECORD.
bool RunAddDialog(Context& ctx, int16_t mode) {
  WaypointRecord& page = ctx.book.page;
  Window w(ctx.ui, 1,
           {{5, 14, 18, 66},
            FrameStyle::kSingle,
            "Add Data Record",
            true,
            WindowColoursOf(ctx.colours)});
  if (mode == kLoran) {
    const std::string& gri = ctx.config.gri;
    w.Print(1, 16, gri + ctx.config.secondary1);
    w.Print(1, 39, gri + ctx.config.secondary2);
    w.Print(2, 3, "Loran TD1:");
    w.Print(2, 26, "Loran TD2:");
  } else {
    PrintLabels(w, kLatLonLabels);
  }
  PrintLabels(w, kCommonLabels);
  for (int i = 0; i < static_cast<int>(kAddFields.size()); ++i) {
    const FieldSpec& f = kAddFields[i];
    w.AddField(i + 1, f.row, f.col, f.width, f.maxLength, "", FieldColoursOf(ctx.colours));
  }
  w.Separator(13);
  w.AddButton(kAddRecord.id, 14, 11, "ADD RECORD", true);
  w.AddButton(kExit.id, 14, 35, "Exit");
  w.SetFocus(F(1));
  if (RunForm(w, {kAddMoves, kLeave, false}) != kSave) return false;

  const double first = NumberValue(w.FieldText(1)), second = NumberValue(w.FieldText(2));
  if (mode == kLoran) {
    page.td1 = first;
    page.td2 = second;
  } else {
    page.latitudeDdmm = first;
    page.longitudeDdmm = second;
  }
  StoreTypedFields(w, 3, page);
  return true;
}

enum class Step : uint8_t { kNext, kRetry, kStop };

// Computes the form that was not typed; a TD the solver rejects asks whether to retry.
Step CompleteCoordinates(Context& ctx, int16_t mode) {
  WaypointRecord& p = ctx.book.page;
  if (mode == kLatLon) {
    SolveTypedPosition(ctx.triplet, p);
    return Step::kNext;
  }
  if (SolveTypedTds(ctx.triplet, p)) return Step::kNext;
  int answer = Alert(ctx.ui, "BAD TIME DELAY|The time delay value was out of range.",
                     AlertStyle::kCentred, {10, 20, 13, 60}, {"Retry", "Exit"});
  return answer == 1 ? Step::kRetry : Step::kStop;
}

// The pages of one run, until the user stops or a failure does.
void AddPages(Context& ctx, Book& book) {
  if (BookError e = book.OpenBook(Book::Access::kWrite); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  int16_t& mode = ctx.config.resultCode;
  mode = kNotChosen;
  for (;;) {
    // Said before a page is typed that could not be stored.
    if (BookError e = book.RoomForPage(); !e.ok()) {
      ShowBookError(ctx.ui, e);
      return;
    }
    ShowPageNumber(ctx, kPageNumberColumn, book.lastRecord());
    if (ctx.config.expertMode == 1) ExplainAdd(ctx.ui);
    book.page() = NewPage(ctx.config);
    if (mode == kNotChosen) {
      // Escape chooses neither form and leaves, like Exit.
      int answer = Alert(ctx.ui, "Are you entering LORAN or LAT/LON coordinates?",
                         AlertStyle::kCentred, {10, 10, 12, 70}, {"LORAN", "LAT/LON"});
      if (answer == 0) return;
      mode = answer == 1 ? kLoran : kLatLon;
    }
    if (!RunAddDialog(ctx, mode)) {
      mode = kLeft;
      return;
    }
    Step step = CompleteCoordinates(ctx, mode);
    if (step == Step::kRetry) continue;
    if (step == Step::kStop) return;
    if (BookError e = book.AppendPage(); !e.ok()) {
      ShowBookError(ctx.ui, e);
      return;
    }
    if (Alert(ctx.ui, "New Waypoint Saved... enter another?", AlertStyle::kCentred,
              {10, 20, 13, 60}, {"OK", "No More"}) != 1)
      return;
  }
}

}  // namespace

void AddWaypoints(Context& ctx) {
  Book book(ctx);
  AddPages(ctx, book);
  CloseBook(ctx.ui, book);
}

}  // namespace qf
