// The DOS services on Linux: drive letters mapped to directories, case-insensitive names,
// directory search, record files, output streams, printer devices, the clock and the command
// interpreter. Every failure is a status; nothing here throws past the caller.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

class Terminal;

enum class DosStatus : uint8_t {
  kOk,
  kNotFound,      // no such file
  kPathNotFound,  // a directory on the way does not exist
  kNoDrive,       // the drive letter is not present
  kBadName,       // the name cannot be a DOS file name
  kAccessDenied,  // read-only or not permitted
  kDiskFull,
  kIoError,
};

// A short text for an alert box, e.g. "drive not ready", "disk full".
std::string_view Describe(DosStatus status);
// The status for the errno of a failed system call.
DosStatus StatusFromErrno(int err);

// A change about to be made to a file, as the change hook sees it.
enum class FileChange : uint8_t {
  kCreate,  // a new file
  kWrite,   // bytes written, or the length changed
  kSync,    // written bytes forced to the disk
  kRename,  // a file put in place of another
  kClose,   // a written file closed, when the system reports what it could not write
};
// Called before every change to a file; any status but kOk fails the change with that status,
// as the system would. The tests fail a chosen change this way, or end the process there.
using ChangeHook = std::function<DosStatus(FileChange)>;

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

// Asks the hook about a change; kOk when there is no hook.
DosStatus AllowChange(const std::shared_ptr<ChangeHook>& hook, FileChange change);

// A file of fixed-length records numbered from 1. Move-only; closes itself.
class RecordFile {
 public:
  enum class Mode : uint8_t {
    kCreate,    // open for reading and writing; created (empty) when missing
    kExisting,  // open for reading and writing; kNotFound when missing
    kReadOnly,  // open for reading only; kNotFound when missing
    // A new file, for reading and writing; kAccessDenied when the name exists. It is written
    // under a scratch name beside it and takes its name only with Commit, so that a file cut
    // short by a failure or a kill never stands under the name.
    kNew,
  };

  RecordFile() = default;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  static RecordFile Open(const Dos& dos, std::string_view dosName, int recordLength, Mode mode,
                         DosStatus& status);

  bool isOpen() const { return fd_ >= 0; }
  int recordLength() const { return recordLength_; }
  // Reads record `n` (from 1) into `out` (recordLength bytes), or records n, n + 1, ... when
  // `out` holds several whole records; bytes past the end of the file read as zero.
  DosStatus Read(int n, std::span<uint8_t> out) const;
  // Writes record `n`, or records n, n + 1, ... when `data` holds several whole records;
  // writing past the end extends the file.
  DosStatus Write(int n, std::span<const uint8_t> data);
  // Cuts or extends the file to `bytes`.
  DosStatus Truncate(long long bytes);
  // Forces what was written since the last sync to the disk; nothing to do when unwritten.
  DosStatus Sync();
  // Whole records in the file, and its length in bytes.
  long RecordCount() const;
  long long Size() const;
  // The failure of a written file's close is a failed write: it is reported.
  DosStatus Close();
  // The file's path on this system.
  const std::filesystem::path& path() const { return path_; }

  // A scratch file beside this one (the same name + ".TMP", which no DOS name can reach), new
  // and empty, with this file's record length and permissions; a leftover one is replaced.
  RecordFile CreateScratch(DosStatus& status) const;
  // Puts `scratch` in this file's place in one step: it is synced, renamed over this file's name
  // and the directory synced; this file then is the new one. On failure this file is as it was
  // and the scratch file is gone.
  DosStatus ReplaceWith(RecordFile&& scratch);
  // Gives a kNew file its name: it is synced and renamed, and the directory synced; a file that
  // took the name meanwhile is not replaced. On failure the new file is gone.
  DosStatus Commit();
  // Closes and deletes a file this program has just created.
  void Discard();

 private:
  int fd_ = -1;
  int recordLength_ = 0;
  bool dirty_ = false;    // written since the last sync
  bool written_ = false;  // written since it was opened
  std::filesystem::path path_;
  std::filesystem::path newName_;  // of a kNew file until Commit
  std::shared_ptr<ChangeHook> hook_;
};

// A byte stream written to a file (created or emptied) or to a printer device. Move-only.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(OutputStream&& other) noexcept;
  OutputStream& operator=(OutputStream&& other) noexcept;
  ~OutputStream();

  // A printer device name given here opens that printer, as it would on DOS.
  static OutputStream OpenFile(const Dos& dos, std::string_view dosName, DosStatus& status);
  // "LPT1:" to "LPT3:": appends to the mapped file, or pipes to the mapped command, which runs
  // with its output thrown away so that it cannot draw over the screen.
  static OutputStream OpenPrinter(const Dos& dos, std::string_view device, DosStatus& status);

  bool isOpen() const { return fd_ >= 0; }
  // All of `bytes` or a failure; after a failure the stream writes nothing more.
  DosStatus Write(std::string_view bytes);
  // Closes the stream (waits for a printer command to finish); reports the first failure to
  // write, a failed close, or a printer command that ended unsuccessfully.
  DosStatus Close();

 private:
  int fd_ = -1;
  int pid_ = -1;  // printer command, when piping
  DosStatus error_ = DosStatus::kOk;
  bool written_ = false;
  std::shared_ptr<ChangeHook> hook_;
};

}  // namespace qf
