#include "platform/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace qf {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, white) to curses order.
constexpr int kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Button-event mouse tracking, so that moves with the button held arrive as drags. curses itself
// asks only for presses and releases.
constexpr std::string_view kButtonEventsOn = "\033[?1002h";
constexpr std::string_view kButtonEventsOff = "\033[?1002l";
constexpr std::string_view kNumericKeypad = "\033>";
constexpr std::string_view kMouseOff = "\033[?1002l\033[?1006l\033[?1000l";

void WriteAll(int fd, const char* p, size_t n) {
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

// --- Restoring the terminal from a signal handler. Everything the handler needs is prepared
// beforehand: the shell's terminal modes and the bytes that undo ours. The bytes are kept twice so
// that a resize can rebuild them while a handler may be reading the other copy.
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

// Every signal whose default would end the program, besides the real-time ones.
constexpr int kEndSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,  SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                 SIGQUIT, SIGSYS, SIGTRAP, SIGXCPU};
// A write past the file-size limit or into a closed pipe then fails with a status instead.
constexpr int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};
volatile sig_atomic_t gContinued = 0;

void PutTerminalBack() {
  int i = gSeqIndex;
  WriteAll(gRestore.outFd, gRestore.seq[i], gRestore.len[i]);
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
  _exit(128 + sig);
}

