#include "exchange/waypoint_export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <utility>

#include "exchange/calibration.h"
#include "exchange/csv.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "state/book_session.h"

namespace qf {
namespace {

// The value with `decimals` decimals (as printf's "%.*f" gives it), added to `out`.
void AppendFixed(std::string& out, double value, int decimals) {
  char text[400];  // room for the largest double in full
  auto [end, ec] = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value,
                                 std::chars_format::fixed, decimals);
  out.append(text, ec == std::errc() ? end : text);
}

std::string Fixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

// The shortest text that reads back as the same real.
std::string Shortest(double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : Fixed(value, 6);
}

// DDMM.mmmm with the sign of the degrees; the minutes are rounded before they are split off, so
// that 59.99999 minutes become the next degree and never "60.0000".
std::string DegreesMinutes(double degrees) {
  const double minutes = std::round(std::fabs(degrees) * 60 * 10000) / 10000;
  const double whole = std::floor(minutes / 60);
  return Fixed(std::copysign(whole * 100 + (minutes - whole * 60), degrees), 4);
}

std::string NameOf(const ExportedPage& p) {
  std::string name = Cp437ToUtf8(TrimText(p.record.name));
  return name.empty() ? "Page " + std::to_string(p.page) : name;
}

// Solved positions are on WGS 84; stored ones on whatever chart they were taken from.
std::string_view DatumOf(Found found) {
  return found == Found::kStored || found == Found::kStoredUnsolved ||
                 found == Found::kStoredOutside
             ? "as stored"
             : DatumName(Datum::kWgs84);
}

std::string TypeOf(const WaypointRecord& r) {
  return r.structureType == 0 ? "" : StructureLegendName(r.structureType);
}

// The declaration and the root's start tag, open for its ">" or " />".
constexpr char kGpxHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"The Quillfin 5.04\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:qf=\"urn:x-quillfin:waypoint:1\"";

// An element of text on a line of its own: the markup characters, and control characters other
// than tab and line ends, as references.
void AppendElement(std::string& out, std::string_view indent, std::string_view name,
                   std::string_view text) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  auto plain = [](char c) {
    return c != '&' && c != '<' && c != '>' &&
           (static_cast<unsigned char>(c) >= 32 || c == '\t' || c == '\n' || c == '\r');
  };
  for (size_t i = 0; i < text.size();) {
    const size_t run = size_t(std::find_if_not(text.begin() + i, text.end(), plain) - text.begin());
    out.append(text, i, run - i);
    if (run == text.size()) break;
    const char c = text[run];
    i = run + 1;
    const auto u = static_cast<unsigned char>(c);
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += {'&', '#', char('0' + u / 10), char('0' + u % 10), ';'};
  }
  out += "</";
  out += name;
  out += ">\n";
}

}  // namespace

std::string_view FoundText(Found found) {
  switch (found) {
    case Found::kExact:
      return "exact";
    case Found::kCalibrated:
      return "exact with TD offsets";
    case Found::kCoast:
      return "exact with land-path delays";
    case Found::kCoastCalibrated:
      return "exact with land-path delays and TD offsets";
    case Found::kStored:
      return "stored";
    case Found::kStoredUnsolved:
      return "stored: TDs do not solve";
    case Found::kStoredOutside:
      return "stored: outside the coverage";
  }
  return "";
}

std::string HowFound(const ExportedPage& page) {
  std::string text(FoundText(page.found));
  if (page.closest) text += ", where the lines of position come closest";
  if (page.shared) text += page.far ? ", far crossing" : ", near crossing";
  if (page.outside && DatumOf(page.found) != "as stored") text += ", outside the coverage";
  return text;
}

void AppendGpxWaypoint(std::string& out, const ExportedPage& p) {
  const WaypointRecord& r = p.record;
  // The book counts longitudes west positive; GPX east positive.
  out += "  <wpt lat=\"";
  AppendFixed(out, p.latitude, 9);
  out += "\" lon=\"";
  AppendFixed(out, -p.longitude, 9);
  out += "\">\n";
  constexpr std::string_view in = "    ", in2 = "      ";
  AppendElement(out, in, "name", NameOf(p));
  if (std::string c = TrimText(r.comments); !c.empty())
    AppendElement(out, in, "cmt", Cp437ToUtf8(c));
  if (!p.notes.empty()) AppendElement(out, in, "desc", Cp437ToUtf8(p.notes));
  AppendElement(out, in, "sym", r.structureType == 0 ? "Waypoint" : TypeOf(r));
  out += "    <extensions>\n";
  AppendElement(out, in2, "qf:page", std::to_string(p.page));
  AppendElement(out, in2, "qf:td1", Shortest(r.td1));
  AppendElement(out, in2, "qf:td2", Shortest(r.td2));
  AppendElement(out, in2, "qf:triplet", TrimText(r.triplet));
  AppendElement(out, in2, "qf:flags", Cp437ToUtf8(r.flags));
  AppendElement(out, in2, "qf:memory", std::to_string(r.loranMemory));
  AppendElement(out, in2, "qf:position", HowFound(p));
  AppendElement(out, in2, "qf:datum", DatumOf(p.found));
  out += "    </extensions>\n  </wpt>\n";
}

