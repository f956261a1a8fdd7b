// The ncursesw terminal on a pseudo-terminal: bytes a terminal sends come in as events, the
// screen goes out as UTF-8, and the terminal is put back on every way out.
#include "platform/curses_terminal.h"

#include "keys.h"
#include "platform/curses_output.h"
#include "platform/dos.h"
#include "platform/record_file.h"
#include "test_directory.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace qf {
namespace {

using namespace std::chrono_literals;

winsize Size80x25() {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  return ws;
}

// A terminal on a pty whose other end the test writes keys into and reads the output from.
class PtyTerminal : public ::testing::Test {
 protected:
  virtual const char* TermType() const { return "xterm"; }

  void SetUp() override {
    // The size must come from the pty, not from the environment.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    winsize ws = Size80x25();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    in_ = fdopen(slave_, "r");
    out_ = fdopen(dup(slave_), "w");
    drain_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buf, static_cast<size_t>(n));
      }
    });
    auto opened = CursesTerminal::Open(CursesOptions{in_, out_, TermType(), false, 300});
    ASSERT_TRUE(opened) << opened.error().reason;
    terminal_ = std::move(*opened);
  }

  void TearDown() override {
    terminal_.reset();
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (drain_.joinable()) drain_.join();
    close(master_);
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  Event Next() {
    std::optional<Event> e = terminal_->Poll(3000);
    return e ? *e : Event::Of(Key::kNone);
  }

  // The output since the last call, once it has stopped growing.
  std::string NewOutput() {
    size_t size = 0;
    for (int quiet = 0; quiet < 5;) {
      std::this_thread::sleep_for(10ms);
      std::lock_guard<std::mutex> lock(mutex_);
      quiet = output_.size() == size ? quiet + 1 : 0;
      size = output_.size();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::string fresh = output_.substr(seen_);
    seen_ = output_.size();
    return fresh;
  }

  int master_ = -1, slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::thread drain_;
  std::mutex mutex_;
  std::string output_;
  size_t seen_ = 0;
  std::unique_ptr<CursesTerminal> terminal_;
};

// Keys arrive as the terminal in front of the program sends them, which need not be the one TERM
// names: tmux sends Esc [ 1 ~ for Home under any TERM, a console Esc [ [ A for F1. Every terminal
// type must read them all the same.
class PtyKeys : public PtyTerminal, public ::testing::WithParamInterface<const char*> {
 protected:
  const char* TermType() const override { return GetParam(); }
};

TEST_P(PtyKeys, KeysFromTerminalBytes) {
  struct Case {
    const char* bytes;
    Event event;
  };
  const Case cases[] = {
      {"a", Event::Char('a')},
      {"\xC3\xA9", Event::Char(130)},      // é
      {"\xC3\xB1", Event::Char(164)},      // ñ
      {"\xE2\x96\x91", Event::Char(176)},  // light shade
      {"\xE2\x94\x80", Event::Char(196)},  // box line
      {"\xC2\xB0", Event::Char(248)},      // degree sign
      {"\xCE\xB2", Event::Char(225)},      // beta, drawn as the sharp s
      {"\r", kEnter},
      {"\t", kTab},
      {"\033[Z", kBackTab},
      {"\033OA", kUp},
      {"\033[B", kDown},
      {"\033OD", kLeft},
      {"\033[C", kRight},
      {"\033OH", kHome},
      {"\033[H", kHome},
      {"\033[1~", kHome},
      {"\033OF", kEnd},
      {"\033[F", kEnd},
      {"\033[4~", kEnd},
      {"\033[5~", kPageUp},
      {"\033[6~", kPageDown},
      {"\033[2~", kInsert},
      {"\033[3~", kDelete},
      {"\x7F", kBackspace},
      {"\b", kBackspace},
      {"\033OP", Event::F(1)},
      {"\033[11~", Event::F(1)},
      {"\033[[A", Event::F(1)},
      {"\033OS", Event::F(4)},
      {"\033[15~", Event::F(5)},
      {"\033[21~", Event::F(10)},
      {"\x18", Event::Ctrl('X')},
      {"\x03", Event::Ctrl('C')},
      {"\x1A", Event::Ctrl('Z')},
      {"\033f", Event::Alt('F')},
      {"\033X", Event::Alt('X')},
      {"\0333", Event::F(3)},
      {"\0330", Event::F(10)},
      // Alt as the eighth bit of the byte: never a character in UTF-8.
      {"\xE6", Event::Alt('F')},
      {"\xC8", Event::Alt('H')},
      {"\xB2", Event::F(2)},
      {"\xE6q", Event::Alt('F')},  // the next key is kept (read below)
      {"", Event::Char('q')},
      // Sequences of keys that mean nothing here are dropped whole, not typed into a field.
      {"\033[1;5Aq", Event::Char('q')},
      {"\033[15;2~q", Event::Char('q')},
  };
  for (const Case& c : cases) {
    Send(c.bytes);
    Event e = Next();
    EXPECT_EQ(e, c.event) << "bytes " << ::testing::PrintToString(std::string(c.bytes)) << " gave "
                          << Describe(e);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PtyKeys,
                         ::testing::Values("xterm", "xterm-256color", "screen", "tmux-256color",
                                           "linux", "vt100"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

TEST_F(PtyTerminal, EscapeTiming) {
  // A lone Esc is Escape, also when another Esc follows.
  Send("\033");
  EXPECT_EQ(Next(), kEscape);
  Send("\033\033");
  EXPECT_EQ(Next(), kEscape);
  EXPECT_EQ(Next(), kEscape);
  // A digit typed a little after Esc is still a function key; a letter is not Alt any more.
  auto typeLate = [this](const char* key) {
    return std::thread([this, key] {
      std::this_thread::sleep_for(120ms);
      Send(key);
    });
  };
  Send("\033");
  std::thread late = typeLate("5");
  EXPECT_EQ(Next(), Event::F(5));
  late.join();
  Send("\033");
  late = typeLate("f");
  EXPECT_EQ(Next(), kEscape);
  late.join();
  EXPECT_EQ(Next(), Event::Char('f'));
  // Esc and then a key of its own: both arrive.
  Send("\033\033OB");
  EXPECT_EQ(Next(), kEscape);
  EXPECT_EQ(Next(), kDown);
}

TEST_F(PtyTerminal, CharacterWithoutCodeBeepsAndIsDropped) {
  terminal_->Present(Screen());
  NewOutput();
  Send(
      "\xE2\x82\xAC"
      "a");  // the euro sign has no code
  EXPECT_EQ(Next(), Event::Char('a'));
  EXPECT_NE(NewOutput().find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, MousePressDragRelease) {
  Send("\033[<0;12;7M");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseDown, 7, 12));
  Send("\033[<32;13;7M");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseDrag, 7, 13));
  Send("\033[<0;13;8m");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseUp, 8, 13));
  // A quick click: press and release in one read, and input goes on after it.
  Send("\033[<0;24;1M\033[<0;24;1mb");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseDown, 1, 24));
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseUp, 1, 24));
  EXPECT_EQ(Next(), Event::Char('b'));
  // A release with no press before it, and moves without a button, are not reported.
  Send("\033[<0;5;5m\033[<35;6;6Ma");
  EXPECT_EQ(Next(), Event::Char('a'));
  // The older encoding, from a terminal that does not know the one asked for: Esc [ M and the
  // button, column and row, each plus 32.
  Send("\033[M ,'");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseDown, 7, 12));
  Send("\033[M@-'");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseDrag, 7, 13));
  Send("\033[M#-(");
  EXPECT_EQ(Next(), Event::Mouse(Key::kMouseUp, 8, 13));
}

