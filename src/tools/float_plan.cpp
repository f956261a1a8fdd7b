// Run: Float Plan. The trip sheet left on shore: the vessel, every leg of a round trip from the
// point of origin through the stops and back, the passengers; with Print all two copies and a
// vicinity sheet for every stop.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/report_output.h"
#include "dialogs/select_page.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "tools/commands.h"
#include "tools/report_lines.h"
#include "tools/trip_legs.h"
#include "tools/vicinity_report.h"

namespace qf {
namespace {

enum : int { kLeave = 1, kCheckOrigin, kPrintAllAction, kPrintPlanAction };

constexpr Control F(int n) {
  return Field(n);
}
constexpr Control kPrintAll = Button(1), kPrintPlan = Button(2), kExit = Button(3);

// clang-format off
constexpr FocusRow kPlanMoves[] = {
    // at        enter                  tab                    backTab           up         down                   left              right
    {F(1),       To(F(2)),              To(F(2)),              To(kExit),        kStay,     To(F(2)),              kStay,            kStay},
    {F(2),       Act(kCheckOrigin),     Act(kCheckOrigin),     To(F(1)),         To(F(1)),  Act(kCheckOrigin),     kStay,            kStay},
    {F(3),       To(F(4)),              To(F(4)),              To(F(2)),         To(F(2)),  To(F(4)),              kStay,            kStay},
    {F(4),       To(F(5)),              To(F(5)),              To(F(3)),         To(F(3)),  To(F(5)),              kStay,            kStay},
    {F(5),       To(kPrintAll),         To(kPrintAll),         To(F(4)),         To(F(4)),  To(kPrintAll),         kStay,            kStay},
    {kPrintAll,  Act(kPrintAllAction),  To(kPrintPlan),        To(F(5)),         To(F(5)),  To(F(1)),              To(kExit),        To(kPrintPlan)},
    {kPrintPlan, Act(kPrintPlanAction), To(kExit),             To(kPrintAll),    To(F(5)),  To(F(1)),              To(kPrintAll),    To(kExit)},
    {kExit,      Act(kLeave),           To(F(1)),              To(kPrintPlan),   To(F(5)),  To(F(1)),              To(kPrintPlan),   To(kPrintAll)},
};
// clang-format on

struct PlanField {
  int row, col, width, maxLength;
  const char* label;
};
constexpr PlanField kPlanFields[] = {
    {2, 16, 13, 12, "Date of trip: "},        {4, 26, 5, 4, "Point of Origin/Return: "},
    {6, 22, 35, 150, "Intermediate stops: "}, {8, 14, 43, 50, "Passengers: "},
    {10, 12, 45, 64, "Comments: "},
};

constexpr int kMaxStops = 19;

struct Prompt {
  const char* line1;
  const char* line2;
};
constexpr Prompt kFieldPrompts[] = {
    {"Enter the date of the trip in any format you desire.(12 Chars max.)", ""},
    {"Enter the page number of the pass you use to and from sea or any",
     "any other point of origin/return."},
    {"Enter the page numbers of the waypoints you plan to visit in the",
     "sequence you will visit them. Separate your waypoints with commas."},
    {"Enter the names of all passengers aboard for the trip. Separate the",
     "names with a comma. i.e. Tom Smith,Bill Jones,Mary Worth, etc."},
    {"Enter any remarks or comments you may have about this trip or any",
     "special circumstances associated with it. You can leave it blank!"},
};
constexpr Prompt kButtonPrompt{"Select <Print All> to print 2 float plans and a waypoint vicinity",
                               "sheet for each waypoint in plan. <Print> prints float plan only."};
constexpr Prompt kPrintingPrompt{"        Please wait while the float plan is being printed.", ""};
constexpr Prompt kPrintedPrompt{"                   Float plan has been printed.", ""};

Prompt PromptFor(Control focus) {
  if (focus.kind == Control::kField && focus.id >= 1 && focus.id <= 5)
    return kFieldPrompts[focus.id - 1];
  return kButtonPrompt;
}

// The help lines under the form, in a double frame on screen rows 21 to 24; the screen under
// it comes back when the form closes.
class PromptBox {
 public:
  explicit PromptBox(Context& ctx) : ctx_(ctx), under_(ctx.ui.screen().Save(kRect)) {}
  ~PromptBox() { ctx_.ui.screen().Restore(under_); }
  PromptBox(const PromptBox&) = delete;
  PromptBox& operator=(const PromptBox&) = delete;

