// A terminal for tests: events come from a script, the presented screen can be read back.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace qf {

class HeadlessTerminal : public Terminal {
 public:
  void Present(const Screen& screen) override;
  std::optional<Event> Poll(int timeoutMs) override;
  // A kResize already typed, wherever it stands among the waiting events.
  bool TakeResize() override;
  void Beep() override { ++beeps_; }
  void Suspend() override { ++suspends_; }
  void ClearWhileSuspended() override { ++clearsWhileSuspended_; }
  void Resume() override { ++resumes_; }
  // The real clock, until RunClock: from then on a clock of the test's own that every reading
  // moves on by `step`, so that paced jobs can be timed by their steps.
  std::chrono::steady_clock::time_point Now() override;
  void RunClock(std::chrono::microseconds step);
  // Time on the test's clock since RunClock.
  std::chrono::microseconds Elapsed() const { return elapsed_; }

  // Script input. Type() queues one kChar event per byte (code page 437).
  void Push(Event event) { script_.push_back({event}); }
  void Push(std::initializer_list<Event> events);
  void Push(Key key) { Push(Event::Of(key)); }
  void Type(std::string_view text);
  // An event typed once the test's clock has reached `at`: the events behind it wait too.
  void PushAt(std::chrono::microseconds at, Event event);
  // When on the test's clock the last event was read.
  std::chrono::microseconds lastReadAt() const { return lastReadAt_; }
  // A mouse press and release at a screen position.
  void Click(int row, int col);
  bool ScriptDone() const { return script_.empty(); }
  size_t Pending() const { return script_.size(); }

  // What the terminal shows: the last presented screen.
  const Screen& shown() const { return shown_; }
  std::string Text(int row, int col, int length) const { return shown_.Text(row, col, length); }
  std::string Row(int row) const { return shown_.RowText(row); }
  // The whole screen as 25 lines joined by '\n' (useful in failure messages).
  std::string Dump() const;
  // True when `text` appears anywhere on the given row (or on any row when row is 0).
  bool Shows(std::string_view text, int row = 0) const;

  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  int suspends() const { return suspends_; }
  int clearsWhileSuspended() const { return clearsWhileSuspended_; }
  int resumes() const { return resumes_; }

 private:
  struct Scripted {
    Event event;
    std::chrono::microseconds at{0};
  };
  std::deque<Scripted> script_;
  std::optional<std::chrono::microseconds> step_;
  std::chrono::microseconds elapsed_{0}, lastReadAt_{0};
  Screen shown_;
  int beeps_ = 0, presents_ = 0, suspends_ = 0, resumes_ = 0, clearsWhileSuspended_ = 0;
  int pollsAfterEnd_ = 0;
};

}  // namespace qf
