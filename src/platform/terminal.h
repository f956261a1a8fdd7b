// A terminal shows the Screen and delivers input events.
#pragma once

#include <chrono>
#include <optional>

#include "platform/event.h"
#include "platform/screen.h"

namespace qf {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Brings the terminal up to date with the screen (only what changed needs sending).
  virtual void Present(const Screen& screen) = 0;
  // The next input event: waits up to timeoutMs milliseconds (-1: without limit, 0: only what
  // is already there). Returns nothing when the time runs out.
  virtual std::optional<Event> Poll(int timeoutMs) = 0;
  // Takes a resize that has come, leaving the keys typed meanwhile to be read; true when there
  // was one (the next Present then sends the whole screen at the new size). For long jobs that
  // show progress without reading keys.
  virtual bool TakeResize() { return false; }
  virtual void Beep() = 0;
  // Hands the terminal over to another program (the command interpreter), on a cleared screen
  // with the cursor at the top left, and takes it back; after Resume the whole screen is sent
  // again on the next Present.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While handed over: clears the terminal's own screen again (what was written there is not
  // to stay behind when the other program could not be started).
  virtual void ClearWhileSuspended() {}
  // The clock long jobs pace their screen updates and key checks by.
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

}  // namespace qf