void OnCrashSignal(int sig) {
  RestoreFromHandler();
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

// Terminfo strings of slow terminals carry delays ("$<5>") that curses would turn into padding;
// the bytes are written here directly, and today's terminals need no padding, so they go.
std::string WithoutDelays(std::string s) {
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

// A terminfo string capability, empty when the terminal has none.
std::string Cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutDelays(s);
}

// Typed characters arrive in UTF-8 and are decoded by the locale; a plain "C" environment gets
// the C.UTF-8 one so that they can be.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A parameterised capability filled in, empty when the terminal has none.
std::string Param(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

using Clock = std::chrono::steady_clock;

}  // namespace

CellLook LookOf(ColourMode mode, int fg, int bg) {
  fg &= 15;
  bg &= 15;
  CellLook look;
  switch (mode) {
    case ColourMode::kSixteen:
      look.fg = kCursesColour[fg & 7] + (fg & 8);
      look.bg = kCursesColour[bg & 7] + (bg & 8);
      break;
    case ColourMode::kEight:
      look.fg = kCursesColour[fg & 7];
      look.bg = kCursesColour[bg & 7];
      look.bold = fg >= 8;
      break;
    case ColourMode::kMono:
      // Backgrounds with green in them (green, cyan, brown, white and their bright forms) are the
      // light ones. Bright text on them is underlined too, so that an edit field, an access letter
      // or a highlighted row still stands out where a whole window is reversed.
      look.reverse = (bg & 2) != 0;
      look.bold = fg > 8;
      look.dim = fg == 8;
      look.underline = look.reverse && look.bold;
      break;
  }
  return look;
}

struct CursesTerminal::Impl : KeySource {
  CursesOptions options;
  FILE* in = nullptr;
  FILE* out = nullptr;
  int inFd = -1, outFd = -1;
  SCREEN* screen = nullptr;
  ColourMode mode = ColourMode::kMono;
  Screen last;
  bool full = true;  // the next Present sends every cell
  bool tooSmall = false;
  bool hungUp = false;
  bool mouse = false;
  bool suspended = false;
  int cursorShown = -1;
  bool signals = false;
  std::vector<std::pair<int, struct sigaction>> oldActions;

  std::optional<KeyDecoder> decoder;  // reads through this Impl as its KeySource

  ~Impl() {
    if (screen == nullptr) return;
    set_term(screen);
    if (signals) {
      gArmed = 0;
      for (const auto& [sig, old] : oldActions) sigaction(sig, &old, nullptr);
    }
    if (!suspended) {
      HandBack();
      endwin();
    }
    delscreen(screen);
  }

  void Select() { set_term(screen); }

  void BuildRestoreSequence() {
    std::string s = Cap("sgr0");
    if (mouse) s += kMouseOff;
    s += Cap("cnorm");
    s += Cap("rmkx");
    std::string rmcup = Cap("rmcup");
    if (!rmcup.empty()) {
      s += rmcup;
    } else {
      // No alternate screen: leave the shell's prompt below everything.
      s += Param(Cap("cup"), getmaxy(stdscr) - 1, 0) + "\r\n";
    }
    int next = 1 - gSeqIndex;
    size_t n = std::min(s.size(), sizeof gRestore.seq[next]);
    std::memcpy(gRestore.seq[next], s.data(), n);
    gRestore.len[next] = n;
    gSeqIndex = next;
  }

  void InstallSignals() {
    auto install = [&](int sig, void (*handler)(int)) {
      struct sigaction sa {};
      sa.sa_handler = handler;
      sigemptyset(&sa.sa_mask);
      for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
      oldActions.emplace_back(sig, sa);
      sigaction(sig, &sa, &oldActions.back().second);
    };
    for (int s : kEndSignals) install(s, OnEndSignal);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, OnEndSignal);
    for (int s : kCrashSignals) install(s, OnCrashSignal);
    for (int s : kIgnoredSignals) install(s, SIG_IGN);
    install(SIGTSTP, OnStopSignal);
    signals = true;
    gArmed = 1;
  }

  // --- Output. curses sets the terminal up, reads the keys and hands the terminal over; the cells
  // are drawn here, because curses puts the attributes back to normal after every update, which
  // adds a dozen bytes or more to every typed character. The physical cursor and attributes are
  // tracked so that a cell next to the last one drawn, in the same colours, costs only its
  // character.

  struct Caps {
    std::string cup, sgr0, op, bold, dim, rev, smul, setaf, setab, civis, cnorm, clear;
    bool lastCellScrolls = false;  // writing the bottom right corner would scroll the screen
  };
  Caps caps;
  std::string pending;             // bytes for the terminal, sent at the end of each update
  int atRow = 0, atCol = 0;        // the physical cursor, 1-based; 0 when not known
  std::optional<CellLook> atLook;  // the attributes set now; nothing when not known

  void ReadCaps() {
    caps.cup = Cap("cup");
    caps.sgr0 = Cap("sgr0");
    caps.op = Cap("op");
    caps.bold = Cap("bold");
    caps.dim = Cap("dim");
    caps.rev = Cap("rev");
    caps.smul = Cap("smul");
    caps.setaf = Cap("setaf");
    caps.setab = Cap("setab");
    caps.civis = Cap("civis");
    caps.cnorm = Cap("cnorm");
    caps.clear = Cap("clear");
    caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    int colours = tigetnum("colors");
    if (!caps.setaf.empty() && !caps.setab.empty()) {
      if (colours >= 16)
        mode = ColourMode::kSixteen;
      else if (colours >= 8)
        mode = ColourMode::kEight;
    }
  }

  void Send() {
    WriteAll(outFd, pending.data(), pending.size());
    pending.clear();
  }

  void ResetLook() {
    pending += caps.sgr0;
    pending += caps.op;
    atLook = CellLook{};
  }

  void MoveTo(int row, int col) {
    if (row == atRow && col == atCol) return;
    pending += Param(caps.cup, row - 1, col - 1);
    atRow = row;
    atCol = col;
  }

  void SetLook(const CellLook& look) {
    if (atLook && *atLook == look) return;
    if (!atLook || (atLook->bold && !look.bold) || (atLook->dim && !look.dim) ||
        (atLook->reverse && !look.reverse) || (atLook->underline && !look.underline))
      ResetLook();
    if (look.bold && !atLook->bold) pending += caps.bold;
    if (look.dim && !atLook->dim) pending += caps.dim;
    if (look.reverse && !atLook->reverse) pending += caps.rev;
    if (look.underline && !atLook->underline) pending += caps.smul;
    if (look.fg >= 0 && look.fg != atLook->fg) pending += Param(caps.setaf, look.fg);
    if (look.bg >= 0 && look.bg != atLook->bg) pending += Param(caps.setab, look.bg);
    atLook = look;
  }

  void PutCell(int row, int col, const Cell& cell) {
    if (row == termRows() && col == termCols() && caps.lastCellScrolls) return;
    MoveTo(row, col);
    SetLook(LookOf(mode, cell.fg, cell.bg));
    AppendUtf8(pending, Cp437ToUnicode(cell.ch));
    // Past the last column the terminal may or may not have wrapped.
    atCol = col < termCols() ? col + 1 : 0;
    if (atCol == 0) atRow = 0;
  }

  void ShowCursor(bool shown) {
    if (cursorShown == static_cast<int>(shown)) return;
    pending += shown ? caps.cnorm : caps.civis;
    cursorShown = shown;
  }

  // A blank terminal with nothing set, as after a clear.
  void ClearAll() {
    ResetLook();
    pending += caps.clear;
    atRow = atCol = 1;
  }

  // Leaves the terminal as curses believes it to be, before curses takes it back.
  void HandBack() {
    ResetLook();
    ShowCursor(true);
    if (mouse) pending += kButtonEventsOff;
    pending += Param(caps.cup, getcury(curscr), getcurx(curscr));
    Send();
    atRow = atCol = 0;
    atLook.reset();
    cursorShown = -1;
  }

  // curses' own update: the set-up, or the return from a child program, or a resize.
  void CursesUpdate() {
    wrefresh(stdscr);
    if (mouse) {
      // curses only switches the reports on; they are decoded here. Its own decoder loses a press
      // and release that arrive in one read and then stops taking input.
      keyok(KEY_MOUSE, FALSE);
      WriteAll(outFd, kButtonEventsOn.data(), kButtonEventsOn.size());
    }
    // curses turns the keypad to its application mode along with the cursor keys; its digits
    // are wanted for typing numbers, as with Num Lock on.
    if (Cap("smkx").find("\033=") != std::string::npos)
      WriteAll(outFd, kNumericKeypad.data(), kNumericKeypad.size());
    atRow = atCol = 0;
    atLook.reset();
    cursorShown = -1;
    full = true;
  }

  int termRows() const { return getmaxy(stdscr); }
  int termCols() const { return getmaxx(stdscr); }

  bool CheckSize() {
    tooSmall = termRows() < kScreenRows || termCols() < kScreenCols;
    return !tooSmall;
  }

  void ShowEnlargeRequest() {
    std::string text = "Enlarge the terminal to 80x25 (now " + std::to_string(termCols()) + "x" +
                       std::to_string(termRows()) + "). Ctrl+C quits.";
    ClearAll();
    pending += text.substr(0, static_cast<size_t>(termCols()));
    atRow = atCol = 0;
    ShowCursor(false);
    Send();
  }

  void Present(const Screen& s) {
    Select();
    if (suspended) return;
    if (tooSmall) {
      ShowEnlargeRequest();
      return;
    }
    if (full) ClearAll();  // a larger terminal shows blanks right of and below the screen
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c)
        if (full || s.At(r, c) != last.At(r, c)) PutCell(r, c, s.At(r, c));
    if (s.cursorVisible()) {
      MoveTo(std::clamp(s.cursorRow(), 1, kScreenRows), std::clamp(s.cursorCol(), 1, kScreenCols));
      ShowCursor(true);
    } else {
      ShowCursor(false);
      // A terminal that cannot hide its cursor shows it in the corner, not after the last cell
      // drawn.
      if (caps.civis.empty()) MoveTo(kScreenRows, kScreenCols);
    }
    last = s;
    full = false;
    Send();
  }

  // --- Input. Bytes are read one at a time and decoded here (UTF-8, Esc sequences, 8-bit
  // meta): curses knows only the key sequences of the terminfo entry, and TERM often names a
  // terminal other than the one sending the keys (tmux, screen, a console).

  Read ReadRaw(int waitMs, Raw& raw) {
    wtimeout(stdscr, waitMs);
    int rc = wgetch(stdscr);
    if (rc != ERR) {
      raw = {rc >= KEY_MIN, rc};
      return Read::kGot;
    }
    // Nothing came: the time ran out, a signal broke the wait, or the input has ended. An input
    // that is readable but gives nothing has ended too.
    pollfd p{inFd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return Read::kNothing;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Read::kEnd;
    wtimeout(stdscr, 0);
    rc = wgetch(stdscr);
    if (rc == ERR) return Read::kEnd;
    raw = {rc >= KEY_MIN, rc};
    return Read::kGot;
  }

  // The decoder's source: a raw read is a byte, or a key code curses decoded from terminfo.
  Read Next(int waitMs, Raw& raw) override { return ReadRaw(waitMs, raw); }
  void Unread(const Raw& raw) override { ungetch(raw.code); }
  void Beep() override { beep(); }

  // A mouse report that curses decoded (where terminfo has kmous, for the X10 encoding).
  std::optional<Event> MouseEvent() {
    using Pointer = KeyDecoder::Pointer;
    MEVENT me{};
    if (getmouse(&me) != OK) return std::nullopt;
    Pointer what = me.bstate & BUTTON1_PRESSED         ? Pointer::kPress
                   : me.bstate & BUTTON1_RELEASED      ? Pointer::kRelease
                   : me.bstate & REPORT_MOUSE_POSITION ? Pointer::kDrag
                                                       : Pointer::kOther;
    return decoder->MouseAt(what, me.y + 1, me.x + 1);
  }

  std::optional<Event> KeyCode(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return Event::F(code - KEY_F0);
    switch (code) {
      case KEY_UP:
        return Event::Of(Key::kUp);
      case KEY_DOWN:
        return Event::Of(Key::kDown);
      case KEY_LEFT:
        return Event::Of(Key::kLeft);
      case KEY_RIGHT:
        return Event::Of(Key::kRight);
      case KEY_HOME:
      case KEY_A1:
      case KEY_FIND:
        return Event::Of(Key::kHome);
      case KEY_END:
      case KEY_C1:
      case KEY_SELECT:
        return Event::Of(Key::kEnd);
      case KEY_PPAGE:
      case KEY_A3:
        return Event::Of(Key::kPageUp);
      case KEY_NPAGE:
      case KEY_C3:
        return Event::Of(Key::kPageDown);
      case KEY_IC:
        return Event::Of(Key::kInsert);
      case KEY_DC:
        return Event::Of(Key::kDelete);
      case KEY_BACKSPACE:
        return Event::Of(Key::kBackspace);
      case KEY_ENTER:
        return Event::Of(Key::kEnter);
      case KEY_BTAB:
        return Event::Of(Key::kBackTab);
      case KEY_MOUSE:
        return MouseEvent();
      default:
        return std::nullopt;
    }
  }

  // A sequence of KeySequences() that the terminfo entry lists under a name of its own comes as a
  // key code that means nothing here, and a control character listed as a key (Ctrl+Z as
  // "suspend" on the console) would no longer be Ctrl+letter; taken out of curses' table, they
  // arrive as bytes.
  void ForgetUnknownKeyCodes() {
    auto forget = [this](const std::string& seq, bool always) {
      int code = key_defined(seq.c_str());
      if (code >= KEY_MIN && (always || (code != KEY_MOUSE && !KeyCode(code))))
        define_key(seq.c_str(), 0);
    };
    for (const KeySequence& k : KeySequences()) forget("\033" + std::string(k.bytes), false);
    for (char c = 1; c < 32; ++c)
      if (c != 27) forget(std::string(1, c), true);
    forget("\x7F", true);
  }

  std::optional<Event> Resized() {
    CursesUpdate();  // curses redraws its own idea of the resized screen now, not over ours later
    if (!CheckSize()) {
      ShowEnlargeRequest();
      return std::nullopt;
    }
    if (signals) BuildRestoreSequence();
    return Event::Of(Key::kResize);
  }

  std::optional<Event> Poll(int timeoutMs) {
    Select();
    if (hungUp) return Event::Of(Key::kHangup);
    // curses notices a resize that came while no key was awaited only when it updates; with
    // nothing of its own to draw this sends nothing, or queues the resize.
    doupdate();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (gContinued) {
        // Back from a stop: curses takes the terminal again, as after the command interpreter.
        gContinued = 0;
        endwin();
        reset_prog_mode();
        if (std::optional<Event> e = Resized()) return e;
      }
      int wait = -1;
      if (timeoutMs >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wait = static_cast<int>(std::max<long long>(0, left.count()));
      }
      Raw raw;
      Read r = ReadRaw(wait, raw);
      if (gContinued) {  // stopped during the wait
        if (r == Read::kGot) Unread(raw);
        continue;
      }
      if (r == Read::kEnd) {
        hungUp = true;
        return Event::Of(Key::kHangup);
      }
      if (r == Read::kNothing) {
        if (timeoutMs >= 0 && Clock::now() >= deadline) return std::nullopt;
        continue;
      }
      if (raw.isKey && raw.code == KEY_RESIZE) {
        if (std::optional<Event> e = Resized()) return e;
        continue;
      }
      if (tooSmall) {
        // Nothing can be seen to be typed into; only a way out is offered.
        if (!raw.isKey && raw.code == 3) raise(SIGINT);
        continue;
      }
      std::optional<Event> e = raw.isKey ? KeyCode(raw.code) : decoder->Byte(raw.code);
      if (e) return e;
    }
  }
};