// No request for the keypad's application mode (Esc =) after the last one for its numeric mode.
bool KeypadNumeric(const std::string& output) {
  size_t application = output.rfind("\033="), numeric = output.rfind("\033>");
  return application == std::string::npos ||
         (numeric != std::string::npos && numeric > application);
}

TEST_F(PtyTerminal, PresentSendsChangedCellsAndAllAfterResume) {
  Screen s;
  s.Print(3, 10, "Quillfin", 7, 0);
  s.Put(5, 5, 218, 7, 0);   // top left corner
  s.Put(5, 6, 234, 15, 1);  // omega
  terminal_->Present(s);
  std::string first = NewOutput();
  // curses asks for the keypad's application mode with the cursor keys; the keypad must send
  // its digits, for typing numbers.
  EXPECT_TRUE(KeypadNumeric(first));
  EXPECT_NE(first.find("Quillfin"), std::string::npos);
  EXPECT_NE(first.find("\u250C"), std::string::npos);
  // The bright omega is bold on this 8-colour terminal; the blank after it must not be.
  size_t omega = first.find("\u03A9");
  ASSERT_NE(omega, std::string::npos);
  EXPECT_EQ(first.substr(omega + 2, 6), "\033(B\033[m") << "attributes reset after the bold cell";

  terminal_->Present(s);
  EXPECT_EQ(NewOutput(), "");

  s.Put(20, 40, 'X', 7, 0);
  terminal_->Present(s);
  std::string change = NewOutput();
  EXPECT_NE(change.find('X'), std::string::npos);
  EXPECT_EQ(change.find("Quillfin"), std::string::npos);

  terminal_->Suspend();
  NewOutput();
  terminal_->Resume();
  terminal_->Present(s);
  std::string again = NewOutput();
  EXPECT_TRUE(KeypadNumeric(again));
  EXPECT_NE(again.find("Quillfin"), std::string::npos);
  EXPECT_NE(again.find("\u250C"), std::string::npos);
}

