// The program's own files, which no output file may take the place of.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qf {

// What a file of this name is to the program: "a book", "the notes of a book", "the TD offsets
// of a book", its deleted pages or their notes, or "the configuration file"; nothing for any
// other name. Names are compared without regard to case, as the drives find them, and a link is
// judged by the file it leads to.
std::optional<std::string> OwnFileKind(const std::filesystem::path& path);

}  // namespace qf
