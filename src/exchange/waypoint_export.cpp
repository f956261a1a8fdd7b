#include "exchange/waypoint_export.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "exchange/calibration.h"
#include "exchange/csv.h"
#include "exchange/datum.h"
#include "exchange/exact_position.h"
#include "exchange/land_path.h"
#include "loran/coverage.h"
#include "loran/formats.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/book_session.h"

namespace qf {
namespace {

constexpr char kExtensionNamespace[] = "urn:x-quillfin:waypoint:1";

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value == 0 ? 0.0 : value);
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
      return "stored: TDs solve outside the coverage";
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

bool PositionPage(const TripletGeometry& g, PositionChoice choice, const TdOffsets& offsets,
                  ExportedPage& page, coast::AsfEstimate* asf, bool force) {
  const WaypointRecord& r = page.record;
  const bool stored = r.latitude != 0;
  const double storedLat = double(UnpackDms(r.latitude)),
               storedLon = double(UnpackDms(r.longitude));
  page.shiftMetres = 0;
  page.shared = page.far = page.closest = page.outside = false;
  if (choice == PositionChoice::kExact && (r.td1 != 0 || r.td2 != 0)) {
    std::optional<ExactFix> fix;
    if (asf) {
      const TdOffsets at = offsets.At(offsets.latitude, offsets.longitude);
      fix = CoastTdToPosition(g, *asf, r.td1 - at.td1, r.td2 - at.td2);
    } else {
      fix = CalibratedFix(g, r.td1, r.td2, offsets);
    }
    page.outside = fix && !Covers(g, fix->latitude, fix->longitude);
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
        page.shiftMetres = DistanceMetres(storedLat, storedLon, gps.latitude, gps.longitude);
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

BookError ExportBook(Book& book, const TripletGeometry& g, const ExportOptions& options,
                     ExportSummary& summary, const ExportProgress& progress) {
  summary = {};
  std::vector<ExportedPage> pages;
  const int count = book.pageCount();
  pages.reserve(size_t(count));
  for (int page = 1; page <= count; ++page) {
    if (progress) progress(page, count);
    if (BookError e = book.ReadPage(PageToRecord(page)); !e.ok()) return e;
    if (!options.includeUncharted && IsUncharted(book.page())) {
      ++summary.uncharted;
      continue;
    }
    ExportedPage p;
    p.page = page;
    p.record = book.page();
    if (p.record.notesRecord > 0) {
      if (BookError e = book.ReadNotes(p.record.notesRecord); !e.ok()) return e;
      p.notes = TrimText(book.notes().notesText);
    }
    const bool positioned =
        PositionPage(g, options.positions, options.offsets, p, options.asf, options.force);
    if (p.outside) summary.outside.push_back(page);
    if (!positioned) {
      summary.leftOut.push_back(page);
      continue;
    }
    if (p.found == Found::kStoredUnsolved) ++summary.unsolved;
    summary.largestShiftMetres = std::max(summary.largestShiftMetres, p.shiftMetres);
    pages.push_back(std::move(p));
  }
  summary.written = int(pages.size());
  summary.text = options.format == ExportFormat::kGpx ? GpxText(pages) : CsvText(pages);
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
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node gpx = doc.append_child("gpx");
  gpx.append_attribute("version") = "1.1";
  gpx.append_attribute("creator") = "The Quillfin 5.04";
  gpx.append_attribute("xmlns") = "http://www.topografix.com/GPX/1/1";
  gpx.append_attribute("xmlns:qf") = kExtensionNamespace;
  auto text = [](pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
  };
  for (const ExportedPage& p : pages) {
    const WaypointRecord& r = p.record;
    pugi::xml_node wpt = gpx.append_child("wpt");
    // The book counts longitudes west positive; GPX east positive.
    wpt.append_attribute("lat") = Fixed(p.latitude, 9).c_str();
    wpt.append_attribute("lon") = Fixed(-p.longitude, 9).c_str();
    text(wpt, "name", NameOf(p));
    if (std::string c = TrimText(r.comments); !c.empty()) text(wpt, "cmt", Cp437ToUtf8(c));
    if (!p.notes.empty()) text(wpt, "desc", Cp437ToUtf8(p.notes));
    text(wpt, "sym", r.structureType == 0 ? "Waypoint" : TypeOf(r));
    pugi::xml_node ext = wpt.append_child("extensions");
    text(ext, "qf:page", std::to_string(p.page));
    text(ext, "qf:td1", Shortest(r.td1));
    text(ext, "qf:td2", Shortest(r.td2));
    text(ext, "qf:triplet", TrimText(r.triplet));
    text(ext, "qf:flags", Cp437ToUtf8(r.flags));
    text(ext, "qf:memory", std::to_string(r.loranMemory));
    text(ext, "qf:position", HowFound(p));
    text(ext, "qf:datum", std::string(DatumOf(p.found)));
  }
  struct Writer : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
      out.append(static_cast<const char*>(data), size);
    }
  } writer;
  doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  return writer.out;
}

const std::vector<std::string>& CsvHeader() {
  static const std::vector<std::string> header = {
      "page",     "name",  "latitude", "longitude", "latitude_ddmm", "longitude_ddmm",
      "td1",      "td2",   "triplet",  "type",      "flags",         "memory",
      "comments", "notes", "position", "datum"};
  return header;
}

std::string CsvText(const std::vector<ExportedPage>& pages) {
  std::string out = CsvLine(CsvHeader());
  for (const ExportedPage& p : pages) {
    const WaypointRecord& r = p.record;
    out += CsvLine({std::to_string(p.page), NameOf(p), Fixed(p.latitude, 9), Fixed(-p.longitude, 9),
                    DegreesMinutes(p.latitude), DegreesMinutes(-p.longitude), Shortest(r.td1),
                    Shortest(r.td2), TrimText(r.triplet), TypeOf(r), Cp437ToUtf8(r.flags),
                    std::to_string(r.loranMemory), Cp437ToUtf8(TrimText(r.comments)),
                    Cp437ToUtf8(p.notes), HowFound(p), std::string(DatumOf(p.found))});
  }
  return out;
}

}  // namespace qf