// A terminal from before colours: its terminfo strings ask for delays, and it cannot hide its
// cursor.
class PtyVt100 : public PtyTerminal {
 protected:
  const char* TermType() const override { return "vt100"; }
};

TEST_F(PtyVt100, NoDelaysSentAndTheCursorWaitsInTheCorner) {
  Screen s;
  s.Print(3, 10, "Quillfin", 15, 3);
  terminal_->Present(s);
  std::string out = NewOutput();
  EXPECT_NE(out.find("Quillfin"), std::string::npos);
  EXPECT_EQ(out.find("$<"), std::string::npos) << "terminfo delays sent as text";
  EXPECT_TRUE(out.ends_with("\033[25;80H")) << ::testing::PrintToString(out);
}

TEST_F(PtyTerminal, TooSmallAsksToEnlargeThenResizeRedrawsAll) {
  Screen s;
  s.Print(3, 10, "Quillfin", 7, 0);
  terminal_->Present(s);
  NewOutput();
  auto resize = [this](unsigned short cols, unsigned short rows) {
    winsize ws{};
    ws.ws_col = cols;
    ws.ws_row = rows;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    raise(SIGWINCH);
  };
  resize(60, 20);
  Send("a");  // nothing can be typed while the request is shown
  EXPECT_EQ(terminal_->Poll(300), std::nullopt);
  EXPECT_NE(NewOutput().find("Enlarge the terminal to 80x25 (now 60x20)"), std::string::npos);
  terminal_->Present(s);
  EXPECT_EQ(NewOutput().find("Quillfin"), std::string::npos);

  resize(100, 30);
  EXPECT_EQ(Next(), kResize);
  terminal_->Present(s);
  EXPECT_NE(NewOutput().find("Quillfin"), std::string::npos);
}

TEST(CursesTerminalInput, EndOfInputIsHangup) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  winsize ws = Size80x25();
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  fcntl(master, F_SETFL, O_NONBLOCK);
  FILE* in = fdopen(fds[0], "r");
  FILE* out = fdopen(slave, "w");
  {
    auto opened = CursesTerminal::Open(CursesOptions{in, out, "xterm", false, 300});
    ASSERT_TRUE(opened) << opened.error().reason;
    std::unique_ptr<CursesTerminal>& terminal = *opened;
    ASSERT_EQ(write(fds[1], "z", 1), 1);
    close(fds[1]);
    EXPECT_EQ(terminal->Poll(-1), Event::Char('z'));
    EXPECT_EQ(terminal->Poll(-1), kHangup);
    EXPECT_EQ(terminal->Poll(0), kHangup);
  }
  fclose(in);
  fclose(out);
  close(master);
}

TEST(CursesLook, ColoursForWhatTheTerminalHas) {
  // Curses colour numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  struct Case {
    ColourMode mode;
    int fg, bg;
    CellLook look;
  };
  const Case cases[] = {
      {ColourMode::kSixteen, 15, 1, {15, 4, false, false, false}},
      {ColourMode::kSixteen, 0, 6, {0, 3, false, false, false}},  // brown
      {ColourMode::kSixteen, 14, 3, {11, 6, false, false, false}},
      {ColourMode::kSixteen, 12, 5, {9, 5, false, false, false}},
      {ColourMode::kEight, 15, 1, {7, 4, true, false, false}},
      {ColourMode::kEight, 8, 7, {0, 7, true, false, false}},    // grey is bold black
      {ColourMode::kEight, 0, 11, {0, 6, false, false, false}},  // bright background: normal one
      {ColourMode::kMono, 0, 7, {-1, -1, false, false, true}},
      {ColourMode::kMono, 15, 7, {-1, -1, true, false, true, true}},
      {ColourMode::kMono, 15, 3, {-1, -1, true, false, true, true}},  // an edit field in a window
      {ColourMode::kMono, 8, 7, {-1, -1, false, true, true}},
      {ColourMode::kMono, 7, 0, {-1, -1, false, false, false}},
      {ColourMode::kMono, 15, 1, {-1, -1, true, false, false}},
      {ColourMode::kMono, 0, 3, {-1, -1, false, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LookOf(c.mode, c.fg, c.bg), c.look)
        << "mode " << static_cast<int>(c.mode) << " fg " << c.fg << " bg " << c.bg;
}

// --- Signals: a child process takes over a pty and is stopped by a signal; the pty's modes must
// be the ones it found, and the alternate screen and mouse reporting must be switched off.

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string ReadAvailable(int fd) {
  std::string s;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0 || !(p.revents & POLLIN)) return s;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return s;
    s.append(buf, static_cast<size_t>(n));
  }
}

// A child process that takes over a fresh pty, shows "running" and then does `then`.
struct PtyChild {
  int master = -1, slave = -1;
  termios before{};
  pid_t pid = -1;

