// The terminal for people: ncursesw on the controlling terminal (or on given streams).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/expected.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace qf {

struct CursesOptions {
  FILE* in = nullptr;              // default: stdin
  FILE* out = nullptr;             // default: stdout
  const char* termType = nullptr;  // default: $TERM
  // Restore the terminal on every signal that would end the program (SIGINT, SIGTERM, SIGHUP,
  // SIGUSR1, SIGALRM ...) and on a crash; SIGXFSZ and SIGPIPE are ignored, so that the write
  // fails with a status. Only one terminal at a time may have this.
  bool handleSignals = true;
  // After Esc, how long a digit may take to count as a function key (Esc 1 is F1, Esc 0 F10).
  // A letter must follow within kAltDelayMs to count as Alt+letter.
  int escDigitDelayMs = 300;
};

class CursesTerminal : public Terminal {
 public:
  static constexpr int kAltDelayMs = KeyDecoder::kAltDelayMs;

  // Takes over the terminal (alternate screen, raw keys, mouse reporting), or says why it
  // cannot (unknown terminal type, for one).
  static Expected<std::unique_ptr<CursesTerminal>> Open(const CursesOptions& options);
  // Gives the terminal back as it was found.
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const Screen& screen) override;
  std::optional<Event> Poll(int timeoutMs) override;
  bool TakeResize() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  void ClearWhileSuspended() override;

 private:
  struct Impl;
  explicit CursesTerminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qf
