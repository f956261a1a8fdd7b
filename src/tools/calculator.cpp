// Run: Calculator. Heading, distance and times underway from a current fix to a destination,
// each given as a page of the book or as a TD pair of its triplet, for as many calculations as
// the user likes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/select_page.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "tools/commands.h"

namespace qf {
namespace {

// What ends a run of the form: Enter in field 1 to 4 (its number), or a button.
enum : int { kCalcAction = 5, kAgainAction, kQuitAction };

constexpr Control kCalc = Button(1), kAgain = Button(2), kQuit = Button(3);
constexpr Control F(int n) {
  return Field(n);
}

// clang-format off
constexpr FocusRow kCalculatorMoves[] = {
    // at    enter              tab          backTab      up         down        left         right
    {F(1),   Act(1),            To(F(2)),    To(kQuit),   kStay,     To(F(2)),   kStay,       kStay},
    {F(2),   Act(2),            To(F(3)),    To(F(1)),    To(F(1)),  To(F(3)),   kStay,       kStay},
    {F(3),   Act(3),            To(F(4)),    To(F(2)),    To(F(2)),  To(F(4)),   kStay,       kStay},
    {F(4),   Act(4),            To(kCalc),   To(F(3)),    To(F(3)),  To(kCalc),  kStay,       kStay},
    {kCalc,  Act(kCalcAction),  To(kAgain),  To(F(4)),    To(F(4)),  To(F(1)),   To(kQuit),   To(kAgain)},
    {kAgain, Act(kAgainAction), To(kQuit),   To(kCalc),   To(F(4)),  To(F(1)),   To(kCalc),   To(kQuit)},
    {kQuit,  Act(kQuitAction),  To(F(1)),    To(kAgain),  To(F(4)),  To(F(1)),   To(kAgain),  To(kCalc)},
};
// clang-format on

// A number typed in the first field of a fix below this is a page number, from it up a TD1.
constexpr double kLowestTd = 9999;

// Everything written after the form is drawn keeps these colours whatever the palette; so do the
// labels of a form redrawn by Again.
constexpr int kValueFore = 15, kValueBack = 6;
constexpr int kRedrawnFore = 0, kRedrawnBack = 6;

constexpr int kResultRow = 8, kHeadingCol = 14, kDistanceCol = 38, kTimesRow = 13;
// "nautical miles." keeps this many cells for the distance; a longer one pushes it right.
constexpr int kDistanceCells = 5;
constexpr char kDistanceTail[] = " nautical miles.";

struct Fix {
  double td1 = 0, td2 = 0;
  bool page = false;  // taken from a page: its TD2 field plays no part
};

// Where each fix is typed and shown, and where the focus goes once it is taken.
struct FixPlace {
  Control first, second;  // page number or TD1; TD2
  int nameRow, tdRow;     // rows of the two prompts, which a page or a TD overwrites
  Rect invalidPage;       // the alert for a page outside the book
  Rect invalidTd;         // the alert for a TD2 that is no number
  Control afterPage;      // where the focus goes after a page, or after the TD2
  const char* what;       // the fix's name in the coverage alert
};
constexpr FixPlace kFixPlaces[2] = {
    {F(1), F(2), 2, 3, {6, 35, 8, 70}, {7, 35, 9, 70}, F(3), "current position"},
    {F(3), F(4), 5, 6, {9, 35, 11, 70}, {10, 35, 12, 70}, kCalc, "destination"},
};

// Three digits with leading zeros.
std::string HeadingText(double heading) {
  return FormatInteger(WholeHeading(heading), 3, 1);
}

// "h:mm" with the hours right-aligned in three places (or all their digits).
std::string TimeText(int minutes) {
  const int hours = minutes / 60;
  const int places = std::max<int>(3, static_cast<int>(std::to_string(hours).size()));
  return FormatInteger(static_cast<int16_t>(hours), places, 0) + ":" +
         FormatInteger(static_cast<int16_t>(minutes % 60), 2, 1);
}

// True when the user chose Exit.
bool IntroductionDeclined(Ui& ui) {
  return Alert(ui,
               "              HEADING AND DISTANCE CALCULATIONS|"
               "   This function calculates heading, and distance between any two "
               "loran fixes you designate. You can enter the page number of the desired "
               "record in the current file or you can enter any pair of loran line of "
               "positions. This loran fix must be applicable to the current loran triplet "
               "shown on line one on this screen.|"
               "   You will be prompted to enter a current position fix and a "
               "destination position fix. Once this is done the results will be displayed.",
               AlertStyle::kLeft, {7, 13, 20, 67}, {"Continue", "Exit"}) == 2;
}

class CalculatorDialog {
 public:
  CalculatorDialog(Context& ctx, Book& book)
      : ctx_(ctx),
        book_(book),
        w_(ctx.ui, 2,
           {{5, 10, 19, 70},
            FrameStyle::kSingle,
            "H/D Calculations",
            true,
            WindowColoursOf(ctx.colours)}) {
    labelFore_ = w_.colours().textFore;
    labelBack_ = w_.colours().textBack;
    DrawForm();
  }

