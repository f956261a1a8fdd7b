// Long jobs write their progress for every step, but the terminal is shown the screen, and the
// keyboard is looked at, only as often as a person can notice: a fast job neither floods the
// terminal nor spends its time on terminal updates and input system calls.
#pragma once

#include <chrono>
#include <optional>

#include "platform/event.h"

namespace qf {

class Ui;

class PacedPresent {
 public:
  static constexpr std::chrono::milliseconds kInterval{50};

  explicit PacedPresent(Ui& ui, std::chrono::milliseconds interval = kInterval);
  // Shows the screen when the interval has passed since it was last shown.
  void Tick();
  // Keyboard polling between steps: the first call and then one call an interval returns an
  // event already waiting, if any, after showing the screen when that is due; the calls between
  // return nothing at once. A key is so seen within one interval and one step.
  std::optional<Event> Poll();
  // Shows the screen now.
  void Flush();

 private:
  using Time = std::chrono::steady_clock::time_point;

  Ui& ui_;
  std::chrono::steady_clock::duration interval_;
  Time shown_, polled_;
};

}  // namespace qf
