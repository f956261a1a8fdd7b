#include "exchange/waypoint_import.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "exchange/csv.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/page_duplicates.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace qf {
namespace {

// A waypoint whose TDs solve back further than this from it cannot be told apart on the book's
// triplet.
constexpr double kSolveBackMetres = 1;

std::string_view LocalName(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool ReadDegrees(std::string_view text, double limit, double& value) {
  if (TrimText(text).empty()) return false;  // a missing coordinate is not 0
  const std::optional<double> v = NumberValue(text);
  if (!v || std::fabs(*v) > limit) return false;
  value = *v;
  return true;
}

int StructureTypeNamed(std::string_view name) {
  const std::string wanted = Lower(TrimText(name));
  for (int type = 1; type <= 9; ++type)
    if (Lower(StructureLegendName(type)) == wanted || Lower(StructureScreenName(type)) == wanted)
      return type;
  return 0;
}

using Waypoints = Expected<std::vector<ImportedWaypoint>, FileProblem>;

Unexpected<FileProblem> Refuse(int line, std::string reason) {
  return {FileProblem{line, std::move(reason)}};
}

class LineIndex {
 public:
  explicit LineIndex(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') ends_.push_back(i);
  }
  int LineOf(ptrdiff_t offset) const {
    if (offset < 0) return 0;
    return int(std::lower_bound(ends_.begin(), ends_.end(), size_t(offset)) - ends_.begin()) + 1;
  }

 private:
  std::vector<size_t> ends_;
};

pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c : node.children())
    if (LocalName(c.name()) == name) return c;
  return {};
}

Waypoints ReadGpx(std::string_view bytes) {
  std::vector<ImportedWaypoint> waypoints;
  const LineIndex lines(bytes);
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed)
    return Refuse(lines.LineOf(parsed.offset), std::string("damaged XML: ") + parsed.description());
  pugi::xml_node root = doc.document_element();
  if (LocalName(root.name()) != "gpx")
    return Refuse(lines.LineOf(root.offset_debug()),
                  "not a GPX file: the document is <" + std::string(root.name()) + ">");
  for (pugi::xml_node w : root.children()) {
    if (LocalName(w.name()) != "wpt") continue;
    ImportedWaypoint p;
    p.line = lines.LineOf(w.offset_debug());
    if (!ReadDegrees(w.attribute("lat").value(), 90, p.latitude))
      return Refuse(p.line, "the waypoint has no latitude from -90 to 90");
    if (!ReadDegrees(w.attribute("lon").value(), 180, p.longitude))
      return Refuse(p.line, "the waypoint has no longitude from -180 to 180");
    p.name = Child(w, "name").text().get();
    std::string cmt = Child(w, "cmt").text().get(), desc = Child(w, "desc").text().get();
    p.comments = cmt.empty() ? desc : cmt;
    if (!cmt.empty()) p.notes = desc;
    p.structureType = StructureTypeNamed(Child(w, "sym").text().get());
    waypoints.push_back(std::move(p));
  }
  return waypoints;
}

// The columns a CSV may name, by any of their usual names.
struct Column {
  const char* names[4];
};
enum : int { kName, kLatitude, kLongitude, kComments, kNotes, kType, kColumns };
constexpr Column kCsvColumns[kColumns] = {
    {{"name", "ident", "waypoint", nullptr}},    {{"latitude", "lat", nullptr, nullptr}},
    {{"longitude", "lon", "long", "lng"}},       {{"comments", "comment", "cmt", nullptr}},
    {{"notes", "desc", "description", nullptr}}, {{"type", "sym", "symbol", nullptr}},
};

Waypoints ReadCsv(std::string_view bytes) {
  std::vector<ImportedWaypoint> waypoints;
  Expected<std::vector<CsvRecord>, CsvError> parsed = ParseCsv(bytes);
  if (!parsed) return Refuse(parsed.error().line, "damaged CSV: " + parsed.error().reason);
  const std::vector<CsvRecord>& records = *parsed;
  if (records.empty()) return Refuse(1, "the file is empty");
  const CsvRecord& header = records.front();
  int at[kColumns];
  std::fill(std::begin(at), std::end(at), -1);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = Lower(TrimText(header.fields[i]));
    for (int c = 0; c < kColumns; ++c)
      for (const char* n : kCsvColumns[c].names)
        if (n && name == n && at[c] < 0) at[c] = int(i);
  }
  if (at[kLatitude] < 0 || at[kLongitude] < 0)
    return Refuse(header.line,
                  "not a GPX or CSV waypoint file: the first line names no latitude and "
                  "longitude columns");
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& row = records[r];
    if (row.fields.size() != header.fields.size())
      return Refuse(row.line, std::to_string(row.fields.size()) +
                                  " fields where the first line names " +
                                  std::to_string(header.fields.size()));
    auto field = [&](int c) {
      return at[c] < 0 ? std::string() : UnguardCell(row.fields[size_t(at[c])]);
    };
    ImportedWaypoint p;
    p.line = row.line;
    if (!ReadDegrees(field(kLatitude), 90, p.latitude))
      return Refuse(row.line, "the latitude is no number from -90 to 90");
    if (!ReadDegrees(field(kLongitude), 180, p.longitude))
      return Refuse(row.line, "the longitude is no number from -180 to 180");
    p.name = field(kName);
    p.comments = field(kComments);
    p.notes = field(kNotes);
    if (p.comments.empty()) std::swap(p.comments, p.notes);
    p.structureType = StructureTypeNamed(field(kType));
    waypoints.push_back(std::move(p));
  }
  return waypoints;
}