void AppendCsvLine(std::string& out, const ExportedPage& p, bool rawCells) {
  const WaypointRecord& r = p.record;
  std::vector<std::string> cells = {std::to_string(p.page),
                                    NameOf(p),
                                    Fixed(p.latitude, 9),
                                    Fixed(-p.longitude, 9),
                                    DegreesMinutes(p.latitude),
                                    DegreesMinutes(-p.longitude),
                                    Shortest(r.td1),
                                    Shortest(r.td2),
                                    TrimText(r.triplet),
                                    TypeOf(r),
                                    Cp437ToUtf8(r.flags),
                                    std::to_string(r.loranMemory),
                                    Cp437ToUtf8(TrimText(r.comments)),
                                    Cp437ToUtf8(p.notes),
                                    HowFound(p),
                                    std::string(DatumOf(p.found))};
  if (!rawCells)
    for (std::string& cell : cells) cell = GuardCell(cell);
  out += CsvLine(cells);
}

bool PositionPage(const TripletGeometry& g, PositionChoice choice, const TdOffsets& offsets,
                  ExportedPage& page, coast::AsfEstimate* asf, bool force) {
  const WaypointRecord& r = page.record;
  const bool stored = r.latitude != 0;
  const double storedLat = double(UnpackDms(r.latitude)),
               storedLon = double(UnpackDms(r.longitude));
  page.shiftBoundMetres = 0;
  page.shared = page.far = page.closest = page.outside = false;
  if (choice == PositionChoice::kExact && (r.td1 != 0 || r.td2 != 0)) {
    std::optional<ExactFix> fix = CalibratedFix(g, r.td1, r.td2, offsets, asf);
    // A page kept at a place outside the coverage (one imported by force) holds TDs that no
    // receiver read there: wherever they solve, that is not the page's place.
    const bool storedOutside = stored && !Covers<double>(g, storedLat, storedLon);
    page.outside = fix && (storedOutside || !Covers<double>(g, fix->latitude, fix->longitude));
    if (fix && (!page.outside || force)) {
      // The model places fixes on WGS 72; a GPS counts on WGS 84.
      const GeoPoint gps = Wgs72ToWgs84({fix->latitude, fix->longitude});
      page.latitude = gps.latitude;
      page.longitude = gps.longitude;
      if (asf)
        page.found = offsets.any() ? Found::kCoastCalibrated : Found::kCoast;
      else
        page.found = offsets.any() ? Found::kCalibrated : Found::kExact;
      page.shared = fix->sharing > 0;
      page.far = fix->far;
      page.closest = fix->missTd > 0;
      if (stored)
        page.shiftBoundMetres =
            DistanceBoundMetres(storedLat, storedLon, gps.latitude, gps.longitude);
      return true;
    }
    page.found = page.outside ? Found::kStoredOutside : Found::kStoredUnsolved;
  } else {
    page.found = Found::kStored;
  }
  page.latitude = storedLat;
  page.longitude = storedLon;
  return stored;
}

double ShiftMetres(const ExportedPage& page) {
  if (page.shiftBoundMetres == 0) return 0;
  return DistanceMetres(double(UnpackDms(page.record.latitude)),
                        double(UnpackDms(page.record.longitude)), page.latitude, page.longitude);
}