  void Show(const Prompt& p) {
    Screen& s = ctx_.ui.screen();
    const int fg = ctx_.colours.reportFore, bg = ctx_.colours.reportBack;
    s.Fill(kRect, ' ', fg, bg);
    for (int c = kRect.left + 1; c < kRect.right; ++c) {
      s.Put(kRect.top, c, 205, fg, bg);
      s.Put(kRect.bottom, c, 205, fg, bg);
    }
    for (int r = kRect.top + 1; r < kRect.bottom; ++r) {
      s.Put(r, kRect.left, 186, fg, bg);
      s.Put(r, kRect.right, 186, fg, bg);
    }
    s.Put(kRect.top, kRect.left, 201, fg, bg);
    s.Put(kRect.top, kRect.right, 187, fg, bg);
    s.Put(kRect.bottom, kRect.left, 200, fg, bg);
    s.Put(kRect.bottom, kRect.right, 188, fg, bg);
    s.Print(22, 8, p.line1, fg, bg);
    s.Print(23, 8, p.line2, fg, bg);
  }

 private:
  static constexpr Rect kRect{21, 5, 24, 75};
  Context& ctx_;
  SavedCells under_;
};

// The page a typed number names: the origin is taken as record v + 1 to the nearest integer,
// a stop as v to the nearest integer. Kept well inside int for any text.
// A text that is no number names page -1, which no book has.
int OriginPage(const std::string& text) {
  const long double v = NumberValue(text).value_or(-2);
  return static_cast<int>(std::clamp(RoundHalfEven(v + 1.0L), -1.0L, 1e6L)) - 1;
}
int StopPage(const std::string& text) {
  return static_cast<int>(std::clamp(RoundHalfEven(NumberValue(text).value_or(-1)), -1.0L, 1e6L));
}

struct PlanTexts {
  std::string date, passengers, comments;
};

void PrintPlanSheet(PrintChannel& ch, const ConfigRecord& c, const PlanTexts& t,
                    const std::vector<Leg>& legs) {
  ch.Print("THE QUILLFIN");
  ch.Tab(79 - static_cast<int>(t.date.size()));
  PrintLine(ch, t.date);
  ch.Tab(35);
  PrintLine(ch, "FLOAT PLAN");
  ch.Print(" VESSEL: " + FitText(c.vesselName, 25));
  ch.Tab(60);
  PrintLine(ch, "NUMBER: " + FitText(c.vesselRegistration, 10));
  ch.Print("CAPTAIN: " + FitText(c.captain, 25));
  ch.Tab(60);
  PrintLine(ch, "VHF CALL: " + FitText(c.vhfCallLetters, 10));
  ch.Tab(32);
  PrintLine(ch, " MIN: " + FitText(c.telephoneMin, 12));
  ch.EndLine();
  PrintLine(ch, kRule);
  PrintLine(ch, "|        NAME         | " + c.gri + c.secondary1 + "  | " + c.gri + c.secondary2 +
                    "  | DIST |HEAD|  LATITUDE | LONGITUDE |");
  PrintLine(ch, kRule);
  for (const Leg& leg : legs) {
    const WaypointRecord& p = leg.page;
    std::string l1(77, ' ');
    for (int col : {1, 23, 32, 41, 48, 53, 65, 77}) l1[size_t(col) - 1] = '|';
    PutText(l1, 3, 22, FitText(p.name, 20));
    PutText(l1, 24, 31, FormatFixed(p.td1, 5, 2));
    PutText(l1, 33, 40, FormatFixed(p.td2, 5, 2));
    PutText(l1, 42, 46, FitFixed(leg.distance, 3, 1, 5));
    PutText(l1, 50, 52, FormatInteger(leg.heading, 3, 1));
    PutText(l1, 57, 63, FormatFixed(p.latitudeDdmm, 4, 2));
    PutText(l1, 67, 74, FormatFixed(p.longitudeDdmm, 5, 2));
    PrintLine(ch, l1);
    PrintLine(ch, "|" + std::string(75, '-') + "|");
    std::string l3(77, ' ');
    l3[0] = l3[22] = l3[76] = '|';
    if (p.loranMemory > 0) {
      PutText(l3, 5, 14, "Memory Pos");
      PutText(l3, 18, 22, RightAligned(p.loranMemory, 2));
    }
    PutText(l3, 24, 28, "Page:");
    PutText(l3, 29, 36, RightAligned(leg.pageNumber, 4));
    PutText(l3, 37, 75, "Comment: " + FitText(p.comments, 30));
    PrintLine(ch, l3);
    PrintLine(ch, kRule);
  }
  // Every name typed is printed, three to a line.
  std::string names = t.passengers;
  const std::vector<std::string> list = SplitText(names, ',');
  ch.Print("PASSENGERS: ");
  for (size_t i = 0; i < list.size(); ++i) {
    ch.Tab(15 + 20 * static_cast<int>(i % 3));
    ch.Print(list[i]);
    if (i % 3 == 2 || i + 1 == list.size()) ch.EndLine();
  }
  ch.EndLine();
  PrintLine(ch, "Comments: " + t.comments);
  ch.EndLine();
  PrintLine(ch, "Notes:");
  ch.Eject();
}

class FloatPlanForm {
 public:
  FloatPlanForm(Context& ctx, Book& book, RecordFile& scratch)
      : ctx_(ctx),
        book_(book),
        scratch_(scratch),
        w_(ctx.ui, 2,
           {{5, 12, 17, 68},
            FrameStyle::kSingle,
            "Float Plan",
            true,
            WindowColoursOf(ctx.colours)}),
        box_(ctx) {
    for (int i = 0; i < 5; ++i) {
      const PlanField& f = kPlanFields[i];
      w_.Print(f.row, 2, f.label);
      w_.AddField(i + 1, f.row, f.col, f.width, f.maxLength, "", FieldColoursOf(ctx.colours));
    }
    w_.Separator(12);
    w_.AddButton(kPrintAll.id, 13, 5, "Print all", true);
    w_.AddButton(kPrintPlan.id, 13, 24, "Print plan");
    w_.AddButton(kExit.id, 13, 44, "Exit");
    w_.SetFocus(F(1));
    box_.Show(PromptFor(F(1)));
  }

