// Files named by a path on this system, as the command line names them, and the standard
// streams: how the command line reads its input and writes its output. Every write passes the
// change hook, as the record files and output streams of the drives do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/expected.h"
#include "platform/scratch_guard.h"

namespace qf {

// Far beyond any list typed by hand or waypoint file a book could take.
inline constexpr std::uintmax_t kLargestWholeFile = 16 << 20;
inline constexpr std::uintmax_t kNoLargest = UINTMAX_MAX;

// "" and "-" stand for standard input or standard output.
bool IsStandardStream(std::string_view path);

// The bytes of a file on this system (a pipe too; standard input for "" and "-"), or the
// reason, to follow "cannot be read: ", when it cannot be read: not there, a directory, too
// large, a read error.
Expected<std::string> ReadWholeFile(const std::filesystem::path& path,
                                    std::uintmax_t largest = kLargestWholeFile);

// The same handed to `piece` a block at a time as it is read, so that a file of any size takes
// little memory; reading stops when `piece` returns false.
Expected<void> ReadFileInPieces(const std::filesystem::path& path,
                                const std::function<bool(std::string_view)>& piece);

// An output file named by a path, or standard output for "" and "-". A regular file is written
// under a scratch name beside it and takes its name only with Commit, so that a failed write, a
// full disk or a file size limit never leaves a part-written file under the name; a device or a
// pipe is written where it is. Without Commit the scratch file is removed. Move-only.
class HostOutput {
 public:
  HostOutput() = default;
  HostOutput(HostOutput&& other) noexcept;
  HostOutput& operator=(HostOutput&& other) noexcept;
  ~HostOutput();

  // The open output, or the reason ("out.pdf cannot be written: Permission denied").
  static Expected<HostOutput> Open(const std::filesystem::path& path,
                                   std::shared_ptr<ChangeHook> hook);

  // The path as given, or "standard output".
  const std::string& name() const { return name_; }
  // All of `bytes`, or the reason; after a failure nothing more is written.
  Expected<void> Write(std::string_view bytes);
  // Puts a file in place (synced, renamed over the name, the directory synced); a device or
  // standard output has then had all of it. Or the reason, the scratch file removed.
  Expected<void> Commit();

 private:
  Unexpected<Failure> Failed(int err);
  Unexpected<Failure> Failed(DosStatus status);
  void Discard();

  int fd_ = -1;
  bool standard_ = false;
  bool failed_ = false;
  std::string name_;
  std::filesystem::path scratch_, target_;  // empty when written in place
  ScratchGuard scratchGuard_;               // removed by a signal that ends the program
  std::shared_ptr<ChangeHook> hook_;
};

// Flushes what was printed to standard output; the reason when it could not all be written
// ("No space left on device").
Expected<void> FlushStandardOutput();

}  // namespace qf
