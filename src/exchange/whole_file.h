// Files brought in whole: waypoint files and lists of TDs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qf {

// Far beyond any list typed by hand or waypoint file a book could take.
inline constexpr std::uintmax_t kLargestWholeFile = 16 << 20;

// The bytes of a file on this system (a pipe too) into `bytes`; the reason, to follow "cannot
// be read: ", when it cannot be: not there, a directory, too large, a read error.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                                         std::uintmax_t largest = kLargestWholeFile);

}  // namespace qf
