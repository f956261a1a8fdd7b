#include "state/deleted_pages.h"

#include "state/config_record.h"

namespace qf {

std::string DeletedPagesFileName(const ConfigRecord& config) {
  return config.dataDrive + "QF50DELE." + config.bookSuffix;
}

std::string DeletedNotesFileName(const ConfigRecord& config) {
  return config.dataDrive + "QF50DELN." + config.bookSuffix;
}

namespace {

// The deleted-pages file opened on records of its own, so that opening it changes nothing of
// the book's configuration, buffers or triplet.
struct KeptFiles {
  explicit KeptFiles(const BookSession& s) : config(s.config), dos(s.dos) {}

  BookError Open(Book::Access access) {
    return book.OpenFiles(DeletedPagesFileName(config), DeletedNotesFileName(config), access,
                          Book::Notes::kYes);
  }

  ConfigRecord config;
  BookBuffers buffers;
  TripletGeometry triplet;
  Dos& dos;
  BookSession session{config, buffers, triplet, dos};
  Book book{session};
};

// Pages kept for a book of another triplet (one of the same name made after them) are never
// mixed with this one's.
BookError SameTriplet(KeptFiles& kept, Book& book) {
  const std::string theirs = kept.book.control().TripletCode();
  if (theirs == book.control().TripletCode()) return {};
  return {BookError::kOtherBook, DeletedPagesFileName(kept.config), DosStatus::kOk, theirs};
}

}  // namespace

BookError KeepDeletedPage(const BookSession& session, Book& book, int record) {
  if (BookError e = book.ReadPage(record); !e.ok()) return e;
  const int16_t notes = book.page().notesRecord;
  if (notes > 0)
    if (BookError e = book.ReadNotes(notes); !e.ok()) return e;

  KeptFiles kept(session);
  const std::string name = DeletedPagesFileName(session.config);
  if (!session.dos.Exists(name)) {
    BookControlRecord empty = book.control();
    empty.notesUsed = 0;
    if (BookError e = CreateBookFile(session.dos, name, empty); !e.ok()) return e;
  }
  if (BookError e = kept.Open(Book::Access::kWrite); !e.ok()) return e;
  if (BookError e = SameTriplet(kept, book); !e.ok()) return e;
  kept.book.page() = book.page();
  if (notes > 0) {
    // The copy's owner is the book's notes record the text came from.
    if (BookError e = kept.book.AllocateNotes(notes); !e.ok()) return e;
    kept.book.notes().notesText = book.notes().notesText;
    if (BookError e = kept.book.WriteNotes(kept.book.page().notesRecord); !e.ok()) return e;
  }
  if (BookError e = kept.book.AppendPage(); !e.ok()) return e;
  return kept.book.Close();
}

BookError ReadDeletedPages(const BookSession& session, std::vector<DeletedPage>& pages) {
  pages.clear();
  if (!session.dos.Exists(DeletedPagesFileName(session.config))) return {};
  KeptFiles kept(session);
  if (BookError e = kept.Open(Book::Access::kRead); !e.ok()) return e;
  for (int record = kept.book.lastRecord(); record >= PageToRecord(1); --record) {
    if (BookError e = kept.book.ReadPage(record); !e.ok()) return e;
    DeletedPage d{record, kept.book.page(), std::string(254, ' ')};
    if (d.page.notesRecord > 0) {
      if (BookError e = kept.book.ReadNotes(d.page.notesRecord); !e.ok()) return e;
      d.notes = kept.book.notes().notesText;
    }
    pages.push_back(std::move(d));
  }
  return {};
}

BookError RestoreDeletedPage(const BookSession& session, Book& book, const DeletedPage& kept,
                             int& page) {
  KeptFiles files(session);
  if (BookError e = files.Open(Book::Access::kWrite); !e.ok()) return e;
  if (BookError e = SameTriplet(files, book); !e.ok()) return e;
  // Read afresh: the list shown may be older than the file.
  if (kept.record < PageToRecord(1) || kept.record > files.book.lastRecord())
    return {BookError::kDamaged,
            DeletedPagesFileName(session.config),
            DosStatus::kOk,
            {},
            "it no longer holds that page"};
  if (BookError e = files.book.ReadPage(kept.record); !e.ok()) return e;
  WaypointRecord restored = files.book.page();
  if (EncodePage(restored) != EncodePage(kept.page))
    return {BookError::kDamaged,
            DeletedPagesFileName(session.config),
            DosStatus::kOk,
            {},
            "it has changed since it was listed"};
  if (BookError e = book.RoomForPage(); !e.ok()) return e;

  if (restored.notesRecord > 0) {
    if (BookError e = files.book.ReadNotes(restored.notesRecord); !e.ok()) return e;
    const NotesRecord copy = files.book.notes();
    restored.notesRecord = 0;
    const int16_t origin = copy.ownerRecord;
    if (origin >= 1 && origin <= book.control().notesUsed) {
      if (BookError e = book.ReadNotes(origin); !e.ok()) return e;
      if (book.notes().notesText == copy.notesText) restored.notesRecord = origin;
    }
    book.page() = restored;
    if (restored.notesRecord == 0) {
      if (BookError e = book.AllocateNotes(book.lastRecord() + 1); !e.ok()) return e;
      book.notes().notesText = copy.notesText;
      if (BookError e = book.WriteNotes(book.page().notesRecord); !e.ok()) return e;
    }
  } else {
    book.page() = restored;
  }
  if (BookError e = book.AppendPage(); !e.ok()) return e;
  if (BookError e = book.Sync(); !e.ok()) return e;
  page = book.pageCount();
  // Only a page that is back in the book leaves the kept ones.
  if (BookError e = files.book.DeletePage(kept.record); !e.ok()) return e;
  return files.book.Close();
}

}  // namespace qf
