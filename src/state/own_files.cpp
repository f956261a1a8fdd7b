#include "state/own_files.h"

#include <string_view>

#include "platform/text.h"
#include "state/config_record.h"

namespace qf {
namespace {

std::optional<std::string> KindOfName(const std::string& fileName) {
  const std::string name = UpperCase(fileName);
  if (name == kConfigFileName) return "the configuration file";
  // QF50BOOK.xxx and its companions: eight letters, a point, a suffix of one to three.
  if (name.size() < 10 || name.size() > 12 || name[8] != '.') return std::nullopt;
  const std::string_view stem = std::string_view(name).substr(0, 8);
  if (stem == "QF50BOOK") return "a book";
  if (stem == "QF50NOTE") return "the notes of a book";
  if (stem == "QF50OFFS") return "the TD offsets of a book";
  // Where the pages deleted from a book wait to be restored.
  if (stem == "QF50DELE") return "the deleted pages of a book";
  if (stem == "QF50DELN") return "the notes of the deleted pages of a book";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OwnFileKind(const std::filesystem::path& path) {
  if (std::optional<std::string> kind = KindOfName(path.filename().string())) return kind;
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  if (ec) return std::nullopt;
  return KindOfName(target.filename().string());
}

}  // namespace qf
