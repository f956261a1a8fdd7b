// A headless terminal that keeps every presented screen.
#pragma once

#include <string_view>
#include <vector>

#include "platform/headless_terminal.h"

namespace qf {

// Keeps every presented screen, so that a test can see an alert after it has closed.
class RecordingTerminal : public HeadlessTerminal {
 public:
  void Present(const Screen& screen) override {
    HeadlessTerminal::Present(screen);
    if (history_.empty() || !(history_.back() == screen)) history_.push_back(screen);
  }
  // How many presented screens showed `text` on `row` (any row when 0).
  int TimesShown(std::string_view text, int row = 0) const {
    int n = 0;
    for (const Screen& s : history_)
      for (int r = 1; r <= kScreenRows; ++r)
        if ((row == 0 || r == row) && s.RowText(r).find(text) != std::string::npos) {
          ++n;
          break;
        }
    return n;
  }
  bool EverShown(std::string_view text, int row = 0) const { return TimesShown(text, row) > 0; }
  const std::vector<Screen>& history() const { return history_; }
  void ForgetHistory() { history_.clear(); }
  // Drops what is left of the script.
  void DropScript() {
    while (Poll(0)) {
    }
  }

 private:
  std::vector<Screen> history_;
};

}  // namespace qf
