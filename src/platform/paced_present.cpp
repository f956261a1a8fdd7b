#include "platform/paced_present.h"

#include "platform/ui.h"

namespace qf {

PacedPresent::PacedPresent(Ui& ui, std::chrono::milliseconds interval)
    : ui_(ui), interval_(interval), last_(std::chrono::steady_clock::now()) {}

bool PacedPresent::Due() const {
  return std::chrono::steady_clock::now() - last_ >= interval_;
}

void PacedPresent::Tick() {
  if (Due()) Flush();
}

std::optional<Event> PacedPresent::Poll() {
  if (!Due()) return ui_.PollEvent(false);
  last_ = std::chrono::steady_clock::now();
  return ui_.PollEvent(true);
}

void PacedPresent::Flush() {
  ui_.Present();
  last_ = std::chrono::steady_clock::now();
}

}  // namespace qf
