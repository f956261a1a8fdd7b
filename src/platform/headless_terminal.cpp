#include "platform/headless_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace qf {

void HeadlessTerminal::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

std::optional<Event> HeadlessTerminal::Poll(int timeoutMs) {
  if (!script_.empty()) {
    Event e = script_.front();
    script_.pop_front();
    return e;
  }
  if (timeoutMs >= 0) return std::nullopt;
  // A waiting read after the script ended: report the end of input. Code that keeps waiting
  // after that is a hang in a real terminal too, so stop the test loudly.
  if (++pollsAfterEnd_ > 1000) {
    std::fprintf(stderr, "HeadlessTerminal: input read 1000 times after the script ended\n%s\n",
                 Dump().c_str());
    std::abort();
  }
  return Event::Of(Key::kHangup);
}

void HeadlessTerminal::Push(std::initializer_list<Event> events) {
  for (const Event& e : events) script_.push_back(e);
}

void HeadlessTerminal::Type(std::string_view text) {
  for (char c : text) script_.push_back(Event::Char(static_cast<uint8_t>(c)));
}

void HeadlessTerminal::Click(int row, int col) {
  script_.push_back(Event::Mouse(Key::kMouseDown, row, col));
  script_.push_back(Event::Mouse(Key::kMouseUp, row, col));
}

std::string HeadlessTerminal::Dump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    out += shown_.RowText(r);
    out += '\n';
  }
  return out;
}

bool HeadlessTerminal::Shows(std::string_view text, int row) const {
  for (int r = 1; r <= kScreenRows; ++r)
    if ((row == 0 || r == row) && shown_.RowText(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace qf
