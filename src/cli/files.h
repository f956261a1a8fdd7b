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
// A printer stream read as ReadInput reads; bytes that look like no printer stream (a book, say)
// are refused with the reason unless `force`.
bool ReadStreamInput(const std::string& path, bool force, std::string& bytes, std::string& error);

}  // namespace qf::cli
