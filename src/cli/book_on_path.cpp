#include "cli/book_on_path.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/files.h"
#include "platform/text.h"

namespace qf::cli {
namespace {

namespace fs = std::filesystem;

}  // namespace

BookOnPath::BookOnPath(const std::string& directory, const std::string& suffix)
    : dos_(directory, [](std::string_view) { return std::optional<std::string>(); }),
      session_{config_, buffers_, triplet_, dos_},
      book_(session_) {
  dos_.ShareChangeHook(CommandLineHook());
  config_.dataDrive = "C:";
  config_.bookSuffix = suffix;
}

namespace {

// The directory and the suffix of a path named like a book.
Expected<std::pair<std::string, std::string>> BookPlace(const fs::path& p) {
  const std::string name = UpperCase(p.filename().string());
  if (name.size() != 12 || name.compare(0, 9, "QF50BOOK.") != 0)
    return Fail(p.string() +
                " is not named like a book: a book is a file named QF50BOOK.xxx, with its notes "
                "QF50NOTE.xxx beside it");
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  return std::make_pair(dir.string(), name.substr(9));
}

}  // namespace

Expected<std::unique_ptr<BookOnPath>> BookOnPath::Open(const std::string& path, Book::Access access,
                                                       Book::Notes notes) {
  auto place = BookPlace(fs::path(path));
  if (!place) {
    // A mistyped path is missing, whatever its name.
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) return Fail(path + " does not exist");
    return Unexpect(place.error());
  }
  std::unique_ptr<BookOnPath> b(new BookOnPath(place->first, place->second));
  // Found without regard to case, as the program finds its books.
  if (!b->dos_.Exists(BookFileName(b->config_))) return Fail(path + " does not exist");
  if (BookError e = b->book_.OpenBook(access, notes); !e.ok()) return Fail(b->Explain(e));
  return b;
}

Expected<std::unique_ptr<BookOnPath>> BookOnPath::ForNew(const std::string& path) {
  auto place = BookPlace(fs::path(path));
  if (!place) return Unexpect(place.error());
  std::error_code ec;
  if (!fs::is_directory(place->first, ec))
    return Fail("there is no directory " + place->first + " to make " + path + " in");
  std::unique_ptr<BookOnPath> b(new BookOnPath(place->first, place->second));
  if (b->dos_.Exists(BookFileName(b->config_))) return Fail(path + " exists already");
  return b;
}

std::string BookOnPath::Explain(BookError error) const {
  // The error names the book or its notes by their drive names; here they have paths.
  error.file = dos_.Resolve(error.file).path.string();
  return OneLine(error);
}

std::string OneLine(const BookError& error) {
  // The screen's advice means nothing on the command line.
  if (error.kind == BookError::kNotBook) return error.file + " is not a Quillfin data book.";
  // Each "|" line break becomes one blank, whatever blanks begin the next line.
  std::string text;
  bool afterBreak = false;
  for (char c : error.Message()) {
    if (c == '|') {
      if (!text.empty() && text.back() != ' ') text += ' ';
      afterBreak = true;
    } else if (c != ' ' || !afterBreak) {
      text += c;
      afterBreak = false;
    }
  }
  return text;
}

}  // namespace qf::cli