  void Run() {
    for (;;) {
      const int action = RunForm(w_, {kCalculatorMoves, kQuitAction, false});
      if (action == kQuitAction) return;
      if (action == kCalcAction) {
        Calculate();
      } else if (action == kAgainAction) {
        w_.Clear();
        labelFore_ = kRedrawnFore;
        labelBack_ = kRedrawnBack;
        DrawForm();
      } else if (Confirm(action)) {
        w_.SetFocus(Next(action));
      }
    }
  }

 private:
  void Label(int row, int col, const std::string& text) {
    w_.Print(row, col, text, labelFore_, labelBack_);
  }
  void Value(int row, int col, const std::string& text) {
    w_.Print(row, col, text, kValueFore, kValueBack);
  }

  void DrawForm() {
    const BookControlRecord& c = ctx_.book.control;
    const std::string td1Prompt = "Enter page number or TD for " + c.gri + c.secondary1;
    const std::string td2Prompt = "Enter TD for " + c.gri + c.secondary2;
    Label(2, 2, "Curr Pos TD1: ");
    Label(2, 26, td1Prompt);
    Label(3, 2, "         TD2: ");
    Label(3, 26, td2Prompt);
    Label(5, 2, "Dest Pos TD1: ");
    Label(5, 26, td1Prompt);
    Label(6, 2, "         TD2: ");
    Label(6, 26, td2Prompt);
    Label(kResultRow, 5, "Heading:     degrees.  Distance:       nautical miles.");
    w_.Separator(9);
    Label(10, 2, "Chart below shows times(HH:MM) underway at various speeds.");
    w_.Separator(11);
    Label(12, 2, "Speed:    5      10      15      20      25      30  Knots");
    Label(kTimesRow, 2, " Time:");
    w_.Separator(14);
    for (const FixPlace& p : kFixPlaces) {
      w_.AddField(p.first.id, p.nameRow, 16, 9, 8, "", FieldColoursOf(ctx_.colours));
      w_.AddField(p.second.id, p.tdRow, 16, 9, 8, "", FieldColoursOf(ctx_.colours));
    }
    SetDefault(kCalc);
    w_.SetFocus(F(1));
    shown_ = {};
  }

  void SetDefault(Control button) {
    w_.AddButton(kCalc.id, 15, 12, "Calc", button == kCalc);
    w_.AddButton(kAgain.id, 15, 26, "Again", button == kAgain);
    w_.AddButton(kQuit.id, 15, 42, "Quit", button == kQuit);
  }

  // Where the focus goes after a field is taken.
  Control Next(int field) const {
    const FixPlace& place = kFixPlaces[field <= 2 ? 0 : 1];
    const bool td1 = field == place.first.id && !fixes_[field <= 2 ? 0 : 1].page;
    return td1 ? place.second : place.afterPage;
  }

  // Takes a field's text into its fix, by Enter in it or by Calc. False, after the field's alert
  // and with the focus in it, when the text names no page or is no TD; the fix is then as before.
  bool Confirm(int field) {
    const int fixIndex = field <= 2 ? 0 : 1;
    const FixPlace& place = kFixPlaces[fixIndex];
    Fix& fix = fixes_[fixIndex];
    const std::string typed = w_.FieldText(field);
    const std::optional<double> v = NumberValue(typed);
    if (field == place.second.id) {
      if (fix.page) return true;  // the page gave both TDs
      if (!v || TrimText(typed).empty()) {
        Alert(ctx_.ui, "<---<<< Enter this TD2 as a number.", AlertStyle::kLeft, place.invalidTd,
              {"Continue"});
        w_.SetFocus(place.second);
        return false;
      }
      fix.td2 = *v;
      return true;
    }
    if (v && *v >= kLowestTd) {
      Value(place.nameRow, 26, "Operator entered a LORAN TD.      ");
      Value(place.tdRow, 26, std::string(20, ' '));
      fix.td1 = *v;
      fix.page = false;
      return true;
    }
    // An empty field or a text that is no number names page 0, which no book has.
    const int page =
        static_cast<int>(RoundHalfEven(static_cast<long double>(v.value_or(0)) + 1)) - 1;
    if (CheckPage(ctx_.book.control, page) != PageCheck::kValid) {
      Alert(ctx_.ui, "<---<<< This Page Number invalid.", AlertStyle::kLeft, place.invalidPage,
            {"Continue"});
      w_.SetFocus(place.first);
      return false;
    }
    if (BookError e = book_.ReadPage(PageToRecord(page)); !e.ok()) {
      ShowBookError(ctx_.ui, e);
      w_.SetFocus(place.first);
      return false;
    }
    const WaypointRecord& p = book_.page();
    Value(place.nameRow, 26, FitText(p.name, 20) + std::string(15, ' '));
    Value(place.tdRow, 26, FormatFixed(p.td1, 5, 2) + "  " + FormatFixed(p.td2, 5, 2));
    fix = {p.td1, p.td2, true};
    return true;
  }