std::unique_ptr<CursesTerminal> CursesTerminal::Open(const CursesOptions& options,
                                                     std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->decoder.emplace(*impl, options.escDigitDelayMs);
  impl->in = options.in ? options.in : stdin;
  impl->out = options.out ? options.out : stdout;
  impl->inFd = fileno(impl->in);
  impl->outFd = fileno(impl->out);
  const char* type = options.termType ? options.termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set; the terminal type is needed to draw the screen";
    return nullptr;
  }
  UseUtf8Locale();

  // The shell's modes, for a signal handler to put back.
  if (options.handleSignals) {
    gRestore = RestoreState{};
    gRestore.outFd = impl->outFd;
    for (int fd : {impl->inFd, impl->outFd}) {
      if (isatty(fd) && tcgetattr(fd, &gRestore.shellModes) == 0) {
        gRestore.ttyFd = fd;
        gRestore.haveModes = true;
        break;
      }
    }
  }

  impl->screen = newterm(type, impl->out, impl->in);
  if (impl->screen == nullptr) {
    error = std::string("cannot use the terminal type \"") + type + "\"";
    return nullptr;
  }
  impl->Select();
  if (Cap("cup").empty()) {
    error = std::string("the terminal type \"") + type + "\" cannot place the cursor";
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);  // all eight bits of every byte: UTF-8, and Alt sent as the eighth bit
  set_escdelay(25);
  impl->ForgetUnknownKeyCodes();
  impl->ReadCaps();
  leaveok(stdscr, TRUE);  // the cursor is placed by Present, curses must not move it
  if (!Cap("kmous").empty()) {
    mouseinterval(0);  // presses and releases as they come, no click detection
    impl->mouse =
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION, nullptr) != 0;
  }
  impl->CursesUpdate();
  impl->CheckSize();
  if (options.handleSignals) {
    impl->BuildRestoreSequence();
    impl->InstallSignals();
  }
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(impl)));
}

