// Opening the current book and the record operations that every book function and every tool
// uses. A Book owns its open files and closes them on every way out; each operation reports
// what went wrong as a BookError, which the command shows as an alert.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/file_lock.h"
#include "platform/record_file.h"
#include "state/book_records.h"
#include "state/book_session.h"

namespace qf {

class Book;
struct ConfigRecord;

// DOS names of the current book and of its notes file: dataDrive + "QF50BOOK." + bookSuffix.
std::string BookFileName(const ConfigRecord& config);
std::string NotesFileName(const ConfigRecord& config);
std::string BookFileName(std::string_view dataDrive, std::string_view suffix);

// A failed book or notes file operation: which file and what happened.
struct BookError {
  enum Kind : uint8_t {
    kNone,
    kOpen,       // the file could not be opened (missing drive, vanished file, no access)
    kRead,       // a record could not be read
    kWrite,      // a record could not be written
    kDamaged,    // the control record or a page's notes record does not fit the files
    kNotBook,    // record 1 does not begin with the book marker
    kNoTriplet,  // the book's triplet is not in the chain table
    kBookFull,   // lastRecord is at its 16-bit limit
    kNotesFull,  // notesUsed is at its 16-bit limit
    kInUse,      // another program is writing the book; detail: which, when it says
    kChanged,    // the page was changed or moved by another program since it was shown
    kOtherBook,  // deleted pages kept for an earlier book of the name, of another triplet
  };
  BookError() = default;
  BookError(Kind k, std::string f, DosStatus d, std::string t = {}, std::string what = {})
      : kind(k), file(std::move(f)), dos(d), triplet(std::move(t)), detail(std::move(what)) {}

  Kind kind = kNone;
  std::string file;
  DosStatus dos = DosStatus::kOk;
  std::string triplet;  // for kNoTriplet and kOtherBook
  std::string detail;   // for kDamaged: what is wrong

  bool ok() const { return kind == kNone; }
  // The alert text, "|" breaking the lines; it names the file and the problem.
  std::string Message() const;
};

class Book {
 public:
  enum class Access : uint8_t { kRead, kWrite };
  enum class Notes : bool { kNo, kYes };

  // Works on the session's book buffers, configuration and triplet geometry.
  explicit Book(const BookSession& session);
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // Opens the current book (and its notes file), reads the control record into the
  // buffer, sets up the triplet geometry, then copies gri, secondary1, secondary2 and the
  // correction into the configuration. A file without the book marker is refused, and with
  // kWrite a file that cannot be written, before anything is shown. On failure nothing stays open
  // and the configuration is unchanged. A notes file is created empty when missing (kWrite), or
  // read as blank (kRead), while the book counts no notes.
  // A book whose lastRecord the file cannot hold, with a page whose notesRecord is outside 1 to
  // notesUsed, or (with notes) whose notes file holds fewer records or is missing, is kDamaged,
  // naming the fault: with kWrite nothing stays open, with kRead the
  // book stays open for reading, lastRecord cut to the pages the file holds.
  BookError OpenBook(Access access, Notes notes = Notes::kNo);
  // The same for a book of the same layout under other names (the deleted pages kept beside a
  // book).
  BookError OpenFiles(std::string bookName, std::string notesName, Access access, Notes notes);
  // Syncs what was written, closes the files and lets go of the write lock; a failure there is
  // a failed write.
  BookError Close();

  // How long a write waits for another program to finish its own.
  static constexpr std::chrono::milliseconds kLockWait{3000};
  // Takes the book's write lock, waiting up to `wait` for another program to let go of it
  // (kInUse after that), and opens the book afresh under it: the write then starts from the
  // book as it is now, not as it was when the command opened it while the user typed. The page
  // buffer is kept. Held until EndWrite or Close; the append, delete and notes operations take
  // it themselves for their own write when it is not held.
  BookError BeginWrite(std::chrono::milliseconds wait = kLockWait);
  // Syncs and lets go of the write lock.
  BookError EndWrite();
  bool writing() const { return lock_.held(); }
  bool isOpen() const { return book_.isOpen(); }

