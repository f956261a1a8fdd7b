#include "tools/vicinity_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dialogs/report_output.h"
#include "loran/formats.h"
#include "platform/alert.h"
#include "platform/form.h"
#include "platform/paced_present.h"
#include "platform/printer.h"
#include "platform/printer_codes.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "platform/window.h"
#include "state/book_alerts.h"
#include "state/book_file.h"
#include "state/colour_scheme.h"
#include "state/context.h"
#include "state/vicinity_record.h"
#include "tools/report_lines.h"

namespace qf {
namespace {

constexpr int kScreenLines = 16;
constexpr int kSheetEntries = 40;  // all of them for a home port
constexpr int kFirstThreshold = 41, kLaterThreshold = 56, kLaterFrom = 51;

std::string ScratchName(const ConfigRecord& config) {
  return config.dataDrive + kScratchFileName;
}

void ScratchFailed(Context& ctx, std::string_view what, DosStatus status) {
  Alert(ctx.ui,
        " The scratch file " + ScratchName(ctx.config) + " " + std::string(what) + ": " +
            std::string(Describe(status)) + ".| Nothing is listed.",
        AlertStyle::kWrap, kBookErrorRect);
}

// Reads back the scratch record of sort entry k.
bool ReadEntry(Context& ctx, const RecordFile& scratch, int record, VicinityRecord& out) {
  std::array<uint8_t, kVicinityRecordSize> bytes{};
  if (DosStatus s = scratch.Read(record, bytes); s != DosStatus::kOk) {
    ScratchFailed(ctx, "cannot be read", s);
    return false;
  }
  out = DecodeVicinity(bytes);
  return true;
}

}  // namespace

std::string ScreenLine(const VicinityRecord& r) {
  std::string line(73, ' ');
  const std::string page = NumberText(r.pageRecord - 1);
  // Column 21 stays blank before TD1: four or five digits move left into the name's columns.
  const int pageCol = std::min(17, 21 - static_cast<int>(page.size()));
  PutText(line, 1, pageCol - 1, ListName(r));
  PutText(line, pageCol, 20, page);
  PutText(line, 22, 29, FormatFixed(r.td1, 5, 2));
  PutText(line, 32, 39, FormatFixed(r.td2, 5, 2));
  PutText(line, 41, 45, FitFixed(r.distance, 2, 1, 5));
  PutText(line, 47, 50, NumberText(r.heading));
  line[50] = static_cast<char>(248);
  PutText(line, 53, 72, FitText(r.comments, 20));
  return line;
}

std::string SheetLine(const VicinityRecord& r) {
  std::string line(79, ' ');
  // The page ends in column 25 and keeps a blank on each side; a long one shortens the name.
  const std::string page = RightAligned(r.pageRecord - 1, 4);
  const int pageCol = 26 - static_cast<int>(page.size());
  const int nameCells = std::min(21, pageCol - 2 + (page[0] == ' '));
  PutText(line, 1, nameCells, ListName(r, nameCells));
  PutText(line, pageCol, 25, page);
  PutText(line, 27, 34, FormatFixed(r.td1, 5, 2));
  PutText(line, 36, 43, FormatFixed(r.td2, 5, 2));
  // Column 44 is the only blank between TD2 and the distance: it stays blank, so a distance of
  // a thousand miles or more shows in whole miles rather than run into the TD.
  PutText(line, 45, 49, FitFixed(r.distance, 3, 1, 5));
  PutText(line, 52, 54, FormatInteger(r.heading, 3, 1));
  PutText(line, 57, 76, FitText(r.comments, 20));
  return line;
}

namespace {

void ListHeader(PrintChannel& ch, const ConfigRecord& c) {
  PrintLine(ch, kRule);
  PrintLine(ch, "       NAME      (WP) PAGE  " + c.gri + c.secondary1 + "    " + c.gri +
                    c.secondary2 + "   DIST  HEAD     DESCRIPTION");
  PrintLine(ch, kRule);
}

void HeadBlock(PrintChannel& ch, const ConfigRecord& c, const WaypointRecord& p,
               const NotesRecord& notes, const std::string& centreName, int page) {
  ch.Print("THE QUILLFIN");
  ch.Tab(56);
  PrintLine(ch, "WAYPOINT VICINITY INFO");
  PrintLine(ch, kRule);
  ch.Print("  LAT       LON");
  ch.Tab(78 - static_cast<int>(centreName.size()));
  PrintLine(ch, centreName);
  ch.Print(FormatFixed(p.latitudeDdmm, 4, 2) + "  " + FormatFixed(p.longitudeDdmm, 5, 2));
  ch.Tab(60);
  PrintLine(ch, FormatFixed(p.td1, 5, 2) + "  " + FormatFixed(p.td2, 5, 2));
  PrintLine(ch, kRule);
  PrintLine(ch, "  ");
  ch.Print("TYPE = " + StructureScreenName(p.structureType));
  ch.Tab(30);
  ch.Print("FLAGS= " + FitText(p.flags, 5));
  ch.Tab(45);
  ch.Print("LORAN WP: ");
  ch.PrintNumber(p.loranMemory);
  ch.Tab(64);
  PrintLine(ch, "DATE: " + FitText(c.lastStartDate, 8));
  PrintLine(ch, "  ");
  ch.Print("DESCRIPTION: " + FitText(p.comments, 30));
  ch.Tab(69);
  PrintLine(ch, "PAGE=" + RightAligned(page, 4));
  ch.Print("NOTES:");
  ch.Tab(69);
  PrintLine(ch, "BOOK= " + FitText(c.bookSuffix, 3));
  const std::string text = FitText(notes.notesText, 254);
  for (size_t at = 0; at < 254; at += 64) PrintLine(ch, std::string(8, ' ') + text.substr(at, 64));
  ch.EndLine();
  ch.Tab(27);
  PrintLine(ch, "NEAREST RECORDED POSITIONS");
}

}  // namespace

bool OpenScratch(Context& ctx, RecordFile& scratch) {
  const std::string name = ScratchName(ctx.config);
  scratch.Close();
  if (DosStatus s = ctx.dos.Delete(name); s != DosStatus::kOk && s != DosStatus::kNotFound) {
    ScratchFailed(ctx, "cannot be deleted", s);
    return false;
  }
  DosStatus s = DosStatus::kOk;
  scratch = RecordFile::Open(ctx.dos, name, kVicinityRecordSize, RecordFile::Mode::kCreate, s);
  if (s != DosStatus::kOk || !scratch.isOpen()) {
    ScratchFailed(ctx, "cannot be made", s == DosStatus::kOk ? DosStatus::kIoError : s);
    return false;
  }
  return true;
}

void SortEntries(std::span<int16_t> records, std::span<double> distances, int n) {
  auto sift = [&](int i, int m) {
    const int16_t heldRecord = records[i];
    const double held = distances[i];
    for (int j = 2 * i; j <= m; j *= 2) {
      if (j < m && distances[j + 1] > distances[j]) ++j;
      if (!(distances[j] > held)) break;
      records[i] = records[j];
      distances[i] = distances[j];
      i = j;
    }
    records[i] = heldRecord;
    distances[i] = held;
  };
  if (n < 2) return;
  for (int k = (n + 1) / 2; k >= 2; --k) sift(k, n);
  for (int m = n; m >= 2; --m) {
    sift(1, m);
    std::swap(records[1], records[m]);
    std::swap(distances[1], distances[m]);
  }
}

ReportEnd VicinityReport(Context& ctx, Book& book, RecordFile& scratch, int centre, OutputMode mode,
                         Window* progress, PrintChannel* sheet) {
  auto end = [&](ReportEnd how) {
    if (progress) progress->Close();
    return how;
  };
  auto bookFailed = [&](const BookError& e) {
    ShowBookError(ctx.ui, e);
    return end(ReportEnd::kFailed);
  };
  auto show = [&](int row, int col, const std::string& text) {
    if (!progress) return;
    progress->Print(row, col, text);
  };

  // 1. Scan.
  std::optional<ReportPrinter> printer;
  if (mode == OutputMode::kPrinter) {
    if (AskPrinterReady(ctx.ui) != kPrinterReady) return end(ReportEnd::kCancelled);
    printer.emplace(ctx);
    if (!printer->isOpen()) return end(ReportEnd::kFailed);
    sheet = &printer->channel();
  }
  if (BookError e = book.ReadPage(centre); !e.ok()) return bookFailed(e);
  if (book.page().notesRecord > 0) {
    if (BookError e = book.ReadNotes(book.page().notesRecord); !e.ok()) return bookFailed(e);
  } else {
    book.notes() = NotesRecord{};
  }
  const WaypointRecord centrePage = book.page();
  // A name typed with a leading blank keeps it; only the field's filling goes.
  const std::string centreName =
      UpperCase(centrePage.name.substr(0, centrePage.name.find_last_not_of(' ') + 1));
  show(2, 3, ctx.dos.Time());
  ctx.ui.Present();

  const int last = book.lastRecord();
  // The sort entries: scratch record numbers and distances, from index 1.
  std::vector<int16_t> records(size_t(std::max(last, 1)) + 1);
  std::vector<double> distances(records.size());
  const std::string pages = " of " + NumberText(last - 1);
  // Pages come in and scratch records go out a block at a time: a read and a write per page
  // would cost more than the distances themselves.
  constexpr int kBlock = 256;
  std::array<WaypointRecord, kBlock> in;
  std::vector<uint8_t> out;
  out.reserve(size_t{kBlock} * kVicinityRecordSize);
  int outStart = 1;
  auto flush = [&] {
    if (out.empty()) return true;
    if (DosStatus s = scratch.Write(outStart, out); s != DosStatus::kOk) {
      ScratchFailed(ctx, "cannot be written", s);
      return false;
    }
    outStart += static_cast<int>(out.size()) / kVicinityRecordSize;
    out.clear();
    return true;
  };
  PacedPresent paced(ctx.ui);
  int e = 1;
  bool cancelled = false;
  for (int first = 2; first <= last && !cancelled; first += kBlock) {
    const int count = std::min(kBlock, last - first + 1);
    if (BookError err = book.ReadPages(first, std::span(in).first(size_t(count))); !err.ok())
      return bookFailed(err);
    for (int i = 0; i < count && !cancelled; ++i) {
      const int r = first + i;
      if (r == centre) continue;
      if (std::optional<Event> key = paced.Poll())
        cancelled = key->key == Key::kEscape || key->key == Key::kHangup;
      show(2, 13, "READING RECORD" + NumberText(r - 1) + pages);
      const WaypointRecord& p = in[size_t(i)];
      VicinityRecord v;
      v.td1 = p.td1;
      v.td2 = p.td2;
      v.latitude = p.latitude;
      v.longitude = p.longitude;
      v.name = p.name;
      v.comments = p.comments;
      v.loranMemory = p.loranMemory;
      v.pageRecord = static_cast<int16_t>(r);
      double heading = 0;
      HeadingDistance(ctx.triplet, centrePage.latitude, centrePage.longitude, p.latitude,
                      p.longitude, heading, v.distance);
      v.heading = WholeHeading(heading);
      const auto bytes = EncodeVicinity(v);
      out.insert(out.end(), bytes.begin(), bytes.end());
      if (out.size() >= size_t{kBlock} * kVicinityRecordSize && !flush())
        return end(ReportEnd::kFailed);
      records[size_t(e)] = static_cast<int16_t>(e);
      distances[size_t(e)] = v.distance;
      ++e;
    }
    book.page() = in[size_t(count) - 1];  // the last page read, as a page-at-a-time scan leaves it
  }
  if (cancelled) return end(ReportEnd::kCancelled);
  if (!flush()) return end(ReportEnd::kFailed);

  // 2. Sort.
  const int n = e - 1;
  show(3, 3, ctx.dos.Time() + "  Sorting file.....");
  ctx.ui.Present();
  SortEntries(records, distances, n);

  VicinityRecord entry;
  if (mode == OutputMode::kScreen) {
    // 3. The 16 nearest in a window.
    if (progress) progress->Close();
    Window w(ctx.ui, 1,
             {{3, 4, 23, 77}, FrameStyle::kSingle, "", true, WindowColoursOf(ctx.colours)});
    w.PrintCentred(1, "Waypoints in vicinity of: " + centreName);
    w.PrintCentred(2, "NAME        REC    TD1      TD2     DIST  HEAD       COMMENTS");
    w.Separator(20);
    w.AddButton(1, 21, 35, "Exit", true);
    w.SetFocus(Button(1));
    const int shown = std::min(kScreenLines, n);
    if (shown < 1) {
      Alert(ctx.ui, "No other data records in book.", AlertStyle::kCentred, {10, 23, 13, 57},
            {"Exit"});
      return ReportEnd::kDone;
    }
    w.Locate(3, 1);
    for (int k = 1; k <= shown; ++k) {
      if (!ReadEntry(ctx, scratch, records[size_t(k)], entry)) return ReportEnd::kFailed;
      w.WriteLine(ScreenLine(entry));
    }
    static constexpr FocusRow kExitOnly[] = {{Button(1), Act(1)}};
    RunForm(w, {kExitOnly, 1, true});
    return ReportEnd::kDone;
  }

  // 4. The printed sheet.
  show(4, 3, ctx.dos.Time() + "  Printing Page....");
  ctx.ui.Present();
  if (BookError err = book.ReadPage(centre); !err.ok()) return bookFailed(err);
  PrintChannel& ch = *sheet;
  // The reset waits until there is a sheet to print: Escape during the scan prints nothing.
  if (printer) PrintLine(ch, std::string{printer_code::kEscape, printer_code::kReset});
  HeadBlock(ch, ctx.config, centrePage, book.notes(), centreName, centre - 1);
  ListHeader(ch, ctx.config);
  const bool homePort = FitText(centrePage.flags, 5)[1] == 'H';
  const int listed = homePort ? n : std::min(n, kSheetEntries);
  int threshold = kFirstThreshold, lines = 0;
  for (int k = 1; k <= listed; ++k) {
    if (k >= kLaterFrom) threshold = kLaterThreshold;
    if (!ReadEntry(ctx, scratch, records[size_t(k)], entry)) return end(ReportEnd::kFailed);
    PrintLine(ch, SheetLine(entry));
    if (++lines == threshold) {
      ch.Eject();
      ch.EndLine();
      ListHeader(ch, ctx.config);
      lines = 0;
    }
  }
  ch.Eject();
  if (printer && !printer->Close()) return end(ReportEnd::kFailed);
  if (printer) printer->SaySheetsSent();
  return end(ReportEnd::kDone);
}

}  // namespace qf