std::string Fit(std::string_view utf8, size_t width) {
  return FitText(TrimText(Utf8ToCp437(utf8)), width);
}

}  // namespace

std::string FileProblem::Message() const {
  return "line " + std::to_string(line) + ": " + reason;
}

Expected<std::vector<ImportedWaypoint>, FileProblem> ReadWaypointFile(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (size_t zero = bytes.find('\0'); zero != std::string_view::npos)
    return Refuse(LineIndex(bytes).LineOf(ptrdiff_t(zero)),
                  "not a GPX or CSV waypoint file: it holds binary data");
  size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<' ? ReadGpx(bytes) : ReadCsv(bytes);
}

Expected<void> CheckCoverage(const TripletGeometry& g, double latitude, double longitudeWest,
                             double& td1, double& td2) {
  PositionToTd(g, PackDegrees(latitude), PackDegrees(longitudeWest), td1, td2);
  if (!Covers<double>(g, latitude, longitudeWest))
    return Fail("outside the coverage: more than 1000 nm from the master or a secondary");
  auto fix = ExactTdToPosition(g, td1, td2);
  if (!fix) return Fail("outside the coverage: its TDs do not solve");
  if (DistanceBoundMetres(fix->latitude, fix->longitude, latitude, longitudeWest) >
          kSolveBackMetres &&
      DistanceMetres(fix->latitude, fix->longitude, latitude, longitudeWest) > kSolveBackMetres)
    return Fail("outside the coverage: its TDs lead elsewhere");
  return {};
}

BookError ImportWaypoints(Book& book, const TripletGeometry& g,
                          const std::vector<ImportedWaypoint>& waypoints, ImportSummary& summary,
                          coast::AsfEstimate* asf, bool allowTwice, const TdOffsets& offsets,
                          bool force) {
  summary = {};
  const std::string triplet = book.control().TripletCode();
  // Each waypoint's page is its own work, the coverage check's exact solve the most of it: made
  // on every core, then taken in the file's order.
  struct Made {
    WaypointRecord page;
    std::string notes, why;  // `why` it was left out
  };
  std::vector<Made> made(waypoints.size());
  ParallelFor(waypoints.size(), 16, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const ImportedWaypoint& w = waypoints[i];
      WaypointRecord& page = made[i].page;
      page.name = Fit(w.name, 20);
      const double west = w.longitude == 0 ? 0 : -w.longitude;
      // The file counts on WGS 84, the TD model on WGS 72; the page keeps the file's position.
      const GeoPoint model = Wgs84ToWgs72({w.latitude, west});
      if (Expected<void> covered =
              CheckCoverage(g, model.latitude, model.longitude, page.td1, page.td2);
          !covered)
        made[i].why = covered.error().reason;
      if (!made[i].why.empty() && !force) continue;
      if (asf) {
        const std::array<double, 2> c = asf->TdCorrections(g, model.latitude, model.longitude);
        page.td1 += c[0];
        page.td2 += c[1];
      }
      const TdOffsets at = offsets.At(model.latitude, model.longitude);
      page.td1 += at.td1;
      page.td2 += at.td2;
      // The book's form of a position is the whole second, as a typed one would be; the TDs keep
      // the file's precision.
      page.latitude = PackPosition(w.latitude);
      page.longitude = PackPosition(west);
      ToDegreesMinutes(page.latitude, page.longitude, page.latitudeDdmm, page.longitudeDdmm);
      page.triplet = FitText(triplet, 6);
      page.comments = Fit(w.comments, 30);
      page.structureType = int16_t(w.structureType);
      // Some writers repeat a waypoint's text as both cmt and desc: once is enough when the
      // comments hold it whole.
      made[i].notes = Fit(w.notes, 254);
      if (TrimText(made[i].notes) == TrimText(page.comments)) made[i].notes.clear();
    }
  });
  std::vector<WaypointRecord> pages;
  std::vector<std::string> notes;
  std::vector<std::string> named;  // each page's name and line, for the summary
  std::vector<std::string> why;    // why a forced page is outside coverage, or ""
  for (size_t i = 0; i < made.size(); ++i) {
    const std::string name = TrimText(made[i].page.name);
    const std::string where =
        (name.empty() ? "(no name)" : name) + " (line " + std::to_string(waypoints[i].line) + ")";
    if (!made[i].why.empty() && !force) {
      summary.leftOut.push_back(where + ": " + made[i].why);
      continue;
    }
    named.push_back(where);
    why.push_back(made[i].why);
    pages.push_back(std::move(made[i].page));
    notes.push_back(std::move(made[i].notes));
  }
  if (!allowTwice) {
    std::vector<bool> twice;
    if (BookError e = PagesThereAlready(book, pages, twice); !e.ok()) return e;
    size_t kept = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (twice[i]) {
        summary.twice.push_back(named[i]);
        continue;
      }
      if (kept != i) {
        pages[kept] = std::move(pages[i]);
        notes[kept] = std::move(notes[i]);
        named[kept] = std::move(named[i]);
        why[kept] = std::move(why[i]);
      }
      ++kept;
    }
    pages.resize(kept);
    notes.resize(kept);
    named.resize(kept);
    why.resize(kept);
  }
  for (size_t i = 0; i < pages.size(); ++i)
    if (!why[i].empty()) summary.outside.push_back(named[i] + ": " + why[i]);
  // All the pages or none, so that a failure part way leaves nothing to import twice.
  if (BookError e = book.AppendPages(pages, notes); !e.ok()) return e;
  summary.added = static_cast<int>(pages.size());
  return {};
}

}  // namespace qf
