#include "platform/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/curses_keys.h"
#include "platform/curses_output.h"
#include "platform/key_decoder.h"
#include "platform/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace qf {

namespace {

constexpr std::string_view kNumericKeypad = "\033>";
constexpr std::string_view kMouseOff = "\033[?1002l\033[?1006l\033[?1000l";

// Typed characters arrive in UTF-8 and are decoded by the locale; a plain "C" environment gets
// the C.UTF-8 one so that they can be.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

using Clock = std::chrono::steady_clock;

}  // namespace

struct CursesTerminal::Impl : KeySource {
  CursesOptions options;
  FILE* in = nullptr;
  FILE* out = nullptr;
  int inFd = -1, outFd = -1;
  SCREEN* screen = nullptr;
  std::optional<CursesOutput> output;  // once the terminal's capabilities are known
  bool tooSmall = false;
  bool hungUp = false;
  bool mouse = false;
  bool suspended = false;
  std::optional<TerminalSignals> signals;  // with options.handleSignals

  std::optional<KeyDecoder> decoder;  // reads through this Impl as its KeySource

  ~Impl() {
    if (screen == nullptr) return;
    set_term(screen);
    signals.reset();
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
    signals->SetRestoreBytes(s);
  }

  void HandBack() {
    if (output) output->HandBack(mouse);
  }

  // curses' own update: the set-up, or the return from a child program, or a resize.
  void CursesUpdate() {
    wrefresh(stdscr);
    if (mouse) {
      // curses only switches the reports on; they are decoded here. Its own decoder loses a press
      // and release that arrive in one read and then stops taking input.
      keyok(KEY_MOUSE, FALSE);
      WriteAll(outFd, kButtonEventsOn);
    }
    // curses turns the keypad to its application mode along with the cursor keys; its digits
    // are wanted for typing numbers, as with Num Lock on.
    if (Cap("smkx").find("\033=") != std::string::npos) WriteAll(outFd, kNumericKeypad);
    output->Forget();
  }

  int termRows() const { return getmaxy(stdscr); }
  int termCols() const { return getmaxx(stdscr); }

  bool CheckSize() {
    tooSmall = termRows() < kScreenRows || termCols() < kScreenCols;
    return !tooSmall;
  }

  void Present(const Screen& s) {
    Select();
    if (suspended) return;
    if (tooSmall)
      output->ShowEnlargeRequest();
    else
      output->Draw(s);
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
    if (code == KEY_MOUSE) return MouseEvent();
    return EventOfKeyCode(code);
  }

  std::optional<Event> Resized() {
    CursesUpdate();  // curses redraws its own idea of the resized screen now, not over ours later
    if (!CheckSize()) {
      output->ShowEnlargeRequest();
      return std::nullopt;
    }
    if (signals) BuildRestoreSequence();
    return Event::Of(Key::kResize);
  }

  // curses puts its resize before the keys waiting: one read tells, and a key goes back.
  bool TakeResize() {
    Select();
    if (hungUp || suspended) return false;
    doupdate();
    Raw raw;
    if (ReadRaw(0, raw) != Read::kGot) return false;
    if (raw.isKey && raw.code == KEY_RESIZE) {
      Resized();
      return true;
    }
    Unread(raw);
    return false;
  }

  std::optional<Event> Poll(int timeoutMs) {
    Select();
    if (hungUp) return Event::Of(Key::kHangup);
    // curses notices a resize that came while no key was awaited only when it updates; with
    // nothing of its own to draw this sends nothing, or queues the resize.
    doupdate();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (TerminalSignals::TakeContinued()) {
        // Back from a stop: curses takes the terminal again, as after the command interpreter.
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
      if (TerminalSignals::Continued()) {  // stopped during the wait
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

Expected<std::unique_ptr<CursesTerminal>> CursesTerminal::Open(const CursesOptions& options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->decoder.emplace(*impl, options.escDigitDelayMs);
  impl->in = options.in ? options.in : stdin;
  impl->out = options.out ? options.out : stdout;
  impl->inFd = fileno(impl->in);
  impl->outFd = fileno(impl->out);
  const char* type = options.termType ? options.termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0')
    return Fail("TERM is not set; the terminal type is needed to draw the screen");
  UseUtf8Locale();

  // The shell's modes, for a signal handler to put back.
  if (options.handleSignals) impl->signals.emplace(impl->inFd, impl->outFd);

  impl->screen = newterm(type, impl->out, impl->in);
  if (impl->screen == nullptr)
    return Fail(std::string("cannot use the terminal type \"") + type + "\"");
  impl->Select();
  if (Cap("cup").empty())
    return Fail(std::string("the terminal type \"") + type + "\" cannot place the cursor");
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);  // all eight bits of every byte: UTF-8, and Alt sent as the eighth bit
  set_escdelay(25);
  ForgetUnknownKeyCodes();
  impl->output.emplace(impl->outFd);
  impl->output->ReadCaps();
  leaveok(stdscr, TRUE);  // the cursor is placed by Present, curses must not move it
  if (!Cap("kmous").empty()) {
    mouseinterval(0);  // presses and releases as they come, no click detection
    impl->mouse =
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION, nullptr) != 0;
  }
  impl->CursesUpdate();
  impl->CheckSize();
  if (impl->signals) {
    impl->BuildRestoreSequence();
    impl->signals->Install();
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

bool CursesTerminal::TakeResize() {
  return impl_->TakeResize();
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
  TerminalSignals::SetHandedOver(true);
}

void CursesTerminal::ClearWhileSuspended() {
  Impl& t = *impl_;
  if (!t.suspended) return;
  t.Select();
  const std::string clear = Cap("clear");
  WriteAll(t.outFd, clear);
}

void CursesTerminal::Resume() {
  Impl& t = *impl_;
  if (!t.suspended) return;
  t.Select();
  reset_prog_mode();
  t.suspended = false;
  TerminalSignals::SetHandedOver(false);
  t.CursesUpdate();
  t.CheckSize();
}

}  // namespace qf
