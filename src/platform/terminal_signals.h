// The terminal put back from a signal handler: when a signal would end the program (scratch files
// are removed then too), on a crash and around a stop. Everything a handler needs is prepared
// beforehand, so that it only writes bytes and sets the terminal's modes.
#pragma once

#include <csignal>
#include <string_view>
#include <utility>
#include <vector>

namespace qf {

// All of `bytes` to `fd`, going on after an interrupted write; safe in a signal handler.
void WriteAll(int fd, std::string_view bytes);
// Ends the program by `sig` as if it had no handler; from that signal's handler.
void RaiseAsDefault(int sig);

// Only one at a time may exist: the handlers share one process-wide state.
class TerminalSignals {
 public:
  // Takes the shell's modes from the first of the two descriptors that is a terminal, before
  // the program changes them; a handler writes the restore bytes to `outFd`.
  TerminalSignals(int inFd, int outFd);
  // Disarms the handlers and puts the earlier ones back.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes that undo the program's set-up of the terminal. They may be replaced while the
  // handlers are installed (after a resize): a handler reads the copy that is complete.
  void SetRestoreBytes(std::string_view bytes);
  // Every signal whose default would end the program restores and ends it; a crash restores and
  // crashes as it would have; SIGTSTP gives the shell its terminal until the program goes on;
  // SIGXFSZ and SIGPIPE are ignored, so that the write fails with a status.
  void Install();

  // While another program has the terminal, Ctrl+C is meant for it and a stop leaves the
  // terminal alone.
  static void SetHandedOver(bool handedOver);
  // True once after the program has been continued from a stop: the screen is to be taken again
  // and drawn whole.
  static bool TakeContinued();
  // The same without taking it: a key read meanwhile goes back to be read after the redraw.
  static bool Continued();

 private:
  std::vector<std::pair<int, struct sigaction>> oldActions_;
  bool installed_ = false;
};

}  // namespace qf
