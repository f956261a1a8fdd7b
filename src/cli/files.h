// Reading a subcommand's input and writing its output: a file named on the command line, or
// standard input and output for "-" and when none is named, so that a subcommand works as a
// filter. Every write passes the command line's change hook, and no output file takes the place
// of a book, its notes or TD offsets, or the configuration.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/expected.h"
#include "platform/host_file.h"

namespace qf::cli {

// The change hook of every file the command line writes, its books' included.
const std::shared_ptr<ChangeHook>& CommandLineHook();

// The whole file, or standard input for "" and "-"; or the reason it cannot be read.
Expected<std::string> ReadInput(const std::string& path);
// The output for `path` (standard output for "" and "-"), written under a scratch name until
// Commit. The reason instead for a file of the program's own or one that cannot be made.
Expected<HostOutput> OpenOutput(const std::string& path);
// All of `bytes` to the output for `path`, in place once whole.
Expected<void> WriteOutput(const std::string& path, std::string_view bytes);
// A printer stream read as ReadInput reads; bytes that look like no printer stream (a book, say)
// are refused with the reason unless `force`.
Expected<std::string> ReadStreamInput(const std::string& path, bool force);

}  // namespace qf::cli
