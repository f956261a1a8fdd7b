// A book named by a path on this system, opened without the screen for a subcommand.
#pragma once

#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/headless_terminal.h"
#include "platform/ui.h"
#include "state/book_file.h"
#include "state/context.h"

namespace qf::cli {

class BookOnPath {
 public:
  // Opens the book (and its notes) at `path`, a file named QF50BOOK.xxx. Nothing, with the
  // reason in `error`, when it cannot be opened or is no book.
  static std::unique_ptr<BookOnPath> Open(const std::string& path, Book::Access access,
                                          std::string& error,
                                          Book::Notes notes = Book::Notes::kYes);
  // The same for a book to be made at `path`: the name checked, nothing opened or made. Nothing
  // when the name is wrong or a file is there.
  static std::unique_ptr<BookOnPath> ForNew(const std::string& path, std::string& error);

  Book& book() { return book_; }
  Context& context() { return ctx_; }
  // The error as one line, naming the file by its path.
  std::string Explain(BookError error) const;

 private:
  BookOnPath(const std::string& directory, const std::string& suffix);

  Dos dos_;
  ConfigRecord config_;
  ColourScheme colours_;
  BookBuffers buffers_;
  TripletGeometry triplet_;
  HeadlessTerminal terminal_;
  Ui ui_;
  Context ctx_;
  Book book_;
};

// A book error as one line of text.
std::string OneLine(const BookError& error);

}  // namespace qf::cli
