// The pieces of the book choice: the book list's selection and shown range, and the suffix of a
// new book.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

struct Context;
struct DialogEvent;

// The BookList window's state over n entries (the books, then "Make Another"): the selection and
// the first and last shown entry, all 1-based. At most ten entries are shown.
struct BookListView {
  int n = 1;
  int selected = 1, top = 1, bottom = 1;

  static BookListView Start(int entries);
  // Moves the selection for a key or a mouse event of the list window; a position that names no
  // entry is ignored. Then adjusts the shown range.
  void Apply(const DialogEvent& event);
  void Adjust();
};

// The suffix of a book list entry: its last three characters.
std::string SuffixOf(std::string_view entry);

// A typed suffix in capitals when it may name a new book: three letters or digits, not
// reserved, not the suffix of a listed book.
std::optional<std::string> AcceptableSuffix(std::string_view typed,
                                            const std::vector<std::string>& books);

// The suffix of a new book, asked again after every rejected one; nothing when Escape left it.
std::optional<std::string> SuffixDialog(Context& ctx, const std::vector<std::string>& books);

}  // namespace qf
