#include "platform/dos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace qf {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A component no DOS name can hold. Wildcards are allowed only where a pattern is expected.
bool BadComponent(std::string_view part, bool wildcards) {
  if (part.empty() || part == "..") return true;
  for (unsigned char ch : part) {
    if (ch < 32 || ch == 127 || std::strchr(":\"<>|", ch) != nullptr) return true;
    if (!wildcards && (ch == '*' || ch == '?')) return true;
  }
  return false;
}

// A DOS name as its drive letter and path components; "." components are dropped and a leading
// separator stands for the drive's own directory. Blanks around the name are padding (names
// come from blank-filled record fields), and "NAME." is "NAME" with an empty extension.
struct SplitName {
  DosStatus status = DosStatus::kOk;
  char drive = 'C';
  std::vector<std::string_view> parts;
};

SplitName Split(std::string_view name, char currentDrive, bool wildcardLast) {
  SplitName out;
  out.drive = currentDrive;
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() >= 2 && name[1] == ':') {
    out.drive = UpperAscii(name[0]);
    if (out.drive < 'A' || out.drive > 'Z') return {DosStatus::kBadName, out.drive, {}};
    name.remove_prefix(2);
  }
  if (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  while (true) {
    size_t end = 0;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(0, end);
    bool last = end == name.size();
    if (last && part.size() > 1 && part.back() == '.' && part != "..") part.remove_suffix(1);
    if (part != ".") {
      if (BadComponent(part, wildcardLast && last)) return {DosStatus::kBadName, out.drive, {}};
      out.parts.push_back(part);
    } else if (last) {
      return {DosStatus::kBadName, out.drive, {}};  // names a directory, not a file
    }
    if (last) break;
    name.remove_prefix(end + 1);
  }
  return out;
}

