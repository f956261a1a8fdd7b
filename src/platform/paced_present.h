// Long jobs write their progress for every step, but the terminal is shown the screen only as
// often as a person can read it, so that a fast job does not flood the terminal.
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
  // Keyboard polling between steps: an event already waiting, if any. The screen is shown only
  // when it is due.
  std::optional<Event> Poll();
  // Shows the screen now.
  void Flush();

 private:
  bool Due() const;

  Ui& ui_;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace qf