  void Calculate() {
    // The fixes are what the fields show, however the focus left them.
    for (const FixPlace& place : kFixPlaces)
      if (!Confirm(place.first.id) || !Confirm(place.second.id)) return;
    const Fix& from = fixes_[0];
    const Fix& to = fixes_[1];
    if (from.td1 == to.td1 && from.td2 == to.td2) {
      Alert(ctx_.ui, "Current position and destination identical. Nothing to Compute.",
            AlertStyle::kLeft, {10, 24, 14, 56}, {"Continue"});
      w_.SetFocus(F(1));
      return;
    }
    std::array<double, 2> lat{}, lon{};
    for (int i = 0; i < 2; ++i) {
      if (!TdToPosition(ctx_.triplet, fixes_[i].td1, fixes_[i].td2, lat[i], lon[i])) {
        NotCovered(i);
        return;
      }
    }
    double heading = 0, distance = 0;
    HeadingDistance(ctx_.triplet, lat[0], lon[0], lat[1], lon[1], heading, distance);
    Shown next;
    next.heading = HeadingText(heading);
    next.distance = WholeFixed(distance, 3, 1);
    for (int k = 1; k <= 6; ++k) {
      const long double minutes = static_cast<long double>(distance) / (5 * k) * 60;
      next.times[k - 1] = TimeText(static_cast<int>(RoundHalfEven(minutes)));
    }
    Show(next);
    SetDefault(kAgain);
    w_.SetFocus(kAgain);
  }

  // The solver finds no position for the fix's TDs: a result from any other position would
  // belong to no fix.
  void NotCovered(int fixIndex) {
    const Fix& fix = fixes_[fixIndex];
    Alert(ctx_.ui,
          std::string("The ") + kFixPlaces[fixIndex].what + " with TD1 " + TwoDecimals(fix.td1) +
              " and TD2 " + TwoDecimals(fix.td2) + "|lies outside the coverage of triplet " +
              ctx_.book.control.TripletCode() + ".|Enter a fix this triplet covers.",
          AlertStyle::kLeft, {10, 12, 14, 68}, {"Continue"});
    Show({});
    SetDefault(kCalc);
    w_.SetFocus(kFixPlaces[fixIndex].first);
  }

  // The texts of one result; empty ones leave the places blank.
  struct Shown {
    std::string heading, distance;
    std::array<std::string, 6> times;
  };

  // Each text covers what the last result left in its place.
  void Show(const Shown& next) {
    const auto over = [](std::string text, const std::string& before) {
      text.resize(std::max(text.size(), before.size()), ' ');
      return text;
    };
    Value(kResultRow, kHeadingCol, over(next.heading, shown_.heading));
    Value(kResultRow, kDistanceCol, over(next.distance, shown_.distance));
    const auto cells = [](const std::string& d) {
      return std::max<int>(kDistanceCells, static_cast<int>(d.size()));
    };
    const int now = cells(next.distance), before = cells(shown_.distance);
    if (now != before)
      Label(kResultRow, kDistanceCol + now,
            kDistanceTail + std::string(static_cast<size_t>(std::max(0, before - now)), ' '));
    for (size_t k = 0; k < next.times.size(); ++k)
      Value(kTimesRow, 8 * static_cast<int>(k + 1), over(next.times[k], shown_.times[k]));
    shown_ = next;
  }

  Context& ctx_;
  Book& book_;
  Window w_;
  std::array<Fix, 2> fixes_{};
  Shown shown_;
  int labelFore_ = 0, labelBack_ = 0;
};

}  // namespace

void Calculator(Context& ctx) {
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (ctx.config.expertMode == 1 && IntroductionDeclined(ctx.ui)) return;
  CalculatorDialog dialog(ctx, book);
  dialog.Run();
}

}  // namespace qf