bool IsDirectory(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` named `part` regardless of case: the exact spelling when it exists, else the
// first matching spelling in byte order, so that the choice never depends on directory order.
std::optional<std::string> FindEntry(const std::filesystem::path& dir, std::string_view part) {
  struct stat st;
  if (::lstat((dir / part).c_str(), &st) == 0) return std::string(part);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != ".." && SameIgnoringCase(n, part) && (!best || n < *best)) best = n;
  }
  ::closedir(d);
  return best;
}

// Walks the directories of a split name; on success `dir` is the directory holding the last part.
DosStatus WalkDirectories(const SplitName& name, std::filesystem::path& dir) {
  for (size_t i = 0; i + 1 < name.parts.size(); ++i) {
    std::optional<std::string> entry = FindEntry(dir, name.parts[i]);
    if (!entry || !IsDirectory(dir / *entry)) return DosStatus::kPathNotFound;
    dir /= *entry;
  }
  return DosStatus::kOk;
}

// Names a DOS directory search can return: 1 to 8 characters, an optional extension of 1 to 3,
// only the characters DOS allows. Other files (long names, editor backups, hidden files) are
// invisible, as they would be on DOS, so that a listed name always opens the listed file.
bool IsShortName(std::string_view n) {
  size_t dot = n.find('.');
  std::string_view base = n.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  auto allowed = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
  };
  return std::all_of(base.begin(), base.end(), allowed) &&
         std::all_of(ext.begin(), ext.end(), allowed);
}

// One part (name or extension) of a DOS pattern: "*" matches any run, "?" one character or,
// at the end of the part, none (DOS pads names with blanks that "?" matches).
bool MatchPart(std::string_view pat, std::string_view name) {
  if (pat.empty()) return name.empty();
  if (pat.front() == '*') {
    for (size_t i = 0; i <= name.size(); ++i)
      if (MatchPart(pat.substr(1), name.substr(i))) return true;
    return false;
  }
  if (name.empty()) return pat.find_first_not_of("?*") == std::string_view::npos;
  if (pat.front() != '?' && UpperAscii(pat.front()) != UpperAscii(name.front())) return false;
  return MatchPart(pat.substr(1), name.substr(1));
}

std::pair<std::string_view, std::string_view> BaseAndExtension(std::string_view n) {
  size_t dot = n.rfind('.');
  if (dot == std::string_view::npos) return {n, {}};
  return {n.substr(0, dot), n.substr(dot + 1)};
}

bool MatchPattern(std::string_view pattern, std::string_view name) {
  auto [pb, pe] = BaseAndExtension(pattern);
  auto [nb, ne] = BaseAndExtension(name);
  return MatchPart(pb, nb) && MatchPart(pe, ne);
}

}  // namespace

Dos::Dos(std::filesystem::path cDrive, Getenv env)
    : cDrive_(std::move(cDrive)), env_(std::move(env)) {}

Dos Dos::FromEnvironment() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) cwd = ".";
  return Dos(cwd, [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

std::optional<std::filesystem::path> Dos::DriveDir(char letter) const {
  letter = UpperAscii(letter);
  if (letter == CurrentDrive()) return cDrive_;
  if (letter < 'A' || letter > 'Z' || !env_) return std::nullopt;
  std::optional<std::string> dir = env_(std::string("QUILLFIN_DRIVE_") + letter);
  if (!dir || dir->empty() || !IsDirectory(*dir)) return std::nullopt;
  return std::filesystem::path(*dir);
}

Dos::Resolved Dos::Resolve(std::string_view dosName) const {
  SplitName name = Split(dosName, CurrentDrive(), false);
  if (name.status != DosStatus::kOk) return {name.status, {}};
  std::optional<std::filesystem::path> dir = DriveDir(name.drive);
  if (!dir) return {DosStatus::kNoDrive, {}};
  if (DosStatus s = WalkDirectories(name, *dir); s != DosStatus::kOk) return {s, {}};
  std::string_view last = name.parts.back();
  std::optional<std::string> entry = FindEntry(*dir, last);
  return {DosStatus::kOk, *dir / (entry ? *entry : UpperCase(last))};
}

namespace {

// True when `path` is `dir` or lies below it; both canonical.
bool Within(const std::filesystem::path& path, const std::filesystem::path& dir) {
  auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return d == dir.end();
}

}  // namespace

Dos::Resolved Dos::ResolveForWriting(std::string_view dosName) const {
  Resolved r = Resolve(dosName);
  if (r.status != DosStatus::kOk) return r;
  SplitName name = Split(dosName, CurrentDrive(), false);
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(*DriveDir(name.drive), ec);
  if (ec) return {DosStatus::kNoDrive, {}};
  std::filesystem::path dir = std::filesystem::canonical(r.path.parent_path(), ec);
  if (ec || !Within(dir, root)) return {DosStatus::kAccessDenied, {}};
  std::filesystem::path file = dir / r.path.filename();
  struct stat st;
  if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    file = std::filesystem::canonical(file, ec);
    if (ec || !Within(file, root)) return {DosStatus::kAccessDenied, {}};
  }
  return {DosStatus::kOk, file};
}

bool Dos::Exists(std::string_view dosName) const {
  Resolved r = Resolve(dosName);
  struct stat st;
  return r.status == DosStatus::kOk && ::stat(r.path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::string> Dos::Find(std::string_view pattern) const {
  std::vector<std::string> names;
  SplitName name = Split(pattern, CurrentDrive(), true);
  if (name.status != DosStatus::kOk) return names;
  std::optional<std::filesystem::path> dir = DriveDir(name.drive);
  if (!dir || WalkDirectories(name, *dir) != DosStatus::kOk) return names;
  DIR* d = ::opendir(dir->c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    struct stat st;
    if (IsShortName(n) && MatchPattern(name.parts.back(), n) &&
        ::stat((*dir / n).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(UpperCase(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

DosStatus Dos::Delete(std::string_view dosName) const {
  Resolved r = Resolve(dosName);
  if (r.status != DosStatus::kOk) return r.status;
  struct stat st;
  if (::lstat(r.path.c_str(), &st) != 0) return StatusFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return DosStatus::kAccessDenied;
  return ::unlink(r.path.c_str()) == 0 ? DosStatus::kOk : StatusFromErrno(errno);
}

bool Dos::DrivePresent(char letter) const {
  return DriveDir(letter).has_value();
}

std::string Dos::DriveProblem(char letter) const {
  letter = UpperAscii(letter);
  if (DrivePresent(letter)) return {};
  if (letter < 'A' || letter > 'Z') return std::string("there is no drive ") + letter + ":";
  const std::string var = std::string("QUILLFIN_DRIVE_") + letter;
  std::optional<std::string> dir = env_ ? env_(var) : std::nullopt;
  if (!dir || dir->empty()) return var + " is not set";
  struct stat st;
  if (::stat(dir->c_str(), &st) != 0) return var + " names " + *dir + ", which does not exist";
  return var + " names " + *dir + ", which is not a directory";
}

std::vector<char> Dos::Drives() const {
  std::vector<char> letters;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (DrivePresent(c)) letters.push_back(c);
  return letters;
}

char Dos::LastDrive() const {
  char last = CurrentDrive();
  while (last < 'Z' && DrivePresent(static_cast<char>(last + 1))) ++last;
  return last;
}

namespace {

std::tm Now(const Dos::Clock& clock) {
  if (clock) return clock();
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

std::string Dos::Date() const {
  std::tm t = Now(clock_);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return text;
}

std::string Dos::Time() const {
  std::tm t = Now(clock_);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

int Dos::PrinterNumber(std::string_view device) {
  while (!device.empty() && device.back() == ' ') device.remove_suffix(1);
  if (!device.empty() && device.back() == ':') device.remove_suffix(1);
  if (device.size() != 4 || !SameIgnoringCase(device.substr(0, 3), "LPT")) return 0;
  return device[3] >= '1' && device[3] <= '3' ? device[3] - '0' : 0;
}

std::string Dos::PrinterTarget(std::string_view device) const {
  int n = PrinterNumber(device);
  if (n == 0) return {};
  std::string number(1, static_cast<char>('0' + n));
  if (env_) {
    std::optional<std::string> target = env_("QUILLFIN_LPT" + number);
    if (target && !target->empty()) return *target;
  }
  Resolved r = Resolve("C:LPT" + number + ".PRN");
  return (r.status == DosStatus::kOk ? r.path : cDrive_ / ("LPT" + number + ".PRN")).string();
}

std::string Dos::CommandInterpreter() const {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    std::optional<std::string> value = env_ ? env_(name) : std::nullopt;
    if (value && !value->empty()) return *value;
  }
  return "/bin/sh";
}

namespace {

// How long the interpreter has to end after an ending signal was passed on, before it gets the
// next, stronger one: an interactive shell ignores SIGTERM, but not SIGHUP.
constexpr timespec kShellGrace{2, 0};

// Waits for the interpreter while SIGTERM, SIGHUP and SIGCHLD are blocked. SIGTERM and SIGHUP
// are passed on to it, so that it does not run on orphaned; returns the one that came (0 for
// none) once the interpreter has ended, and its exit status in `exitStatus`.
int WaitPassingOnEndSignals(pid_t pid, const sigset_t& waited, int& exitStatus) {
  int ending = 0;
  int next = 0;  // the signal to send when the grace time runs out
  for (;;) {
    int status = 0;
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return ending;
    }
    if (got < 0 && errno != EINTR) {
      exitStatus = 128;
      return ending;
    }
    int sig = ::sigtimedwait(&waited, nullptr, ending != 0 ? &kShellGrace : nullptr);
    if (sig == SIGTERM || sig == SIGHUP) {
      if (ending == 0) ending = sig;
      ::kill(pid, sig);
      next = sig == SIGTERM ? SIGHUP : SIGKILL;
    } else if (sig < 0 && errno == EAGAIN && next != 0) {
      ::kill(pid, next);
      next = next == SIGHUP ? SIGKILL : 0;
    }
  }
}

}  // namespace

Dos::ShellResult Dos::RunCommandInterpreter(Terminal& terminal, std::string_view banner) const {
  ShellResult result;
  std::string program = CommandInterpreter();
  terminal.Suspend();
  if (!banner.empty()) {
    std::string line = std::string(banner) + "\r\n";
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
  }
  // A Ctrl-C or Ctrl-\ typed to the interpreter is its business, not a reason for us to end.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  sigset_t waited, oldMask;
  sigemptyset(&waited);
  for (int sig : {SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&waited, sig);
  ::pthread_sigmask(SIG_BLOCK, &waited, &oldMask);
  pid_t pid = -1;
  int ending = 0;
  if (int err = SpawnProcess({program}, -1, false, pid); err != 0) {
    result.error = program + ": " + std::strerror(err);
    terminal.ClearWhileSuspended();  // the banner is not to stay on the user's screen
  } else {
    result.started = true;
    ending = WaitPassingOnEndSignals(pid, waited, result.exitStatus);
  }
  ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  // The signal that came meanwhile now ends the program as it would have, the terminal put back
  // by its handler.
  if (ending != 0) ::raise(ending);
  terminal.Resume();
  return result;
}

}  // namespace qf
