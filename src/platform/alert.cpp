#include "platform/alert.h"

// Alert boxes: a message and up to three buttons in a framed box, run as a small form.
#include <algorithm>
#include <cctype>

#include "platform/form.h"
#include "platform/text_layout.h"
#include "platform/window.h"

namespace qf {

namespace {

constexpr int kButtonGap = 2;

bool IsCancel(std::string_view label) {
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  constexpr std::string_view kCancel = "cancel";
  return std::equal(label.begin(), label.end(), kCancel.begin(), kCancel.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

std::vector<std::string> AlertLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  for (;;) {
    size_t bar = text.find('|');
    for (std::string& line : WrapText(text.substr(0, bar), width, width))
      lines.push_back(std::move(line));
    if (bar == std::string_view::npos) return lines;
    text.remove_prefix(bar + 1);
  }
}

int Alert(Ui& ui, std::string_view text, AlertStyle style, const Rect& interior,
          std::initializer_list<std::string_view> buttons) {
  std::vector<std::string_view> labels(buttons);
  if (labels.empty()) labels.push_back("OK");
  int count = static_cast<int>(labels.size());
  auto cancel = std::find_if(labels.begin(), labels.end(), IsCancel);
  int escapeAnswer = cancel == labels.end() ? 0 : static_cast<int>(cancel - labels.begin()) + 1;

  int handle = ui.FreeHandle();
  if (handle == 0) {  // all windows in use: the box cannot be shown
    ui.Beep();
    return escapeAnswer;
  }
  Window box(ui, handle, WindowSpec{interior, FrameStyle::kSingle, "", true, ui.alertColours()});

  // Text from the first row; the last row belongs to the buttons.
  std::vector<std::string> lines = AlertLines(text, box.cols());
  for (int i = 0; i < std::min(static_cast<int>(lines.size()), box.rows() - 1); ++i) {
    if (style == AlertStyle::kCentred)
      box.PrintCentred(i + 1, lines[static_cast<size_t>(i)]);
    else
      box.Print(i + 1, 1, lines[static_cast<size_t>(i)]);
  }

  int total = kButtonGap * (count - 1);
  for (std::string_view label : labels) total += static_cast<int>(label.size()) + 4;
  int col = std::max((box.cols() - total) / 2 + 1, 1);
  std::vector<FocusRow> rows;
  for (int i = 1; i <= count; ++i) {
    std::string_view label = labels[static_cast<size_t>(i - 1)];
    box.AddButton(i, box.rows(), col, label);
    col += static_cast<int>(label.size()) + 4 + kButtonGap;
    Move next = To(Button(i % count + 1)), previous = To(Button((i + count - 2) % count + 1));
    rows.push_back({Button(i), Act(i), next, previous, kStay, kStay, previous, next});
  }
  box.SetFocus(Button(1));
  return RunForm(box, FormRules{rows, escapeAnswer, true});
}

}  // namespace qf
