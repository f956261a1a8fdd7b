// Files of fixed-length records on a DOS drive, written so that a failure or a kill never
// leaves a file cut short under its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "platform/change_hook.h"
#include "platform/scratch_guard.h"

namespace qf {

class Dos;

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
  ScratchGuard scratchGuard_;      // a scratch file's, until it is put in place
  std::shared_ptr<ChangeHook> hook_;
};

}  // namespace qf