  void Run() {
    const FormRules rules{
        kPlanMoves, kLeave, false, [this](Control from, const DialogEvent& e) {
          const Control to = w_.focus();
          // Tab and Down from a button to field 1 and Left and Right among
          // the buttons leave the box as it was.
          if (from.kind == Control::kButton &&
              ((to == F(1) && (e.IsKey(Key::kTab) || e.IsKey(Key::kDown))) ||
               (to.kind == Control::kButton && (e.IsKey(Key::kLeft) || e.IsKey(Key::kRight)))))
            return;
          box_.Show(PromptFor(to));
        }};
    for (;;) {
      switch (RunForm(w_, rules)) {
        case kCheckOrigin:
          if (CheckOrigin()) w_.SetFocus(F(3));
          box_.Show(PromptFor(w_.focus()));
          break;
        case kPrintAllAction:
          Print(true);
          break;
        case kPrintPlanAction:
          Print(false);
          break;
        default:
          return;
      }
      if (ctx_.ui.hungUp()) return;
    }
  }

 private:
  void PageInvalid() {
    Alert(ctx_.ui, "<---<<< Page Number invalid.", AlertStyle::kLeft, {8, 44, 10, 71},
          {"Continue"});
  }

  // Field 2 confirmed: the page's name beside it, or the invalid-page alert.
  bool CheckOrigin() {
    const int page = OriginPage(w_.FieldText(2));
    if (CheckPage(book_.control(), page) != PageCheck::kValid) {
      PageInvalid();
      return false;
    }
    if (BookError e = book_.ReadPage(PageToRecord(page)); !e.ok()) {
      ShowBookError(ctx_.ui, e);
      return false;
    }
    w_.Print(4, 32, FitText(book_.page().name, 20));
    return true;
  }

