// A curses terminal writing to a file, with its input from a script: what the program sends to
// a terminal, counted in bytes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/curses_terminal.h"

namespace qf::bench {

// Shows on a curses terminal; input comes from a script. After the script a waiting read is the
// end of input and a poll finds nothing.
class ScriptedCurses : public Terminal {
 public:
  explicit ScriptedCurses(CursesTerminal& out) : out_(out) {}
  void Present(const Screen& screen) override { out_.Present(screen); }
  std::optional<Event> Poll(int timeoutMs) override {
    if (script_.empty())
      return timeoutMs < 0 ? std::optional(Event::Of(Key::kHangup)) : std::nullopt;
    Event e = script_.front();
    script_.pop_front();
    return e;
  }
  void Beep() override { out_.Beep(); }
  void Suspend() override { out_.Suspend(); }
  void Resume() override { out_.Resume(); }
  void Push(Event e) { script_.push_back(e); }

 private:
  CursesTerminal& out_;
  std::deque<Event> script_;
};

struct CursesToFile {
  FILE* in = nullptr;
  FILE* out = nullptr;
  std::unique_ptr<CursesTerminal> curses;
  std::unique_ptr<ScriptedCurses> terminal;

  explicit CursesToFile(const char* termType) {
    // The output is a file, so the size comes from these rather than from a tty.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in = std::fopen("/dev/null", "r");
    out = std::tmpfile();
    std::string error;
    curses = CursesTerminal::Open(CursesOptions{in, out, termType, false, 300}, error);
    if (!curses) {
      std::fprintf(stderr, "curses on a file: %s\n", error.c_str());
      std::exit(1);
    }
    terminal = std::make_unique<ScriptedCurses>(*curses);
  }
  ~CursesToFile() {
    terminal.reset();
    curses.reset();
    std::fclose(in);
    std::fclose(out);
  }
  CursesToFile(const CursesToFile&) = delete;
  CursesToFile& operator=(const CursesToFile&) = delete;

  // Bytes written since the last call; the file starts afresh each time.
  long Sent() {
    std::fflush(out);
    long sent = static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
    std::fseek(out, 0, SEEK_SET);
    if (ftruncate(fileno(out), 0) != 0) std::abort();
    return sent;
  }
};

}  // namespace qf::bench