  BookControlRecord& control();
  WaypointRecord& page();
  NotesRecord& notes();
  int lastRecord() const;
  int pageCount() const { return lastRecord() - 1; }
  int roomForPages() const { return kMaxRecord - lastRecord(); }  // how many AppendPages takes

  // Moving single records between the buffers and the files.
  BookError ReadPage(int record);
  // The pages at records first, first + 1, ... into `pages`, in one read, for a scan of the
  // whole book; the page buffer is left as it was.
  BookError ReadPages(int first, std::span<WaypointRecord> pages);
  BookError WritePage(int record);
  BookError WriteControl();
  BookError ReadNotes(int n);
  BookError WriteNotes(int n);
  // Forces what was written to the disk.
  BookError Sync();

  // kBookFull when lastRecord cannot count another page.
  BookError RoomForPage() const;
  // Stores the page buffer as the new last page. The page is written before the control
  // record, so lastRecord never counts a page that is not on disk; on failure the buffer's
  // lastRecord is as before.
  BookError AppendPage();
  // Stores the pages after the last one, all or none. They are written past the end and one
  // control record then counts them all, so lastRecord never counts a page that is not on
  // disk. On failure the file is put back as it was, byte for byte: the records beyond
  // lastRecord that were overwritten are written back and the file is cut to its old length.
  // The page buffer holds the last page written. A page whose text in `notes` (when given, one
  // per page) is not blank gets a new notes record: these are written past notesUsed before the
  // pages, and the same control record counts them. The control record is synced before
  // success is reported.
  BookError AppendPages(std::span<const WaypointRecord> pages,
                        std::span<const std::string> notes = {});
  // Removes the page at `record`, moving every later page down one; the file keeps its length
  // and notes records stay where they are. All or nothing: the new order is written to a
  // scratch file beside the book, which then takes the book's place in one step.
  BookError DeletePage(int record);
  // Gives the page buffer a new notes record owned by `ownerRecord`, holding `text` (blank when
  // empty): the record and then the control record are written and synced, the page is not, so
  // that the page on the disk keeps its old notes until it is written. On failure nothing is
  // counted.
  BookError AllocateNotes(int ownerRecord, std::string_view text = {});

 private:
  BookError Fail(BookError::Kind kind, bool notesFile, DosStatus status) const;
  BookError CloseFiles();
  BookError UnlockedAppendPage();
  BookError UnlockedAppendPages(std::span<const WaypointRecord> pages,
                                std::span<const std::string> notes);
  BookError UnlockedDeletePage(int record);
  BookError UnlockedAllocateNotes(int ownerRecord, std::string_view text);
  // Runs `write` under the write lock, taking it for the one write when it is not held.
  template <class Write>
  BookError Locked(Write write);
  // What makes the open book damaged, empty when nothing does.
  std::string Damage(const BookControlRecord& control, BookError& readError) const;
  // The same of a notes file that holds fewer than notesUsed records.
  std::string NotesDamage(const BookControlRecord& control) const;

  BookSession s_;
  RecordFile book_, notes_;
  std::string bookName_, notesName_;
  Access access_ = Access::kRead;
  Notes notesMode_ = Notes::kNo;
  FileLock lock_;
};

// Makes the book's triplet (gri, secondary1, secondary2) the configuration's.
void CopyTriplet(const BookControlRecord& control, ConfigRecord& config);

// The format test of a book file: reads record 1 of `dosName` into `control`. kNone when it is
// a book, kNotBook when the marker is missing.
BookError CheckBookFile(const Dos& dos, const std::string& dosName, BookControlRecord& control);

// The control record of a new, empty book: the configuration's triplet, correction and start date.
BookControlRecord NewBookControl(const ConfigRecord& config);
// CreateBook: writes a new book named by dataDrive and bookSuffix, empty or holding `pages`
// (without notes). It is made under a scratch name and takes its name only when whole: a name
// already taken is refused, and a failed write or a kill leaves no file under the name.
BookError CreateBook(const BookSession& session, std::span<const WaypointRecord> pages = {});
// The same under any name, with `control` (its lastRecord set to count the pages).
BookError CreateBookFile(Dos& dos, const std::string& name, BookControlRecord control,
                         std::span<const WaypointRecord> pages = {});

}  // namespace qf
