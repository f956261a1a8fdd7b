// Run: Add a Waypoint. Appends pages typed as TDs or as positions; the other form is computed.
#include <array>

#include "books/commands.h"
#include "books/page_fields.h"
#include "dialogs/select_page.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/book_alerts.h"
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

// What the fields of the add dialog hold, kept over a Retry.
using AddTexts = std::array<std::string, kAddFields.size()>;

// The add dialog for one page, its fields starting with `texts`. Fills the page buffer and
// `texts` and returns true on ADD RECORD.
bool RunAddDialog(Context& ctx, int16_t mode, AddTexts& texts) {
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
    w.AddField(i + 1, f.row, f.col, f.width, f.maxLength, texts[size_t(i)],
               FieldColoursOf(ctx.colours));
  }
  w.Separator(13);
  w.AddButton(kAddRecord.id, 14, 11, "ADD RECORD", true);
  w.AddButton(kExit.id, 14, 35, "Exit");
  w.SetFocus(F(1));
  const NumberField numbers[] = {{1, mode == kLoran ? "Loran TD1" : "Latitude"},
                                 {2, mode == kLoran ? "Loran TD2" : "Longitude"},
                                 {4, "Structure Type"},
                                 {5, "Loran Memory"}};
  int action;
  while ((action = RunForm(w, {kAddMoves, kLeave, false})) == kSave &&
         !NumbersTyped(ctx.ui, w, numbers)) {
  }
  if (action != kSave) return false;
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) texts[size_t(i)] = w.FieldText(i + 1);

  const double first = *NumberValue(w.FieldText(1)), second = *NumberValue(w.FieldText(2));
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

// Which of the typed TDs the triplet does not cover, and the range it would have to lie in.
std::string WhyNoFix(Context& ctx, const WaypointRecord& p) {
  const TripletCoverage coverage = CoverageOf(ctx.triplet);
  const std::string triplet = ctx.book.control.TripletCode();
  const double td[2] = {p.td1, p.td2};
  for (int k = 0; k < 2; ++k) {
    const TdRange& r = coverage.td[size_t(k)];
    if (!r.Contains(td[k]))
      return "TD" + std::to_string(k + 1) + " " + TwoDecimals(td[k]) + " is not within " +
             TwoDecimals(r.low) + " to " + TwoDecimals(r.high) + ", the range of " + triplet + ".";
  }
  return "TD1 " + TwoDecimals(p.td1) + " and TD2 " + TwoDecimals(p.td2) +
         " do not meet within the coverage of " + triplet + ".";
}

// Computes the form that was not typed; a TD the solver rejects asks whether to retry.
Step CompleteCoordinates(Context& ctx, int16_t mode) {
  WaypointRecord& p = ctx.book.page;
  if (mode == kLatLon) {
    SolveTypedPosition(ctx.triplet, p);
    return Step::kNext;
  }
  if (SolveTypedTds(ctx.triplet, p)) return Step::kNext;
  int answer =
      Alert(ctx.ui, "BAD TIME DELAY|The time delay value was out of range.|" + WhyNoFix(ctx, p),
            AlertStyle::kCentred, {9, 14, 15, 66}, {"Retry", "Exit"});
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
  AddTexts texts;  // kept when Retry offers the page again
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
    if (!RunAddDialog(ctx, mode, texts)) {
      mode = kLeft;
      return;
    }
    Step step = CompleteCoordinates(ctx, mode);
    if (step == Step::kRetry) continue;
    if (step == Step::kStop) return;
    texts = {};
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
