// The closing alert of a command: as many lines as the outcome needs.
#include "dialogs/report_window.h"

#include <algorithm>
#include <string>

#include "platform/alert.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "state/context.h"

namespace qf {

void ShowReport(Context& ctx, std::string_view message) {
  constexpr int kWidth = 64;
  // One blank before each line, as the other alerts have, wrapped lines too.
  std::string text;
  for (const std::string& line : AlertLines(message, kWidth - 1))
    text += (text.empty() ? " " : "| ") + line;
  const int lines = std::min(int(AlertLines(text, kWidth).size()), kScreenRows - 6);
  const int top = (kScreenRows - lines - 2) / 2 + 1;
  const int left = (kScreenCols - kWidth) / 2 + 1;
  Alert(ctx.ui, text, AlertStyle::kLeft, {top, left, top + lines + 1, left + kWidth - 1});
}

ProgressWindow::ProgressWindow(Context& ctx, std::string unit)
    : ctx_(ctx), unit_(std::move(unit)) {}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Show(size_t done, size_t total) {
  if (total < kStep || done % kStep != 1) return;
  if (!window_)
    window_ = std::make_unique<Window>(
        ctx_.ui, 1,
        WindowSpec{{11, 25, 13, 55}, FrameStyle::kSingle, "", true, WindowColoursOf(ctx_.colours)});
  window_->ClearRow(2);
  window_->PrintCentred(2, unit_ + " " + std::to_string(done) + " of " + std::to_string(total));
  ctx_.ui.Present();
}

void ProgressWindow::Close() {
  window_.reset();
}

}  // namespace qf
