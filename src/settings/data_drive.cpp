#include <algorithm>
#include <string>

#include "platform/alert.h"
#include "platform/window.h"
#include "settings/commands.h"
#include "state/context.h"
#include "state/desktop.h"

namespace qf {
namespace {

// Rows 6 to n + 7 hold up to 17 entries (drives A to Q); a longer list scrolls.
constexpr int kMaxShown = 17;
constexpr int kOkButton = 1, kScrollBar = 3, kEntryArea = 4;

enum class Step : uint8_t { kNone, kAccept, kCancel, kNext, kPrevious, kFirst, kLast };

struct KeyStep {
  Key key;
  Step step;
};
constexpr KeyStep kKeySteps[] = {
    {Key::kEnter, Step::kAccept},  {Key::kEscape, Step::kCancel}, {Key::kDown, Step::kNext},
    {Key::kTab, Step::kNext},      {Key::kUp, Step::kPrevious},   {Key::kBackTab, Step::kPrevious},
    {Key::kHome, Step::kFirst},    {Key::kPageUp, Step::kFirst},  {Key::kEnd, Step::kLast},
    {Key::kPageDown, Step::kLast},
};

Step StepFor(const DialogEvent& e) {
  switch (e.kind) {
    case DialogEvent::kKey:
      for (const KeyStep& k : kKeySteps)
        if (e.input.key == k.key) return k.step;
      return Step::kNone;
    case DialogEvent::kButton:
      return e.id == kOkButton ? Step::kAccept : Step::kNone;
    case DialogEvent::kScrollUp:
      return Step::kPrevious;
    case DialogEvent::kScrollDown:
      return Step::kNext;
    default:
      return Step::kNone;
  }
}

// Entry 1 is drive A:.
char DriveLetter(int entry) {
  return static_cast<char>('A' - 1 + entry);
}

// The drive probe: from the current drive on, the letters that follow without a gap. Letters
// below the current drive are listed without being probed.
int DriveCount(const Dos& dos) {
  char last = dos.CurrentDrive();
  while (last < 'Z' && dos.DrivePresent(static_cast<char>(last + 1))) ++last;
  return last - 'A' + 1;
}

WindowSpec ListSpec(int shown) {
  WindowSpec layout;
  layout.interior = {6, 33, shown + 7, 46};
  layout.title = "Select One";
  return layout;
}

class DriveList {
 public:
  DriveList(Context& ctx, int n)
      : ctx_(ctx), n_(n), shown_(std::min(n, kMaxShown)), window_(ctx.ui, 1, ListSpec(shown_)) {
    Select(ctx.config.dataDriveLetter - DriveLetter(0));  // a letter outside the list: none
    window_.Separator(shown_ + 1);
    window_.AddButton(kOkButton, shown_ + 2, 5, "OK", true);
    window_.AddVScrollBar(kScrollBar, 15, 0, shown_ + 1, shown_);
    window_.AddArea(kEntryArea, 1, 2, shown_, 13);
    window_.SetFocus(kNoControl);
  }

  // The entry chosen (1..n), or 0 when the list was left without a choice.
  int Run() {
    for (;;) {
      Draw();
      DialogEvent e = window_.NextEvent();
      if (e.kind == DialogEvent::kArea && e.id == kEntryArea) {
        Select(top_ + e.row - 1);
        continue;
      }
      switch (StepFor(e)) {
        case Step::kAccept:
          if (selected_ > 0 && !ctx_.dos.DrivePresent(DriveLetter(selected_))) {
            NotSetUp(DriveLetter(selected_));
            break;
          }
          return selected_;
        case Step::kCancel:
          return 0;
        case Step::kNext:
          if (selected_ < n_) Select(selected_ + 1);
          break;
        case Step::kPrevious:
          // With nothing selected, Up starts from the last entry as Down starts from the first.
          Select(selected_ == 0 ? n_ : std::max(selected_ - 1, 1));
          break;
        case Step::kFirst:
          Select(1);
          break;
        case Step::kLast:
          Select(n_);
          break;
        case Step::kNone:
          break;
      }
    }
  }

 private:
  void Select(int entry) {
    if (entry < 1 || entry > n_) return;
    selected_ = entry;
    top_ = std::clamp(top_, selected_ - shown_ + 1, selected_);
  }

  // A letter no directory stands for would make every book command fail on it.
  void NotSetUp(char letter) {
    const std::string drive = std::string(1, letter) + ":";
    Alert(ctx_.ui,
          "Drive " + drive + " is not set up.|QUILLFIN_DRIVE_" + std::string(1, letter) +
              " names the directory it stands for.|The data drive stays " + ctx_.config.dataDrive +
              ".",
          AlertStyle::kCentred, {10, 14, 14, 66});
  }

  void Draw() {
    const ColourScheme& c = ctx_.colours;
    for (int row = 1; row <= shown_; ++row) {
      int entry = top_ + row - 1;
      int fore = entry == selected_ ? c.highlight : c.windowFore;
      // "--" marks a letter that is not set up.
      const char* mark = ctx_.dos.DrivePresent(DriveLetter(entry)) ? "   " : " --";
      window_.Print(row, 4, std::string("Drive ") + DriveLetter(entry) + ":" + mark, fore,
                    c.windowBack);
    }
    if (selected_ > 0)
      window_.SetThumb(kScrollBar, 1 + (selected_ - 1) * (shown_ - 1) / std::max(1, n_ - 1));
  }

  Context& ctx_;
  int n_, shown_;
  int selected_ = 0;
  int top_ = 1;  // the entry on the first row
  Window window_;
};

}  // namespace

void ChooseDataDrive(Context& ctx) {
  int entry = DriveList(ctx, DriveCount(ctx.dos)).Run();
  if (entry == 0) return;
  ctx.config.dataDriveLetter = DriveLetter(entry);
  ctx.config.dataDrive = std::string(1, DriveLetter(entry)) + ":";
  PrintOnMenuRow(ctx, StatusFields::kDataDriveColumn, ctx.config.dataDrive);
}

}  // namespace qf
