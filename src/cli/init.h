// `quillfin --init [DIR] [--sample]`: a directory made ready for the screen program.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace qf::cli {

// Where the supplied configuration file and the samples are: beside an installed program
// (PREFIX/share/quillfin), else where the build was configured to install them, else the
// source tree's data/ folder of a program run from its build directory.
std::optional<std::filesystem::path> SuppliedFilesDirectory();

// Copies the configuration file from `from` into `dir` (made when missing), and with `sample`
// the sample book, its notes and the sample old file too. A file that exists is kept and named
// on `out`. Returns an exit status.
int InitDirectory(const std::filesystem::path& from, const std::filesystem::path& dir, bool sample,
                  std::ostream& out, std::ostream& err);

}  // namespace qf::cli
