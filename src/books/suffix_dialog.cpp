// The SuffixDialog of a new book and the rules a suffix must meet.
#include <algorithm>
#include <array>

#include "books/choose_book.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/window.h"
#include "state/colour_scheme.h"
#include "state/context.h"

namespace qf {
namespace {

constexpr std::array<std::string_view, 5> kReservedSuffixes = {"MAS", "SUB", "DUP", "NEW", "ASC"};

enum : int { kAccept = 1, kCancel = 2 };
constexpr Control kSuffix = Field(1);
constexpr Control kOk = Button(1);

constexpr FocusRow kSuffixMoves[] = {
    //        enter          tab         backTab     up     down   left   right
    {kSuffix, Act(kAccept), To(kOk), To(kOk), kStay, kStay, kStay, kStay},
    {kOk, Act(kAccept), To(kSuffix), To(kSuffix), kStay, kStay, kStay, kStay},
};

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string SuffixOf(std::string_view entry) {
  return std::string(entry.substr(entry.size() < 3 ? 0 : entry.size() - 3));
}

std::optional<std::string> AcceptableSuffix(std::string_view typed,
                                            const std::vector<std::string>& books) {
  const std::string suffix = UpperCase(typed);
  // The suffix becomes part of a file name, so only letters and digits are taken.
  if (suffix.size() != 3 || !std::all_of(suffix.begin(), suffix.end(), IsLetterOrDigit))
    return std::nullopt;
  if (std::find(kReservedSuffixes.begin(), kReservedSuffixes.end(), suffix) !=
      kReservedSuffixes.end())
    return std::nullopt;
  for (const std::string& book : books)
    if (SuffixOf(book) == suffix) return std::nullopt;
  return suffix;
}

std::optional<std::string> SuffixDialog(Context& ctx, const std::vector<std::string>& books) {
  const FormRules rules{kSuffixMoves, kCancel, true};
  for (;;) {
    Window w(ctx.ui, 1,
             {{8, 13, 15, 67}, FrameStyle::kSingle, "", true, WindowColoursOf(ctx.colours)});
    w.Locate(1, 1);
    w.WriteWrapped("Enter a unique three character file SUFFIX to identify");
    w.WriteWrapped("this new data file. Do not use the following reserved");
    w.WriteWrapped("suffixes: MAS, SUB, DUP, NEW, ASC");
    w.Box(4, 26, 6, 32);
    w.AddField(kSuffix.id, 5, 28, 4, 3, "",
               FieldColours{ctx.colours.textFore, ctx.colours.textBack});
    w.Separator(7);
    w.AddButton(kOk.id, 8, 26, "OK", true);
    w.SetFocus(kSuffix);
    if (RunForm(w, rules) == kCancel) return std::nullopt;
    if (auto suffix = AcceptableSuffix(w.FieldText(kSuffix.id), books)) return suffix;
    w.Close();
    // Columns 14 to 69: the first two lines are 56 characters long, and a narrower box would
    // wrap them and push the last line out of the box. The last line names the whole rule:
    // the suffix becomes part of a file name.
    Alert(ctx.ui,
          " You have entered a Short, Blank, Duplicate, or Reserved|"
          " suffix .... Please Re-Enter. Data file suffixes must be|"
          " three characters long, letters and digits only.",
          AlertStyle::kLeft, {14, 14, 18, 69});
  }
}

}  // namespace qf
