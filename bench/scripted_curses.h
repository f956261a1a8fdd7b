// The ncursesw terminal writing into a file, with its input from a script: what a benchmark
// needs to count the bytes a screen change sends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "platform/curses_terminal.h"

namespace qf {

// A waiting read with the script used up gets `end`; a poll gets nothing.
class ScriptedCurses : public Terminal {
 public:
  ScriptedCurses(const char* termType, Event end = Event::Of(Key::kHangup)) : end_(end) {
    // The output is a file, so the size comes from these rather than from a tty.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    std::string error;
    curses_ = CursesTerminal::Open(CursesOptions{in_, out_, termType, false, 300}, error);
    if (!curses_) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
  }
  ~ScriptedCurses() override {
    curses_.reset();
    std::fclose(in_);
    std::fclose(out_);
  }
  ScriptedCurses(const ScriptedCurses&) = delete;
  ScriptedCurses& operator=(const ScriptedCurses&) = delete;

  void Present(const Screen& screen) override { curses_->Present(screen); }
  std::optional<Event> Poll(int timeoutMs) override {
    if (script_.empty()) return timeoutMs < 0 ? std::optional<Event>(end_) : std::nullopt;
    Event e = script_.front();
    script_.pop_front();
    return e;
  }
  void Beep() override { curses_->Beep(); }
  void Suspend() override { curses_->Suspend(); }
  void Resume() override { curses_->Resume(); }
  void Push(Event e) { script_.push_back(e); }
  CursesTerminal& curses() { return *curses_; }

  // Bytes written since the last call; the file starts afresh each time.
  long Sent() {
    std::fflush(out_);
    long sent = static_cast<long>(lseek(fileno(out_), 0, SEEK_CUR));
    std::fseek(out_, 0, SEEK_SET);
    if (ftruncate(fileno(out_), 0) != 0) std::abort();
    return sent;
  }

 private:
  Event end_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::unique_ptr<CursesTerminal> curses_;
  std::deque<Event> script_;
};

}  // namespace qf
