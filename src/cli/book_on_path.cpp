#include "cli/book_on_path.h"

#include <filesystem>

#include "platform/text.h"

namespace qf::cli {
namespace {

namespace fs = std::filesystem;

}  // namespace

BookOnPath::BookOnPath(const std::string& directory, const std::string& suffix)
    : dos_(directory, [](std::string_view) { return std::optional<std::string>(); }),
      colours_(kColourPalette),
      ui_(terminal_),
      ctx_{config_, colours_, buffers_, triplet_, ui_, dos_},
      book_(ctx_) {
  config_.dataDrive = "C:";
  config_.bookSuffix = suffix;
}

std::unique_ptr<BookOnPath> BookOnPath::Open(const std::string& path, Book::Access access,
                                             std::string& error) {
  const fs::path p(path);
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) {
    error = "no book at " + path;
    return nullptr;
  }
  const std::string name = UpperCase(p.filename().string());
  if (name.size() != 12 || name.compare(0, 9, "QF50BOOK.") != 0) {
    error = path + " is not named like a book (QF50BOOK. and a three-character suffix)";
    return nullptr;
  }
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::unique_ptr<BookOnPath> b(new BookOnPath(dir.string(), name.substr(9)));
  if (BookError e = b->book_.OpenBook(access, Book::Notes::kYes); !e.ok()) {
    e.file = path;
    error = OneLine(e);
    return nullptr;
  }
  return b;
}

std::string OneLine(const BookError& error) {
  std::string text;
  for (char c : error.Message()) {
    if (c != '|')
      text += c;
    else if (text.empty() || text.back() != ' ')
      text += ' ';
  }
  return text;
}

}  // namespace qf::cli
