// A curses terminal writing to a file, with its input from a script: what the program sends to
// a terminal, counted in bytes. Or the same on a pseudo-terminal read at full speed on the other
// side, where a job's keyboard polls are those of the real backend.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/curses_terminal.h"

namespace qf::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Shows on a curses terminal; input comes from a script. After the script a waiting read is the
// end of input and a poll finds nothing. With `realPolls` a poll is the backend's own (its
// terminal update, read and system calls), and only waiting reads come from the script.
class ScriptedCurses : public Terminal {
 public:
  ScriptedCurses(CursesTerminal& out, bool realPolls) : out_(out), realPolls_(realPolls) {}
  void Present(const Screen& screen) override { out_.Present(screen); }
  std::optional<Event> Poll(int timeoutMs) override {
    if (realPolls_ && timeoutMs == 0) return out_.Poll(0);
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
  bool realPolls_;
  std::deque<Event> script_;
};

struct CursesToFile {
  enum class On { kFile, kPty };

  FILE* in = nullptr;
  FILE* out = nullptr;
  std::unique_ptr<CursesTerminal> curses;
  std::unique_ptr<ScriptedCurses> terminal;

  explicit CursesToFile(const char* termType, On on = On::kFile) {
    // A file has no size, so it comes from these.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    if (on == On::kPty) {
      OpenPty();
    } else {
      in = std::fopen("/dev/null", "r");
      out = std::tmpfile();
    }
    auto opened = CursesTerminal::Open(CursesOptions{in, out, termType, false, 300});
    if (!opened) {
      std::fprintf(stderr, "curses on a %s: %s\n", on == On::kPty ? "pty" : "file",
                   opened.error().reason.c_str());
      std::exit(1);
    }
    curses = std::move(*opened);
    terminal = std::make_unique<ScriptedCurses>(*curses, on == On::kPty);
  }
  ~CursesToFile() {
    terminal.reset();
    curses.reset();
    std::fclose(in);
    std::fclose(out);
    if (reader_.joinable()) {
      reader_.join();  // with the slave closed, the reader's read fails and it ends
      close(master_);
    }
  }
  CursesToFile(const CursesToFile&) = delete;
  CursesToFile& operator=(const CursesToFile&) = delete;

  // Bytes written since the last call; the file starts afresh each time.
  long Sent() {
    std::fflush(out);
    if (reader_.joinable()) {
      // Everything written has been read once the master has nothing waiting.
      for (int waiting = 1; ioctl(master_, FIONREAD, &waiting) == 0 && waiting > 0;)
        std::this_thread::yield();
      return read_.exchange(0);
    }
    long sent = static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
    std::fseek(out, 0, SEEK_SET);
    if (ftruncate(fileno(out), 0) != 0) std::abort();
    return sent;
  }

 private:
  void OpenPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    winsize size{25, 80, 0, 0};
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) std::abort();
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) std::abort();
    in = fdopen(slave, "r");
    out = fdopen(dup(slave), "w");
    if (!in || !out) std::abort();
    reader_ = std::thread([this] {
      char buffer[65536];
      for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) read_ += n;
    });
  }

  int master_ = -1;
  std::thread reader_;
  std::atomic<long> read_{0};
};

}  // namespace qf::bench
