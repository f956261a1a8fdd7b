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
    Scripted next = script_.front();
    // A waiting read waits for the event; a poll finds it only once it is typed.
    if (next.at > elapsed_) {
      if (timeoutMs >= 0) return std::nullopt;
      elapsed_ = next.at;
    }
    script_.pop_front();
    lastReadAt_ = elapsed_;
    return next.event;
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

bool HeadlessTerminal::TakeResize() {
  for (auto it = script_.begin(); it != script_.end() && it->at <= elapsed_; ++it) {
    if (it->event.key == Key::kResize) {
      script_.erase(it);
      return true;
    }
  }
  return false;
}

std::chrono::steady_clock::time_point HeadlessTerminal::Now() {
  if (!step_) return std::chrono::steady_clock::now();
  elapsed_ += *step_;
  return std::chrono::steady_clock::time_point(elapsed_);
}

void HeadlessTerminal::RunClock(std::chrono::microseconds step) {
  step_ = step;
  elapsed_ = {};
}

void HeadlessTerminal::Push(std::initializer_list<Event> events) {
  for (const Event& e : events) Push(e);
}

void HeadlessTerminal::PushAt(std::chrono::microseconds at, Event event) {
  script_.push_back({event, at});
}

void HeadlessTerminal::Type(std::string_view text) {
  for (char c : text) Push(Event::Char(static_cast<uint8_t>(c)));
}

void HeadlessTerminal::Click(int row, int col) {
  Push(Event::Mouse(Key::kMouseDown, row, col));
  Push(Event::Mouse(Key::kMouseUp, row, col));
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
