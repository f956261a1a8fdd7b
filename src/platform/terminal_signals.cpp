#include "platform/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/scratch_guard.h"

namespace qf {
namespace {

// The shell's terminal modes and the bytes that undo ours. The bytes are kept twice so that a
// resize can rebuild them while a handler may be reading the other copy.
struct RestoreState {
  int ttyFd = -1;
  bool haveModes = false;
  termios shellModes{};
  int outFd = -1;
  char seq[2][512] = {};
  size_t len[2] = {};
};
RestoreState gRestore;
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gSeqIndex = 0;
volatile sig_atomic_t gSuspended = 0;
volatile sig_atomic_t gContinued = 0;

// Every signal whose default would end the program, besides the real-time ones.
constexpr int kEndSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,  SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                 SIGQUIT, SIGSYS, SIGTRAP, SIGXCPU};
// A write past the file-size limit or into a closed pipe then fails with a status instead.
constexpr int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};

void PutTerminalBack() {
  int i = gSeqIndex;
  WriteAll(gRestore.outFd, std::string_view(gRestore.seq[i], gRestore.len[i]));
  if (gRestore.haveModes) tcsetattr(gRestore.ttyFd, TCSANOW, &gRestore.shellModes);
}

void RestoreFromHandler() {
  if (!gArmed) return;
  gArmed = 0;
  PutTerminalBack();
}

// Stopped by a signal (a terminal cannot send one: its keys are keys here), the shell gets its
// terminal back meanwhile; the screen is taken again and drawn whole once the program goes on.
void OnStopSignal(int) {
  if (gSuspended || !gArmed) return;  // the command interpreter has the terminal
  int savedErrno = errno;
  PutTerminalBack();
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  gContinued = 1;
  errno = savedErrno;
}

void OnEndSignal(int sig) {
  // While a child program has the terminal, Ctrl+C is meant for the child.
  if (sig == SIGINT && gSuspended) return;
  // Handed over, the screen is the shell's already: only its modes are put back.
  if (gSuspended && gRestore.haveModes) tcsetattr(gRestore.ttyFd, TCSANOW, &gRestore.shellModes);
  if (!gSuspended) RestoreFromHandler();
  RemoveScratchFiles();
  _exit(128 + sig);
}

void OnCrashSignal(int sig) {
  RestoreFromHandler();
  RemoveScratchFiles();
  RaiseAsDefault(sig);
}

}  // namespace

void RaiseAsDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

TerminalSignals::TerminalSignals(int inFd, int outFd) {
  gRestore = RestoreState{};
  gRestore.outFd = outFd;
  for (int fd : {inFd, outFd}) {
    if (isatty(fd) && tcgetattr(fd, &gRestore.shellModes) == 0) {
      gRestore.ttyFd = fd;
      gRestore.haveModes = true;
      break;
    }
  }
}

TerminalSignals::~TerminalSignals() {
  if (!installed_) return;
  gArmed = 0;
  for (const auto& [sig, old] : oldActions_) sigaction(sig, &old, nullptr);
}

void TerminalSignals::SetRestoreBytes(std::string_view bytes) {
  int next = 1 - gSeqIndex;
  size_t n = std::min(bytes.size(), sizeof gRestore.seq[next]);
  std::memcpy(gRestore.seq[next], bytes.data(), n);
  gRestore.len[next] = n;
  gSeqIndex = next;
}

void TerminalSignals::Install() {
  auto install = [&](int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
    oldActions_.emplace_back(sig, sa);
    sigaction(sig, &sa, &oldActions_.back().second);
  };
  for (int s : kEndSignals) install(s, OnEndSignal);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, OnEndSignal);
  for (int s : kCrashSignals) install(s, OnCrashSignal);
  for (int s : kIgnoredSignals) install(s, SIG_IGN);
  install(SIGTSTP, OnStopSignal);
  installed_ = true;
  gArmed = 1;
}

void TerminalSignals::SetHandedOver(bool handedOver) {
  gSuspended = handedOver ? 1 : 0;
}

bool TerminalSignals::TakeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

bool TerminalSignals::Continued() {
  return gContinued != 0;
}

}  // namespace qf
