// The pages deleted from a book, kept beside it so that a slip can be undone. QF50DELE.xxx is a
// small book of the same layout (the book's control record with counts of its own, the oldest
// page first), and QF50DELN.xxx its notes file, holding a copy of each deleted page's notes text.
// In this notes file a record's ownerRecord names the notes record of the book the text came
// from, so that a restored page can point to it again when it still holds that text: notes
// records of a book are never freed or reused.
#pragma once

#include <string>
#include <vector>

#include "state/book_file.h"
#include "state/book_records.h"
#include "state/book_session.h"

namespace qf {

std::string DeletedPagesFileName(const ConfigRecord& config);
std::string DeletedNotesFileName(const ConfigRecord& config);

struct DeletedPage {
  int record = 0;       // in the deleted-pages file
  WaypointRecord page;  // as it stood in the book
  std::string notes;    // its notes text, blank when it had none
};

// Keeps the page at `record` of the open book, with its notes text, as the newest deleted page;
// the deleted-pages file is made when missing, with the book's control record. The page and the
// notes buffers then hold that page. Nothing is deleted here.
BookError KeepDeletedPage(const BookSession& session, Book& book, int record);

// The kept pages, newest first; none when the file is missing.
BookError ReadDeletedPages(const BookSession& session, std::vector<DeletedPage>& pages);

// Puts a kept page back as the new last page of `book` (open for writing, with its notes) and
// then removes it from the deleted-pages file. The page comes back byte for byte; when its old
// notes record no longer holds its text, a new one is made for it. `page` is set to the new page
// number.
BookError RestoreDeletedPage(const BookSession& session, Book& book, const DeletedPage& kept,
                             int& page);

}  // namespace qf
