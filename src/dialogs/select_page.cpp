#include "dialogs/select_page.h"

#include <algorithm>

#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

enum : int { kAccept = 1, kCancel = 2 };

constexpr Control kNumber = Field(1);
constexpr Control kOk = Button(1);

constexpr FocusRow kSelectMoves[] = {
    //        enter          tab         backTab     up     down   left   right
    {kNumber, Act(kAccept), To(kOk), To(kOk), kStay, kStay, kStay, kStay},
    {kOk, Act(kAccept), To(kNumber), To(kNumber), kStay, kStay, kStay, kStay},
};

// The typed page number plus one, to the nearest record, halves to even; a text that is no number
// names page 0, which no book has.
long RecordOf(const std::string& text) {
  return static_cast<long>(
      RoundHalfEven(static_cast<long double>(NumberValue(text).value_or(0)) + 1));
}

}  // namespace

PageCheck CheckPage(const BookControlRecord& control, int page) {
  if (page < 1) return PageCheck::kBelowFirst;
  if (page > control.lastRecord - 1) return PageCheck::kAboveLast;
  return PageCheck::kValid;
}

void ShowPageNumber(Context& ctx, int column, int page) {
  // Columns 75 to 79 hold one page number at a time: the edit screen shows its page one column
  // left of where the page selection printed the typed one, and a leftover digit would read as
  // part of the number. A number too long for the rest of the field moves left, and five
  // digits fill it without their leading blank.
  constexpr int kLast = kPageNumberColumn + 4;
  std::string text = page < 0 ? std::to_string(page) : " " + std::to_string(page);
  if (text.size() > 5 && text.front() == ' ') text.erase(0, 1);
  if (text.size() > 5) text = std::string(5, '*');
  column = std::clamp(column, kPageNumberColumn, kLast + 1 - static_cast<int>(text.size()));
  ClearPageNumber(ctx);
  PrintOnMenuRow(ctx, column, text);
}

std::optional<int> SelectPage(Context& ctx, int* typed) {
  const int lastRecord = ctx.book.control.lastRecord;
  Window w(ctx.ui, 1,
           {{8, 18, 15, 62}, FrameStyle::kSingle, "", true, WindowColoursOf(ctx.colours)});
  w.PrintCentred(1, "SELECT RECORD");
  w.Print(2, 1, "Enter the page number of the desired record.");
  w.Print(3, 1, "   This number must be between 1 and  " + std::to_string(lastRecord - 1) + ".");
  w.Box(4, 20, 6, 28);
  w.Separator(7);
  const FormRules rules{kSelectMoves, kCancel, false};
  for (;;) {
    w.AddField(kNumber.id, 5, 22, 5, 4, "", FieldColoursOf(ctx.colours));
    w.AddButton(kOk.id, 8, 21, "OK", true);
    w.SetFocus(kNumber);
    if (RunForm(w, rules) == kCancel) {
      ctx.config.resultCode = 4;
      return std::nullopt;
    }
    const int page = static_cast<int>(RecordOf(w.FieldText(kNumber.id)) - 1);
    if (typed) *typed = page;
    ctx.config.resultCode = 0;
    const bool valid = CheckPage(ctx.book.control, page) == PageCheck::kValid;
    if (!valid && Alert(ctx.ui, "<--<<< Invalid Record Number", AlertStyle::kWrap, {12, 46, 14, 74},
                        {"Re-Try", "Exit"}) == 1)
      continue;
    ShowPageNumber(ctx, kPageNumberColumn + 1, page);
    if (!valid) {
      ctx.config.resultCode = 4;
      return std::nullopt;
    }
    return PageToRecord(page);
  }
}

}  // namespace qf
