// The closing alert of the Files commands: as many lines as the outcome needs.
#include <algorithm>
#include <string>

#include "files/commands.h"
#include "platform/screen.h"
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

}  // namespace qf