CursesTerminal::CursesTerminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CursesTerminal::~CursesTerminal() = default;

void CursesTerminal::Present(const Screen& screen) {
  impl_->Present(screen);
}

std::optional<Event> CursesTerminal::Poll(int timeoutMs) {
  return impl_->Poll(timeoutMs);
}

void CursesTerminal::Beep() {
  impl_->Select();
  beep();
}

void CursesTerminal::Suspend() {
  Impl& t = *impl_;
  if (t.suspended) return;
  t.Select();
  t.HandBack();
  def_prog_mode();
  endwin();
  t.suspended = true;
  // The other program starts on a cleared screen, not under what the shell showed before us.
  ClearWhileSuspended();
  t.decoder->ReleaseButton();
  gSuspended = 1;
}

void CursesTerminal::ClearWhileSuspended() {
  Impl& t = *impl_;
  if (!t.suspended) return;
  t.Select();
  const std::string clear = Cap("clear");
  WriteAll(t.outFd, clear.data(), clear.size());
}

void CursesTerminal::Resume() {
  Impl& t = *impl_;
  if (!t.suspended) return;
  t.Select();
  reset_prog_mode();
  t.suspended = false;
  gSuspended = 0;
  t.CursesUpdate();
  t.CheckSize();
}

}  // namespace qf
