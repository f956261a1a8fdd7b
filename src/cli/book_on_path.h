// A book named by a path on this system, opened for a subcommand: a book session of its own,
// with no screen.
#pragma once

#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/expected.h"
#include "state/book_file.h"
#include "state/book_session.h"

namespace qf::cli {

class BookOnPath {
 public:
  // Opens the book (and its notes) at `path`, a file named QF50BOOK.xxx; fails when it cannot be
  // opened or is no book.
  static Expected<std::unique_ptr<BookOnPath>> Open(const std::string& path, Book::Access access,
                                                    Book::Notes notes = Book::Notes::kYes);
  // The same for a book to be made at `path`: the name checked, nothing opened or made. Fails
  // when the name is wrong or a file is there.
  static Expected<std::unique_ptr<BookOnPath>> ForNew(const std::string& path);

  Book& book() { return book_; }
  BookSession& session() { return session_; }
  // The error as one line, naming the file by its path.
  std::string Explain(BookError error) const;

 private:
  BookOnPath(const std::string& directory, const std::string& suffix);

  Dos dos_;
  ConfigRecord config_;
  BookBuffers buffers_;
  TripletGeometry triplet_;
  BookSession session_;
  Book book_;
};

// A book error as one line of text.
std::string OneLine(const BookError& error);

}  // namespace qf::cli