BookError ExportBook(Book& book, const TripletGeometry& g, const ExportOptions& options,
                     ExportSummary& summary, const ExportSink& sink,
                     const ExportProgress& progress) {
  summary = {};
  const bool gpx = options.format == ExportFormat::kGpx;
  // The GPX root closes itself when no waypoint follows, so its head waits for the first.
  bool opened = false;
  std::string out = gpx ? "" : CsvLine(CsvHeader());
  const int count = book.pageCount();
  constexpr int kBlock = 2048;
  struct Block {
    std::vector<ExportedPage> pages;
    std::vector<char> positioned;
    std::vector<std::string> texts;
  };
  // The blocks read are solved on every core while this thread reads the next, up to
  // kDepth - 1 of them at once, so that a block's slowest pages do not leave the other cores
  // idle; each is written once it and those before it are done.
  constexpr size_t kDepth = 3;
  Block blocks[kDepth];
  std::vector<WaypointRecord> records(size_t(std::min(kBlock, std::max(count, 0))));
  std::deque<std::pair<std::future<void>, const Block*>> solving;  // oldest first
  bool stopped = false;
  auto emit = [&](const Block& b) {
    for (size_t i = 0; i < b.pages.size(); ++i) {
      const ExportedPage& p = b.pages[i];
      if (p.outside) summary.outside.push_back(p.page);
      if (!b.positioned[i]) {
        summary.leftOut.push_back(p.page);
        continue;
      }
      if (p.found == Found::kStoredUnsolved) ++summary.unsolved;
      // The geodesic only for a page that may be further than any before.
      if (p.shiftBoundMetres > summary.largestShiftMetres)
        summary.largestShiftMetres = std::max(summary.largestShiftMetres, ShiftMetres(p));
      ++summary.written;
      if (gpx && !opened) {
        out += kGpxHead;
        out += ">\n";
        opened = true;
      }
      out += b.texts[i];
    }
    stopped = !sink(out);
    out.clear();
  };
  auto finishOldest = [&] {
    auto [solved, b] = std::move(solving.front());
    solving.pop_front();
    solved.get();
    if (!stopped) emit(*b);
  };
  for (int first = 1, k = 0; first <= count && !stopped; first += kBlock, ++k) {
    const size_t n = size_t(std::min(kBlock, count - first + 1));
    while (!solving.empty() &&
           (solving.size() >= kDepth ||
            solving.front().first.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
      finishOldest();
    if (stopped) break;
    Block& b = blocks[k % kDepth];
    BookError read = book.ReadPages(PageToRecord(first), std::span(records).first(n));
    b.pages.clear();
    for (size_t i = 0; i < n && read.ok(); ++i) {
      const int page = first + int(i);
      if (progress) progress(page, count);
      if (!options.includeUncharted && IsUncharted(records[i])) {
        ++summary.uncharted;
        continue;
      }
      ExportedPage& p = b.pages.emplace_back();
      p.page = page;
      p.record = records[i];
      if (p.record.notesRecord > 0) {
        read = book.ReadNotes(p.record.notesRecord);
        p.notes = TrimText(book.notes().notesText);
      }
    }
    if (!read.ok()) {
      for (auto& [solved, unused] : solving) solved.get();
      return read;
    }
    b.positioned.assign(b.pages.size(), 0);
    b.texts.resize(b.pages.size());
    solving.emplace_back(
        std::async(std::launch::async,
                   [&b, &g, &options, gpx] {
                     ParallelForBeside(b.pages.size(), 16, [&](size_t begin, size_t end) {
                       for (size_t i = begin; i < end; ++i) {
                         b.positioned[i] = PositionPage(g, options.positions, options.offsets,
                                                        b.pages[i], options.asf, options.force);
                         b.texts[i].clear();
                         if (b.positioned[i])
                           gpx ? AppendGpxWaypoint(b.texts[i], b.pages[i])
                               : AppendCsvLine(b.texts[i], b.pages[i], options.rawCells);
                       }
                     });
                   }),
        &b);
  }
  while (!solving.empty()) finishOldest();
  if (stopped) return {};
  if (gpx) out += opened ? std::string("</gpx>\n") : std::string(kGpxHead) + " />\n";
  sink(out);
  return {};
}

bool IsFileOfTheBook(const BookSession& session, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  auto directory = [](const fs::path& p) { return p.has_parent_path() ? p.parent_path() : "."; };
  for (const std::string& name : {BookFileName(session.config), NotesFileName(session.config),
                                  OffsetsFileName(session.config)}) {
    const fs::path own = session.dos.Resolve(name).path;
    std::error_code ec;
    if (fs::equivalent(path, own, ec)) return true;
    // One the book has not made yet (notes, offsets) is still its own: the drives find names
    // without regard to case.
    if (UpperCase(path.filename().string()) == UpperCase(own.filename().string()) &&
        fs::equivalent(directory(path), directory(own), ec))
      return true;
  }
  return false;
}

std::string GpxText(const std::vector<ExportedPage>& pages) {
  if (pages.empty()) return std::string(kGpxHead) + " />\n";
  std::string out = std::string(kGpxHead) + ">\n";
  for (const ExportedPage& p : pages) AppendGpxWaypoint(out, p);
  return out + "</gpx>\n";
}

const std::vector<std::string>& CsvHeader() {
  static const std::vector<std::string> header = {
      "page",     "name",  "latitude", "longitude", "latitude_ddmm", "longitude_ddmm",
      "td1",      "td2",   "triplet",  "type",      "flags",         "memory",
      "comments", "notes", "position", "datum"};
  return header;
}

std::string CsvText(const std::vector<ExportedPage>& pages, bool rawCells) {
  std::string out = CsvLine(CsvHeader());
  for (const ExportedPage& p : pages) AppendCsvLine(out, p, rawCells);
  return out;
}

}  // namespace qf
