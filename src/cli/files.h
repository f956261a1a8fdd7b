// Reading a subcommand's input and writing its output: a file named on the command line, or
// standard input and output for "-" and when none is named, so that a subcommand works as a
// filter. Every write passes the command line's change hook, and no output file takes the place
// of a book, its notes or TD offsets, or the configuration.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/expected.h"
#include "platform/host_file.h"

namespace qf::cli {

// The change hook of every file the command line writes, its books' included.
const std::shared_ptr<ChangeHook>& CommandLineHook();

// The output for `path` (standard output for "" and "-"), written under a scratch name until
// Commit. The reason instead for a file of the program's own or one that cannot be made.
Expected<HostOutput> OpenOutput(const std::string& path);
// The output for `path` as OpenOutput opens it, at the first write: a run that fails before it
// has anything to write leaves no file, and writes nothing to standard output.
class OutputOnFirstWrite {
 public:
  explicit OutputOnFirstWrite(std::string path) : path_(std::move(path)) {}
  Expected<void> Write(std::string_view bytes);
  // In place once whole; an empty file when nothing was written.
  Expected<void> Commit();

 private:
  Expected<void> Opened();
  std::string path_;
  std::optional<HostOutput> out_;
};
// All of `bytes` to the output for `path`, in place once whole.
Expected<void> WriteOutput(const std::string& path, std::string_view bytes);
// A printer stream (a file, or standard input for "" and "-") handed to `piece` a block at a
// time; reading stops when `piece` returns false. A stream whose start looks like no printer
// stream (a book, say) is refused with the reason before any of it is handed on, unless `force`.
Expected<void> ReadStreamInPieces(const std::string& path, bool force,
                                  const std::function<bool(std::string_view)>& piece);

}  // namespace qf::cli