  // The pages of the trip, the origin last; nothing (after an alert and with the focus on the
  // field to mend) when one is not a page of the book.
  std::optional<std::vector<int>> TripPages() {
    const int origin = OriginPage(w_.FieldText(2));
    if (CheckPage(book_.control(), origin) != PageCheck::kValid) {
      PageInvalid();
      w_.SetFocus(F(2));
      return std::nullopt;
    }
    std::string stops = w_.FieldText(3);
    const std::vector<std::string> items = SplitText(stops, ',');
    auto refuse = [&](const std::string& text, int bottom) {
      Alert(ctx_.ui, text, AlertStyle::kLeft, {12, 34, bottom, 61}, {"Continue"});
      w_.SetFocus(F(3));
      return std::nullopt;
    };
    if (items.size() > size_t(kMaxStops)) return refuse("At most 19 stops can be planned.", 15);
    std::vector<int> pages;
    std::vector<std::string> invalid;  // every one in one alert, so all are mended at once
    for (const std::string& item : items) {
      const int page = StopPage(item);
      if (CheckPage(book_.control(), page) != PageCheck::kValid)
        invalid.push_back(item);
      else
        pages.push_back(page);
    }
    if (invalid.size() == 1) return refuse("Page number " + invalid[0] + " invalid.", 14);
    if (!invalid.empty()) {
      std::string list;
      for (size_t i = 0; i < invalid.size(); ++i)
        list += (i == 0 ? "" : i + 1 < invalid.size() ? ", " : " and ") + invalid[i];
      return refuse("Page numbers " + list + " invalid.", 14 + static_cast<int>(list.size()) / 28);
    }
    pages.push_back(origin);
    return pages;
  }

  void Print(bool all) {
    const Control pressed = all ? kPrintAll : kPrintPlan;
    w_.SetFocus(pressed);
    // The trip is checked before any paper is loaded.
    std::optional<std::vector<int>> trip = TripPages();
    if (!trip) {
      box_.Show(PromptFor(w_.focus()));
      return;
    }
    // Cancel in the paper check keeps the form and everything typed.
    if (AskPrinterReady(ctx_.ui) != kPrinterReady) {
      box_.Show(PromptFor(pressed));
      return;
    }
    ReportPrinter printer(ctx_);
    if (!printer.isOpen()) {
      box_.Show(PromptFor(pressed));
      return;
    }
    box_.Show(kPrintingPrompt);
    ctx_.ui.Present();
    std::vector<Leg> legs;
    if (BookError e = TripLegs(book_, ctx_.triplet, *trip, legs); !e.ok()) {
      ShowBookError(ctx_.ui, e);
      box_.Show(PromptFor(w_.focus()));
      return;
    }
    const PlanTexts texts{w_.FieldText(1), w_.FieldText(4), w_.FieldText(5)};
    for (int copy = 0; copy < (all ? 2 : 1); ++copy)
      PrintPlanSheet(printer.channel(), ctx_.config, texts, legs);
    bool sheetsDone = true;
    if (all)
      for (int page : *trip)
        if (VicinityReport(ctx_, book_, scratch_, PageToRecord(page), OutputMode::kSheet, nullptr,
                           &printer.channel()) == ReportEnd::kFailed) {
          sheetsDone = false;
          break;
        }
    w_.SetFocus(kExit);
    const bool printed = printer.Close() && sheetsDone;
    box_.Show(printed ? kPrintedPrompt : PromptFor(kExit));
  }

  Context& ctx_;
  Book& book_;
  RecordFile& scratch_;
  Window w_;
  PromptBox box_;
};

}  // namespace

void FloatPlan(Context& ctx) {
  RecordFile scratch;
  if (!OpenScratch(ctx, scratch)) return;
  Book book(ctx);
  if (BookError e = book.OpenBook(Book::Access::kRead, Book::Notes::kYes); !e.ok()) {
    ShowBookError(ctx.ui, e);
    return;
  }
  if (ctx.config.expertMode == 1)
    Alert(ctx.ui,
          "                     Float Plan Generation|"
          "   A float plan is to a boater what a flight plan is to a flyer. "
          "That is, it defines your trip and any intermediate waypoints "
          "during the trip. Not only does it provide a plan for your trip "
          "but it advises others as to your location during the trip.|"
          "   Leave a copy of the float plan on shore with someone. If you do not "
          "return at the expected time, they will know where to begin looking "
          "for you.|"
          "   Enter the requested information as prompted and then select the "
          "desired printed output.",
          AlertStyle::kLeft, {6, 8, 17, 72}, {"Continue"});
  FloatPlanForm form(ctx, book, scratch);
  form.Run();
}

}  // namespace qf
