// Whether a book on disk is sound: what every test that changes books can end by checking.
#pragma once

#include <filesystem>
#include <string>

#include "state/book_file.h"
#include "state/book_session.h"

namespace qf {

// What keeps the book with `suffix` on `dataDrive` from being sound; empty when nothing does. It
// must open without being damaged (lastRecord within the file, every page's notes record within
// 0 to notesUsed) and its notes file must hold the notesUsed records.
inline std::string BookOnDiskFault(Dos& dos, const std::string& dataDrive,
                                   const std::string& suffix) {
  ConfigRecord config;
  config.dataDrive = dataDrive;
  config.bookSuffix = suffix;
  BookBuffers book;
  TripletGeometry triplet;
  Book b(BookSession{config, book, triplet, dos});
  if (BookError e = b.OpenBook(Book::Access::kRead, Book::Notes::kYes); !e.ok()) return e.Message();
  const int notesUsed = b.control().notesUsed;
  Dos::Resolved notes = dos.Resolve(NotesFileName(config));
  std::error_code ec;
  const uintmax_t bytes = notesUsed == 0 ? 0 : std::filesystem::file_size(notes.path, ec);
  if (ec || bytes < uintmax_t{kNotesRecordSize} * notesUsed)
    return "notesUsed " + std::to_string(notesUsed) + " with " +
           (ec ? "no notes file" : std::to_string(bytes) + " bytes of notes");
  return {};
}

}  // namespace qf
