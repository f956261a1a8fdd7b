#include "state/book_file.h"

#include <algorithm>
#include <vector>

#include "loran/formats.h"
#include "loran/loran.h"
#include "platform/record_file.h"
#include "platform/text.h"

namespace qf {

std::string BookFileName(std::string_view dataDrive, std::string_view suffix) {
  return std::string(dataDrive) + "QF50BOOK." + std::string(suffix);
}

std::string BookFileName(const ConfigRecord& config) {
  return BookFileName(config.dataDrive, config.bookSuffix);
}

std::string NotesFileName(const ConfigRecord& config) {
  return config.dataDrive + "QF50NOTE." + config.bookSuffix;
}

std::string BookError::Message() const {
  std::string reason(Describe(dos));
  switch (kind) {
    case kNone:
      return {};
    case kOpen:
      return file + " cannot be opened:| " + reason + ".";
    case kRead:
      return file + " cannot be read:| " + reason + ".";
    case kWrite:
      return file + " cannot be written:| " + reason + ".";
    case kDamaged:
      return file + " is damaged:| " +
             (detail.empty() ? "its control record is not valid" : detail) + ".";
    case kNotBook:
      return file + " is not a Quillfin data book.| Choose another one with Config, Data File.";
    case kNoTriplet:
      return file + " is a book for the triplet " + AlertText(triplet) +
             ",| which is not in the LORAN chain table.| |ERROR: 40560-NO TRIPLET.";
    case kBookFull:
      return file + " is full:| a book holds at most " + std::to_string(kMaxRecord - 1) +
             " waypoints.";
    case kNotesFull:
      return file + " is full:| no notes can be added to this waypoint.";
    case kInUse:
      return file + " is in use by " + (detail.empty() ? "another program" : AlertText(detail)) +
             ":| try again when it has finished.";
    case kChanged:
      return file +
             " was changed by another program meanwhile:| nothing was stored; choose the "
             "waypoint again.";
    case kOtherBook:
      return file + " holds the deleted pages of an earlier book of triplet " + AlertText(triplet) +
             ":| move it away to keep the pages deleted from this one.";
  }
  return {};
}

Book::Book(const BookSession& session) : s_(session) {}

BookControlRecord& Book::control() {
  return s_.book.control;
}
WaypointRecord& Book::page() {
  return s_.book.page;
}
NotesRecord& Book::notes() {
  return s_.book.notes;
}
int Book::lastRecord() const {
  return s_.book.control.lastRecord;
}

BookError Book::Fail(BookError::Kind kind, bool notesFile, DosStatus status) const {
  return {kind, notesFile ? notesName_ : bookName_, status};
}

BookError Book::OpenBook(Access access, Notes notes) {
  return OpenFiles(BookFileName(s_.config), NotesFileName(s_.config), access, notes);
}

BookError Book::OpenFiles(std::string bookName, std::string notesName, Access access, Notes notes) {
  CloseFiles();
  if (lock_.held() && bookName_ != bookName) lock_.Release();
  access_ = access;
  notesMode_ = notes;
  bookName_ = std::move(bookName);
  notesName_ = std::move(notesName);
  const bool write = access == Access::kWrite;
  DosStatus status;
  book_ =
      RecordFile::Open(s_.dos, bookName_, kBookRecordSize,
                       write ? RecordFile::Mode::kExisting : RecordFile::Mode::kReadOnly, status);
  if (!book_.isOpen()) return Fail(BookError::kOpen, false, status);

  std::array<uint8_t, kBookRecordSize> bytes{};
  if (DosStatus s = book_.Read(1, bytes); s != DosStatus::kOk) {
    Close();
    return Fail(BookError::kRead, false, s);
  }
  // A file put in place of the chosen book must not be taken for one, nor written to.
  if (!IsBookControl(bytes)) {
    Close();
    return Fail(BookError::kNotBook, false, DosStatus::kOk);
  }
  BookControlRecord control = DecodeControl(bytes);
  if (control.lastRecord < 1 || control.notesUsed < 0) {
    Close();
    return Fail(BookError::kDamaged, false, DosStatus::kOk);
  }
  if (SetUpTriplet(s_.triplet, control.magneticCorrection, control.TripletCode()) !=
      TripletStatus::kOk) {
    Close();
    BookError e = Fail(BookError::kNoTriplet, false, DosStatus::kOk);
    e.triplet = control.TripletCode();
    return e;
  }
  BookError damaged = Fail(BookError::kDamaged, false, DosStatus::kOk);
  damaged.detail = Damage(control, damaged);
  if (notes == Notes::kYes && damaged.kind == BookError::kDamaged && damaged.detail.empty())
    damaged.detail = NotesDamage(control);
  if (damaged.kind != BookError::kDamaged || (write && !damaged.detail.empty())) {
    Close();  // a page that cannot be read, or a damaged book that must not be written
    return damaged;
  }

  // The notes file comes after the book, so a book that cannot be opened leaves no new notes
  // file behind.
  if (notes == Notes::kYes) {
    notes_ =
        RecordFile::Open(s_.dos, notesName_, kNotesRecordSize,
                         write ? RecordFile::Mode::kCreate : RecordFile::Mode::kReadOnly, status);
    if (!notes_.isOpen() && (write || status != DosStatus::kNotFound)) {
      Close();
      return Fail(BookError::kOpen, true, status);
    }
  }

  // A damaged book is read as far as the file goes.
  control.lastRecord =
      static_cast<int16_t>(std::min<long>(control.lastRecord, book_.RecordCount()));
  s_.book.control = control;
  CopyTriplet(control, s_.config);
  s_.config.correctionHundredths =
      RoundToInt16(static_cast<long double>(control.magneticCorrection) * 100);
  if (!damaged.detail.empty()) return damaged;
  return {};
}

std::string Book::Damage(const BookControlRecord& control, BookError& readError) const {
  const long held = book_.RecordCount();
  if (control.lastRecord > held)
    return "it counts " + std::to_string(control.lastRecord - 1) + " pages, but the file holds " +
           std::to_string(std::max(0L, held - 1));
  // Read in runs of records: a full book is 4 MB.
  constexpr int kRun = 256;
  std::vector<uint8_t> bytes(size_t{kBookRecordSize} * kRun);
  for (int first = PageToRecord(1); first <= control.lastRecord; first += kRun) {
    if (DosStatus s = book_.Read(first, bytes); s != DosStatus::kOk) {
      readError = Fail(BookError::kRead, false, s);
      return {};
    }
    for (int r = first; r < first + kRun && r <= control.lastRecord; ++r) {
      const int16_t n = NotesRecordOf(std::span<const uint8_t, kBookRecordSize>(
          bytes.data() + size_t(r - first) * kBookRecordSize, kBookRecordSize));
      if (n < 0 || n > control.notesUsed)
        return "page " + std::to_string(r - 1) + " points to notes record " + std::to_string(n) +
               " of the " + std::to_string(control.notesUsed) + " in use";
    }
  }
  return {};
}

std::string Book::NotesDamage(const BookControlRecord& control) const {
  if (control.notesUsed == 0) return {};
  DosStatus status;
  const RecordFile notes =
      RecordFile::Open(s_.dos, notesName_, kNotesRecordSize, RecordFile::Mode::kReadOnly, status);
  if (!notes.isOpen() && status != DosStatus::kNotFound) return {};  // reported when opened
  const long held = notes.isOpen() ? notes.RecordCount() : 0;
  if (held >= control.notesUsed) return {};
  return "its notes file is shorter than the book counts:| it holds " + std::to_string(held) +
         " of the " + std::to_string(control.notesUsed) + " notes records in use";
}

BookError Book::Close() {
  BookError e = CloseFiles();
  lock_.Release();
  return e;
}

BookError Book::BeginWrite(std::chrono::milliseconds wait) {
  if (!lock_.held()) {
    std::string holder;
    if (!lock_.Acquire(s_.dos.ResolveForWriting(bookName_).path, wait, holder))
      return {BookError::kInUse, bookName_, DosStatus::kOk, {}, holder};
  }
  // What this book wrote before is on the disk before its files are opened again.
  if (BookError e = CloseFiles(); !e.ok()) {
    lock_.Release();
    return e;
  }
  // Another program may have appended, or put a new file in the book's place by a delete.
  BookError e = OpenFiles(bookName_, notesName_, access_, notesMode_);
  if (!e.ok()) lock_.Release();
  return e;
}

BookError Book::EndWrite() {
  BookError e = Sync();
  lock_.Release();
  return e;
}

template <class Write>
BookError Book::Locked(Write write) {
  if (lock_.held()) return write();
  if (BookError e = BeginWrite(); !e.ok()) return e;
  BookError e = write();
  BookError ended = EndWrite();
  return e.ok() ? ended : e;
}

BookError Book::CloseFiles() {
  BookError e = Sync();
  for (RecordFile* f : {&book_, &notes_}) {
    DosStatus s = f->Close();
    if (e.ok() && s != DosStatus::kOk) e = Fail(BookError::kWrite, f == &notes_, s);
  }
  return e;
}

BookError Book::Sync() {
  for (RecordFile* f : {&book_, &notes_}) {
    if (!f->isOpen()) continue;
    if (DosStatus s = f->Sync(); s != DosStatus::kOk)
      return Fail(BookError::kWrite, f == &notes_, s);
  }
  return {};
}

BookError Book::ReadPage(int record) {
  std::array<uint8_t, kBookRecordSize> bytes{};
  if (DosStatus s = book_.Read(record, bytes); s != DosStatus::kOk)
    return Fail(BookError::kRead, false, s);
  page() = DecodePage(bytes);
  return {};
}

BookError Book::ReadPages(int first, std::span<WaypointRecord> pages) {
  std::vector<uint8_t> bytes(pages.size() * kBookRecordSize);
  if (pages.empty()) return {};
  if (DosStatus s = book_.Read(first, bytes); s != DosStatus::kOk)
    return Fail(BookError::kRead, false, s);
  for (size_t i = 0; i < pages.size(); ++i)
    pages[i] = DecodePage(std::span<const uint8_t, kBookRecordSize>(
        bytes.data() + i * kBookRecordSize, kBookRecordSize));
  return {};
}

BookError Book::WritePage(int record) {
  if (DosStatus s = book_.Write(record, EncodePage(page())); s != DosStatus::kOk)
    return Fail(BookError::kWrite, false, s);
  return {};
}

BookError Book::WriteControl() {
  if (DosStatus s = book_.Write(1, EncodeControl(control())); s != DosStatus::kOk)
    return Fail(BookError::kWrite, false, s);
  return {};
}

BookError Book::ReadNotes(int n) {
  if (!notes_.isOpen()) {  // a read-only look at a book that has no notes file yet
    notes() = NotesRecord{};
    return {};
  }
  std::array<uint8_t, kNotesRecordSize> bytes{};
  if (DosStatus s = notes_.Read(n, bytes); s != DosStatus::kOk)
    return Fail(BookError::kRead, true, s);
  notes() = DecodeNotes(bytes);
  return {};
}

BookError Book::WriteNotes(int n) {
  if (DosStatus s = notes_.Write(n, EncodeNotes(notes())); s != DosStatus::kOk)
    return Fail(BookError::kWrite, true, s);
  return {};
}

BookError Book::RoomForPage() const {
  if (lastRecord() >= kMaxRecord) return Fail(BookError::kBookFull, false, DosStatus::kOk);
  return {};
}

BookError Book::AppendPage() {
  return Locked([&] { return UnlockedAppendPage(); });
}

BookError Book::UnlockedAppendPage() {
  if (BookError e = RoomForPage(); !e.ok()) return e;
  const int16_t before = control().lastRecord;
  if (BookError e = WritePage(before + 1); !e.ok()) return e;
  // On the disk before lastRecord counts it, also over a power loss.
  if (BookError e = Sync(); !e.ok()) return e;
  control().lastRecord = before + 1;
  if (BookError e = WriteControl(); !e.ok()) {
    control().lastRecord = before;  // the page written past the end stays unread
    return e;
  }
  return {};
}

BookError Book::AppendPages(std::span<const WaypointRecord> pages,
                            std::span<const std::string> notes) {
  return Locked([&] { return UnlockedAppendPages(pages, notes); });
}

BookError Book::UnlockedAppendPages(std::span<const WaypointRecord> pages,
                                    std::span<const std::string> notes) {
  const int before = lastRecord();
  const int notesBefore = control().notesUsed;
  if (static_cast<long>(before) + static_cast<long>(pages.size()) > kMaxRecord)
    return Fail(BookError::kBookFull, false, DosStatus::kOk);
  if (pages.empty()) return {};
  int withNotes = 0;
  for (size_t i = 0; i < notes.size() && i < pages.size(); ++i)
    withNotes += TrimText(notes[i]).empty() ? 0 : 1;
  if (notesBefore + withNotes > kMaxRecord)
    return Fail(BookError::kNotesFull, true, DosStatus::kOk);
  // What the new pages will cover: stale records left by deletions, and the file's length.
  // A record cut short counts too: it is written back whole and the length cut after it.
  const long long size = book_.Size();
  const long long past = size - static_cast<long long>(before) * kBookRecordSize;
  const int stale = static_cast<int>(std::clamp<long long>(
      (past + kBookRecordSize - 1) / kBookRecordSize, 0, static_cast<long long>(pages.size())));
  std::vector<std::array<uint8_t, kBookRecordSize>> kept(stale);
  for (int i = 0; i < stale; ++i)
    if (DosStatus s = book_.Read(before + 1 + i, kept[i]); s != DosStatus::kOk)
      return Fail(BookError::kRead, false, s);
  auto putBack = [&] {
    for (int i = 0; i < stale; ++i) (void)book_.Write(before + 1 + i, kept[i]);
    (void)book_.Truncate(size);
  };

  // Notes records past notesUsed are nobody's until the control record counts them. The new
  // records of each file lie end to end: each file takes them in one write.
  int16_t nextNotes = static_cast<int16_t>(notesBefore);
  std::vector<uint8_t> pageBytes, notesBytes;
  pageBytes.reserve(pages.size() * kBookRecordSize);
  notesBytes.reserve(size_t(withNotes) * kNotesRecordSize);
  for (size_t i = 0; i < pages.size(); ++i) {
    page() = pages[i];
    page().notesRecord = 0;
    if (i < notes.size() && !TrimText(notes[i]).empty()) {
      NotesRecord record;
      record.ownerRecord = static_cast<int16_t>(before + 1 + static_cast<int>(i));
      record.notesText = notes[i];
      record.notesText.resize(254, ' ');
      page().notesRecord = ++nextNotes;
      const auto encoded = EncodeNotes(record);
      notesBytes.insert(notesBytes.end(), encoded.begin(), encoded.end());
    }
    const auto encoded = EncodePage(page());
    pageBytes.insert(pageBytes.end(), encoded.begin(), encoded.end());
  }
  if (!notesBytes.empty())
    if (DosStatus s = notes_.Write(notesBefore + 1, notesBytes); s != DosStatus::kOk) {
      putBack();
      return Fail(BookError::kWrite, true, s);
    }
  if (DosStatus s = book_.Write(before + 1, pageBytes); s != DosStatus::kOk) {
    putBack();
    return Fail(BookError::kWrite, false, s);
  }
  // On the disk before lastRecord counts them, also over a power loss.
  if (BookError e = Sync(); !e.ok()) {
    putBack();
    return e;
  }
  control().lastRecord = static_cast<int16_t>(before + static_cast<int>(pages.size()));
  control().notesUsed = nextNotes;
  BookError e = WriteControl();
  if (e.ok()) e = Sync();
  if (!e.ok()) {
    control().lastRecord = static_cast<int16_t>(before);
    control().notesUsed = static_cast<int16_t>(notesBefore);
    (void)WriteControl();  // in case part of it reached the disk
    putBack();
    return e;
  }
  return {};
}

BookError Book::DeletePage(int record) {
  return Locked([&] { return UnlockedDeletePage(record); });
}

BookError Book::UnlockedDeletePage(int record) {
  // The scratch file holds the book as the move of every later page down one leaves it, byte for
  // byte; a failure or a kill before it takes the book's place leaves the book as it was.
  const int last = lastRecord();
  if (record < PageToRecord(1) || record > last)
    return Fail(BookError::kWrite, false, DosStatus::kBadName);
  DosStatus status;
  RecordFile scratch = book_.CreateScratch(status);
  if (!scratch.isOpen()) return Fail(BookError::kWrite, false, status);
  BookControlRecord after = control();
  after.lastRecord = static_cast<int16_t>(last - 1);
  const long long size = book_.Size();
  const long records = static_cast<long>((size + kBookRecordSize - 1) / kBookRecordSize);
  std::array<uint8_t, kBookRecordSize> bytes{};
  auto fail = [&](BookError::Kind kind, DosStatus s) {
    scratch.Discard();
    return Fail(kind, false, s);
  };
  for (long n = 1; n <= records; ++n) {
    if (n == 1) {
      bytes = EncodeControl(after);
    } else {
      const long from = n >= record && n < last ? n + 1 : n;
      if (DosStatus s = book_.Read(static_cast<int>(from), bytes); s != DosStatus::kOk)
        return fail(BookError::kRead, s);
    }
    if (DosStatus s = scratch.Write(static_cast<int>(n), bytes); s != DosStatus::kOk)
      return fail(BookError::kWrite, s);
  }
  // A last record cut short stays as short as it was.
  if (size % kBookRecordSize != 0) {
    if (DosStatus s = scratch.Truncate(size); s != DosStatus::kOk)
      return fail(BookError::kWrite, s);
  }
  if (DosStatus s = book_.ReplaceWith(std::move(scratch)); s != DosStatus::kOk)
    return Fail(BookError::kWrite, false, s);
  control().lastRecord = after.lastRecord;
  return {};
}

BookError Book::AllocateNotes(int ownerRecord, std::string_view text) {
  return Locked([&] { return UnlockedAllocateNotes(ownerRecord, text); });
}

BookError Book::UnlockedAllocateNotes(int ownerRecord, std::string_view text) {
  if (control().notesUsed >= kMaxRecord) return Fail(BookError::kNotesFull, true, DosStatus::kOk);
  const int16_t n = control().notesUsed + 1;
  NotesRecord fresh;
  fresh.ownerRecord = static_cast<int16_t>(ownerRecord);
  if (!text.empty()) {
    fresh.notesText = std::string(text.substr(0, 254));
    fresh.notesText.resize(254, ' ');
  }
  if (DosStatus s = notes_.Write(n, EncodeNotes(fresh)); s != DosStatus::kOk)
    return Fail(BookError::kWrite, true, s);
  // The record is on the disk before notesUsed counts it, and notesUsed before a page points
  // to it, also over a power loss.
  if (BookError e = Sync(); !e.ok()) return e;
  control().notesUsed = n;
  BookError e = WriteControl();
  if (e.ok()) e = Sync();
  if (!e.ok()) {
    control().notesUsed = n - 1;  // the record past notesUsed is taken by the next one
    return e;
  }
  page().notesRecord = n;
  notes() = fresh;
  return {};
}

void CopyTriplet(const BookControlRecord& control, ConfigRecord& config) {
  config.gri = control.gri;
  config.secondary1 = control.secondary1;
  config.secondary2 = control.secondary2;
}

BookError CheckBookFile(const Dos& dos, const std::string& dosName, BookControlRecord& control) {
  DosStatus status;
  RecordFile file =
      RecordFile::Open(dos, dosName, kBookRecordSize, RecordFile::Mode::kReadOnly, status);
  if (!file.isOpen()) return {BookError::kOpen, dosName, status, {}};
  std::array<uint8_t, kBookRecordSize> bytes{};
  if (DosStatus s = file.Read(1, bytes); s != DosStatus::kOk)
    return {BookError::kRead, dosName, s, {}};
  if (!IsBookControl(bytes)) return {BookError::kNotBook, dosName, DosStatus::kOk, {}};
  control = DecodeControl(bytes);
  return {};
}

BookControlRecord NewBookControl(const ConfigRecord& config) {
  BookControlRecord control;
  control.gri = config.gri;
  control.secondary1 = config.secondary1;
  control.secondary2 = config.secondary2;
  control.magneticCorrection = config.correctionHundredths / 100.0;
  control.created = config.lastStartDate;
  return control;
}

BookError CreateBookFile(Dos& dos, const std::string& name, BookControlRecord control,
                         std::span<const WaypointRecord> pages) {
  if (pages.size() >= kMaxRecord) return {BookError::kBookFull, name, DosStatus::kOk};
  DosStatus status;
  RecordFile file = RecordFile::Open(dos, name, kBookRecordSize, RecordFile::Mode::kNew, status);
  if (!file.isOpen()) return {BookError::kOpen, name, status};
  control.lastRecord = static_cast<int16_t>(1 + pages.size());
  // An empty file under the name would be listed as a book and then refused.
  status = file.Write(1, EncodeControl(control));
  for (size_t i = 0; i < pages.size() && status == DosStatus::kOk; ++i) {
    WaypointRecord page = pages[i];
    page.notesRecord = 0;
    status = file.Write(PageToRecord(1 + static_cast<int>(i)), EncodePage(page));
  }
  if (status == DosStatus::kOk) status = file.Commit();
  if (status == DosStatus::kOk) status = file.Close();
  if (status != DosStatus::kOk) {
    file.Discard();
    return {BookError::kWrite, name, status};
  }
  return {};
}

BookError CreateBook(const BookSession& session, std::span<const WaypointRecord> pages) {
  BookControlRecord control = NewBookControl(session.config);
  if (BookError e = CreateBookFile(session.dos, BookFileName(session.config), control, pages);
      !e.ok())
    return e;
  control.lastRecord = static_cast<int16_t>(1 + pages.size());
  session.book.control = control;
  return {};
}

}  // namespace qf
