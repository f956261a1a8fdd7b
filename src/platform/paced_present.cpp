#include "platform/paced_present.h"

#include "platform/ui.h"

namespace qf {

PacedPresent::PacedPresent(Ui& ui, std::chrono::milliseconds interval)
    : ui_(ui), interval_(interval), shown_(ui.Now()), polled_(shown_ - interval_) {}

void PacedPresent::Tick() {
  if (ui_.Now() - shown_ >= interval_) Flush();
}

std::optional<Event> PacedPresent::Poll() {
  const Time now = ui_.Now();
  if (now - polled_ < interval_) return std::nullopt;
  polled_ = now;
  const bool show = now - shown_ >= interval_;
  if (show) shown_ = now;
  return ui_.PollEvent(show);
}

void PacedPresent::Flush() {
  // A resize is drawn now, not when the job next reads a key.
  ui_.terminal().TakeResize();
  ui_.Present();
  shown_ = ui_.Now();
}

}  // namespace qf