  template <class Then>
  void Start(Then then) {
    winsize ws = Size80x25();
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid != 0) return;
    FILE* in = fdopen(slave, "r");
    FILE* out = fdopen(dup(slave), "w");
    auto opened = CursesTerminal::Open(CursesOptions{in, out, "xterm", true, 300});
    if (!opened) _exit(99);
    std::unique_ptr<CursesTerminal>& terminal = *opened;
    Screen s;
    s.Print(1, 1, "running", 7, 0);
    terminal->Present(s);
    then(*terminal, s);
    _exit(98);
  }
  // The output until the child ends (or stops, with WUNTRACED), and its status.
  std::string Output(int& status, int options = 0) {
    std::string output;
    for (;;) {
      output += ReadAvailable(master);
      if (waitpid(pid, &status, WNOHANG | options) == pid) break;
    }
    return output + ReadAvailable(master);
  }
  bool ModesAsBefore() const {
    termios now{};
    return tcgetattr(slave, &now) == 0 && SameModes(before, now);
  }
  ~PtyChild() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

TEST(CursesSignals, TerminalRestoredOnEndAndCrashSignals) {
  struct Case {
    int sig;
    bool crash;  // dies of the signal itself rather than exiting with 128 + signal
  };
  const Case cases[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},  {SIGUSR1, false},
                        {SIGUSR2, false}, {SIGALRM, false}, {SIGPROF, false}, {SIGRTMIN + 2, false},
                        {SIGSEGV, true},  {SIGBUS, true},   {SIGFPE, true},   {SIGILL, true},
                        {SIGABRT, true},  {SIGQUIT, true},  {SIGSYS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    PtyChild child;
    child.Start([&](CursesTerminal&, Screen&) {
      // No core files from the crash cases.
      struct rlimit none {};
      setrlimit(RLIMIT_CORE, &none);
      raise(c.sig);
    });
    int status = 0;
    std::string output = child.Output(status);
    if (c.crash) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), c.sig);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig);
    }
    EXPECT_TRUE(child.ModesAsBefore());
    size_t ran = output.find("running");
    ASSERT_NE(ran, std::string::npos);
    std::string tail = output.substr(ran);
    EXPECT_NE(tail.find("\033[?1049l"), std::string::npos) << "alternate screen left";
    EXPECT_NE(tail.find("\033[?1000l"), std::string::npos) << "mouse reporting off";
    EXPECT_NE(tail.find("\033[?12l\033[?25h"), std::string::npos) << "cursor shown";
  }
}

// Past the file-size limit a write fails with a status, and a pipe without a reader too; the
// program goes on.
TEST(CursesSignals, FileSizeLimitAndBrokenPipeFailTheWriteOnly) {
  PtyChild child;
  TestDirectory files;
  child.Start([&files](CursesTerminal&, Screen&) {
    Dos dos(files.dir, nullptr);
    rlimit small{256, 256};
    setrlimit(RLIMIT_FSIZE, &small);
    DosStatus status = DosStatus::kOk;
    RecordFile f = RecordFile::Open(dos, "BIG", 128, RecordFile::Mode::kCreate, status);
    const std::vector<uint8_t> record(128, 'x');
    const bool fits = f.Write(2, record) == DosStatus::kOk;
    const bool refused = f.Write(3, record) == DosStatus::kDiskFull;
    f.Close();
    int fds[2];
    if (pipe(fds) != 0) _exit(91);
    close(fds[0]);
    const bool broken = write(fds[1], "x", 1) < 0 && errno == EPIPE;
    _exit(fits && refused && broken ? 0 : 92);
  });
  int status = 0;
  child.Output(status);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CursesSignals, StoppedGivesTheTerminalBackAndContinuedDrawsAll) {
  PtyChild child;
  child.Start([](CursesTerminal& terminal, Screen& s) {
    setpgid(0, 0);  // a group of its own, which a stop signal really stops
    raise(SIGTSTP);
    if (terminal.Poll(0) != kResize) _exit(97);
    terminal.Present(s);
    _exit(0);
  });
  int status = 0;
  std::string output = child.Output(status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_TRUE(child.ModesAsBefore());
  size_t ran = output.find("running");
  ASSERT_NE(ran, std::string::npos);
  EXPECT_NE(output.find("\033[?1049l", ran), std::string::npos) << "alternate screen left";

  ASSERT_EQ(kill(child.pid, SIGCONT), 0);
  output = child.Output(status);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a resize reported after the stop";
  size_t back = output.find("\033[?1049h");
  ASSERT_NE(back, std::string::npos) << "alternate screen taken again";
  EXPECT_NE(output.find("running", back), std::string::npos) << "the whole screen drawn again";
}

}  // namespace
}  // namespace qf
