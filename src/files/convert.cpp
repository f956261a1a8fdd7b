// Files: Convert. Turns a waypoint file of an older version (LOCATION.*) into the book
// QF50BOOK.NEW on the data drive, for a magnetic correction and a triplet the user gives. The
// current book and the configuration stay as they were.
#include "files/convert.h"

#include <algorithm>
#include <vector>

#include "dialogs/requests.h"
#include "files/commands.h"
#include "loran/loran.h"
#include "platform/alert.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/context.h"
#include "state/desktop.h"
#include "state/location_record.h"

namespace qf {
namespace {
constexpr int kBlockRecords = 256;
}  // namespace

Conversion ConvertRecords(const Dos& dos, const RecordFile& old, const std::string& oldName,
                          int records, BookControlRecord control, const std::string& bookName) {
  Conversion out;
  DosStatus status;
  // Written under a scratch name, the book takes its name only when it is readable: a kill
  // on the way leaves no file that would be listed and then refused.
  RecordFile book =
      RecordFile::Open(dos, bookName, kBookRecordSize, RecordFile::Mode::kNew, status);
  if (!book.isOpen()) {
    out.error = {BookError::kOpen, bookName, status, {}};
    return out;
  }
  control.lastRecord = 1;
  if (DosStatus s = book.Write(1, EncodeControl(control)); s != DosStatus::kOk) {
    book.Discard();  // it may hold part of a control record
    out.book = Conversion::kRemoved;
    out.error = {BookError::kWrite, bookName, s, {}};
    return out;
  }
  out.book = Conversion::kWritten;

  // Records move a block at a time; a block that fails counts none of its pages.
  const std::string triplet = control.TripletCode();
  std::vector<uint8_t> in(size_t{kBlockRecords} * kLocationRecordSize);
  std::vector<uint8_t> pages(size_t{kBlockRecords} * kBookRecordSize);
  int written = 0, damaged = 0, badTds = 0;
  for (int first = 1; first <= records; first += kBlockRecords) {
    const int n = std::min(kBlockRecords, records - first + 1);
    const auto count = static_cast<size_t>(n);
    if (DosStatus s = old.Read(first, std::span(in.data(), count * kLocationRecordSize));
        s != DosStatus::kOk) {
      out.error = {BookError::kRead, oldName, s, {}};
      break;
    }
    int bad = 0, tds = 0;
    for (size_t i = 0; i < count; ++i) {
      LocationDamage damage;
      const auto record = std::span<const uint8_t, kLocationRecordSize>(
          in.data() + i * kLocationRecordSize, kLocationRecordSize);
      const auto page = EncodePage(PageFromLocation(DecodeLocation(record), triplet, damage));
      std::copy(page.begin(), page.end(), pages.begin() + static_cast<long>(i * kBookRecordSize));
      bad += damage.position;
      tds += damage.td;
    }
    if (DosStatus s =
            book.Write(PageToRecord(first), std::span(pages.data(), count * kBookRecordSize));
        s != DosStatus::kOk) {
      out.error = {BookError::kWrite, bookName, s, {}};
      break;
    }
    written += n;
    damaged += bad;
    badTds += tds;
  }

  // Until this write the control record on disk counts no pages, so a book cut short is
  // readable whichever way the write goes.
  // The pages are on the disk before the control record counts them.
  control.lastRecord = static_cast<int16_t>(PageToRecord(written));
  DosStatus s = book.Sync();
  if (s == DosStatus::kOk) s = book.Write(1, EncodeControl(control));
  if (s == DosStatus::kOk) {
    out.pages = written;
    out.damaged = damaged;
    out.badTds = badTds;
  } else if (out.error.ok()) {
    out.error = {BookError::kWrite, bookName, s};
  }
  // Whole or as far as it got, the book now takes its name.
  if (s = book.Commit(); s != DosStatus::kOk) {
    if (out.error.ok()) out.error = {BookError::kWrite, bookName, s};
    out.book = Conversion::kRemoved;
    out.pages = out.damaged = out.badTds = 0;
    return out;
  }
  if (s = book.Close(); s != DosStatus::kOk && out.error.ok())
    out.error = {BookError::kWrite, bookName, s};
  return out;
}

namespace {

constexpr Rect kQuestionRect{10, 15, 14, 65};
constexpr Rect kCompleteRect{10, 20, 14, 60};
constexpr Rect kReportRect{7, 10, 16, 70};

constexpr char kIntroduction[] =
    "            CONVERT DATA FILE TO V5 FORMAT|"
    "   This function converts a LOCATION.* file from older versions "
    " of the Quillfin to the new file format used in this version.| |"
    "    You will be prompted to supply the [drive] [path] "
    "and filename of the old file. | | The data file generated with this function will"
    " be given the name QF50BOOK.NEW.";

std::string Pages(int n) {
  return Counted(n, "page", "pages");
}

// The name of an existing file, asked again after each missing one; nothing when the user
// gives up. Escape in the name window gives no name, so Escape in the box that says so must
// leave, or Escape could never end the command.
std::optional<std::string> AskOldFileName(Context& ctx) {
  for (;;) {
    const std::string name = AskFileName(ctx.ui, ctx.colours).value_or("");
    if (ctx.dos.Exists(name)) return name;
    if (Alert(ctx.ui, name + "| Is not on drive and directory specified.", AlertStyle::kCentred,
              kQuestionRect, {"Retry", "EXIT"}) != 1)
      return std::nullopt;
  }
}

// The old file opened for reading only, once it is known to be one the conversion can take.
std::optional<RecordFile> OpenOldFile(Context& ctx, const std::string& name) {
  DosStatus status;
  RecordFile old =
      RecordFile::Open(ctx.dos, name, kLocationRecordSize, RecordFile::Mode::kReadOnly, status);
  if (!old.isOpen()) {
    ShowBookError(ctx.ui, {BookError::kOpen, name, status, {}});
    return std::nullopt;
  }
  std::array<uint8_t, kBookRecordSize> first{};
  if (DosStatus s = old.Read(1, first); s != DosStatus::kOk) {
    ShowBookError(ctx.ui, {BookError::kRead, name, s, {}});
    return std::nullopt;
  }
  if (IsBookControl(first)) {
    Alert(ctx.ui, name + " | is already in new format.", AlertStyle::kCentred, kQuestionRect);
    return std::nullopt;
  }
  // lastRecord is 16 bits: a larger file cannot become one book.
  if (const long records = old.RecordCount(); records > kMaxRecord - 1) {
    Alert(ctx.ui,
          name + " | holds " + std::to_string(records) + " records,| more than a book can hold (" +
              std::to_string(kMaxRecord - 1) + ").",
          AlertStyle::kCentred, kQuestionRect);
    return std::nullopt;
  }
  return old;
}

// After "Overwrite" the old book goes; Escape keeps it.
bool MayWrite(Context& ctx, const std::string& bookName) {
  if (!ctx.dos.Exists(bookName)) return true;
  const std::string bare = BookFileName("", kConvertedSuffix);
  return Alert(ctx.ui, " | " + bare + " exists! Is it OK to overwrite?", AlertStyle::kCentred,
               kQuestionRect, {"Overwrite", "EXIT"}) == 1;
}

// The control record of the new book for the triplet the user chooses, with the correction
// already asked for; nothing when the choice is not a triplet of the chain table.
std::optional<BookControlRecord> ChooseNewTriplet(Context& ctx) {
  ChooseTriplet(ctx.ui, ctx.config, ctx.colours);
  TripletGeometry check;
  if (SetUpTriplet(check, 0, ctx.config.TripletCode()) != TripletStatus::kOk) {
    ShowTripletError(ctx.ui, ctx.config.TripletCode());
    return std::nullopt;
  }
  return NewBookControl(ctx.config);
}

void ShowOutcome(Context& ctx, const Conversion& c, int records, long long trailingBytes) {
  const std::string bare = BookFileName("", kConvertedSuffix);
  if (!c.error.ok()) {
    std::string text = "File conversion did not complete.|" + c.error.Message();
    if (c.book == Conversion::kWritten)
      text += "|" + bare + " holds " + std::to_string(c.pages) + " of the " + Pages(records) + ".";
    else if (c.book == Conversion::kRemoved)
      text += "|" + bare + " was removed.";
    Alert(ctx.ui, text, AlertStyle::kWrap, kBookErrorRect);
    return;
  }
  // The book made, and how to get at it: the conversion never opens it.
  const std::string made = BookFileName(ctx.config.dataDrive, kConvertedSuffix) + " holds " +
                           Pages(c.pages) + ".|Open it with Config, Data File.";
  if (trailingBytes == 0 && c.damaged == 0 && c.badTds == 0) {
    Alert(ctx.ui, "File conversion complete.|" + made, AlertStyle::kCentred, kCompleteRect);
    return;
  }
  std::string text = "File conversion complete.|" + made + "| ";
  if (trailingBytes > 0)
    text +=
        "|The last " + std::to_string(trailingBytes) + " bytes, not a whole record, were left out.";
  if (c.damaged > 0)
    text += "|" + Pages(c.damaged) + " had no possible position: stored without one.";
  if (c.badTds > 0) text += "|" + Pages(c.badTds) + " had a TD that is not a number: stored as 0.";
  Alert(ctx.ui, text, AlertStyle::kCentred, kReportRect);
}

// When the converted book is the current one, the configuration follows what it now holds.
void FollowCurrentBook(Context& ctx) {
  if (ctx.config.bookSuffix != kConvertedSuffix) return;
  BookControlRecord control;
  const bool book = CheckBookFile(ctx.dos, BookFileName(ctx.config), control).ok();
  if (book) CopyTriplet(control, ctx.config);
  SetBookItemsEnabled(ctx.ui, book);
}

}  // namespace

void ConvertOldFiles(Context& ctx) {
  if (ctx.config.expertMode == 1 &&
      Alert(ctx.ui, kIntroduction, AlertStyle::kWrap, {7, 13, 19, 67}, {"Continue", "Exit"}) == 2)
    return;
  const std::optional<std::string> oldName = AskOldFileName(ctx);
  if (!oldName) return;

  // The correction and the triplet are asked into the configuration and taken back from it.
  const ConfigRecord before = ctx.config;
  AskMagneticCorrection(ctx.ui, ctx.config, ctx.colours);
  std::optional<RecordFile> old = OpenOldFile(ctx, *oldName);
  const std::string bookName = BookFileName(ctx.config.dataDrive, kConvertedSuffix);
  std::optional<BookControlRecord> control;
  if (old && MayWrite(ctx, bookName)) control = ChooseNewTriplet(ctx);
  ctx.config = before;
  PrintStatusFields(ctx);
  if (!control) return;

  if (DosStatus s = ctx.dos.Delete(bookName); s != DosStatus::kOk && s != DosStatus::kNotFound) {
    ShowBookError(ctx.ui, {BookError::kWrite, bookName, s, {}});
    return;
  }
  const int records = static_cast<int>(old->RecordCount());
  const long long trailingBytes = old->Size() % kLocationRecordSize;
  Conversion result;
  {
    Window progress(ctx.ui, 1, {{12, 15, 14, 65}, FrameStyle::kSingle, "", false, {}});
    progress.PrintCentred(1, " ");
    progress.PrintCentred(2, "File conversion in process... Please wait.");
    ctx.ui.Present();
    result = ConvertRecords(ctx.dos, *old, *oldName, records, *control, bookName);
  }
  old->Close();
  FollowCurrentBook(ctx);
  PrintStatusFields(ctx);
  ShowOutcome(ctx, result, records, trailingBytes);
}

}  // namespace qf
