#include "exchange/whole_file.h"

#include <cerrno>
#include <fstream>

#include "platform/dos_status.h"

namespace qf {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                                         std::uintmax_t largest) {
  bytes.clear();
  const std::string tooLarge =
      "it is larger than " + std::to_string(largest >> 20) + " MB, more than a book could take";
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return "it is not there";
  // A directory opens as a stream that reads as empty.
  if (std::filesystem::is_directory(status)) return "it is a directory";
  if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > largest &&
      !ec)
    return tooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string(Describe(StatusFromErrno(errno)));
  // A pipe has no size to ask beforehand: it is cut off once past the largest.
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (bytes.size() > largest) {
      bytes.clear();
      return tooLarge;
    }
  }
  if (in.bad()) {
    bytes.clear();
    return "it cannot be read to its end";
  }
  return std::nullopt;
}

}  // namespace qf
