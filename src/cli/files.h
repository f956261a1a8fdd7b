// Reading a subcommand's input and writing its output: a file named on the command line, or
// standard input and output for "-" and when none is named, so that a subcommand works as a
// filter.
#pragma once

#include <string>
#include <string_view>

namespace qf::cli {

// The whole file, or standard input for "" and "-". False with the reason in `error`.
bool ReadInput(const std::string& path, std::string& bytes, std::string& error);
// Writes `bytes` to the file (created or emptied), or to standard output for "" and "-".
bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error);
bool IsStandardStream(const std::string& path);

}  // namespace qf::cli
