// The DOS services on Linux: drive letters mapped to directories, case-insensitive names,
// directory search, record files, output streams, printer devices, the clock and the command
// interpreter. Every failure is a status; nothing here throws past the caller. Record files and
// output streams, opened through these services, have headers of their own.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/change_hook.h"

namespace qf {

class Terminal;

class Dos {
 public:
  using Getenv = std::function<std::optional<std::string>(std::string_view)>;
  using Clock = std::function<std::tm()>;

  // Drive C: is `cDrive`; the other letters, printers and the interpreter come from `env`
  // (QUILLFIN_DRIVE_X, QUILLFIN_LPT1..3, COMSPEC, SHELL).
  Dos(std::filesystem::path cDrive, Getenv env);
  // The real environment, with C: the current directory.
  static Dos FromEnvironment();

  // --- Names. A DOS name is an optional "X:" and a path with "\" or "/" separators, relative to
  // the drive's directory. Existing components are found regardless of case; a component that
  // does not exist keeps the name as given, in upper case.
  struct Resolved {
    DosStatus status = DosStatus::kOk;
    std::filesystem::path path;
  };
  Resolved Resolve(std::string_view dosName) const;
  // The same for a file about to be created or written: a symbolic link is followed only to a
  // file inside the drive's directory, and a name that would lead out of it through one (or to
  // a missing target) is kAccessDenied. The path is the one to open, without a link.
  Resolved ResolveForWriting(std::string_view dosName) const;
  bool Exists(std::string_view dosName) const;
  // Bare names (no drive or directory) of the files matching a pattern such as "C:QF50BOOK.*"
  // (* and ? as in DOS, without regard to case), in upper case, sorted.
  std::vector<std::string> Find(std::string_view pattern) const;
  DosStatus Delete(std::string_view dosName) const;

  // --- Drives.
  char CurrentDrive() const { return 'C'; }
  bool DrivePresent(char letter) const;
  // Every present letter, in order.
  std::vector<char> Drives() const;
  // Why a drive letter is not present, for an alert ("QUILLFIN_DRIVE_D is not set"); empty when
  // it is present.
  std::string DriveProblem(char letter) const;
  // The drive probe: the last letter of the unbroken run of present drives that starts at the
  // current drive (the current drive itself when the next letter is missing).
  char LastDrive() const;

  // --- Clock: local date "MM-DD-YYYY" and time "HH:MM:SS".
  std::string Date() const;
  std::string Time() const;
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // --- Printers: what LPTn: writes to: a file path, or "|command" for a pipe; empty when
  // `device` is not a printer.
  std::string PrinterTarget(std::string_view device) const;
  // 1 to 3 for "LPT1:" to "LPT3:" (any case, the colon and trailing blanks optional), else 0.
  static int PrinterNumber(std::string_view device);

  // --- Command interpreter: COMSPEC, else SHELL, else /bin/sh. The terminal is handed over
  // while it runs. Returns its exit status, or the reason it could not be started.
  std::string CommandInterpreter() const;
  struct ShellResult {
    bool started = false;
    int exitStatus = 0;
    std::string error;  // "program: reason"
  };
  // `banner` is written on the terminal's own screen once it has been handed over.
  ShellResult RunCommandInterpreter(Terminal& terminal, std::string_view banner = {}) const;

  const std::filesystem::path& driveC() const { return cDrive_; }

  // --- Fault injection: the hook sees every change the record files and output streams opened
  // from now on make. An empty hook lets everything through.
  void SetChangeHook(ChangeHook hook) { *hook_ = std::move(hook); }
  const std::shared_ptr<ChangeHook>& changeHook() const { return hook_; }
  // Reports to a hook shared with other services (the command line's own files).
  void ShareChangeHook(std::shared_ptr<ChangeHook> hook) { hook_ = std::move(hook); }

 private:
  std::optional<std::filesystem::path> DriveDir(char letter) const;

  std::filesystem::path cDrive_;
  Getenv env_;
  Clock clock_;
  std::shared_ptr<ChangeHook> hook_ = std::make_shared<ChangeHook>();
};

}  // namespace qf
