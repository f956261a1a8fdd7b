// quillfin calibrate: a book's TD offsets fitted to known spots, the places where its TDs were
// taken and whose GPS positions are known.
#include <cstdio>
#include <optional>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/conversions.h"
#include "cli/subcommands.h"
#include "exchange/calibration.h"
#include "exchange/csv.h"
#include "exchange/td_offsets.h"
#include "loran/formats.h"
#include "platform/host_file.h"
#include "platform/text.h"
#include "state/book_records.h"

namespace qf::cli {
namespace {

struct CalibrateArgs {
  std::string book, spots;
};

// The spots of a CSV file with a header naming its columns: a name, the TDs (td1, td2) or the
// page that holds them, the GPS position (latitude, longitude) and, optionally, the triplet.
// Rows on another triplet than the book's are passed over.
bool ReadSpots(const std::string& bytes, BookOnPath& book, std::vector<KnownSpot>& spots,
               int& otherTriplet, std::string& error) {
  Expected<std::vector<CsvRecord>, CsvError> parsed = ParseCsv(bytes);
  if (!parsed) {
    error = "line " + std::to_string(parsed.error().line) + ": " + parsed.error().reason;
    return false;
  }
  const std::vector<CsvRecord>& rows = *parsed;
  if (rows.empty()) {
    error = "it holds no spots";
    return false;
  }
  auto column = [&](std::initializer_list<const char*> names) {
    const std::vector<std::string>& h = rows[0].fields;
    for (size_t i = 0; i < h.size(); ++i)
      for (const char* name : names)
        if (UpperCase(TrimText(h[i])) == UpperCase(name)) return int(i);
    return -1;
  };
  const int name = column({"name", "spot"}), triplet = column({"triplet"}), td1 = column({"td1"}),
            td2 = column({"td2"}), page = column({"page"}), lat = column({"latitude", "lat"}),
            lon = column({"longitude", "lon"});
  if (lat < 0 || lon < 0 || ((td1 < 0 || td2 < 0) && page < 0)) {
    error = "line 1 names no latitude and longitude, or neither td1 and td2 nor page";
    return false;
  }
  const std::string code = TypedTripletCode(book.book().control().TripletCode());
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRecord& row = rows[r];
    const std::string at = "line " + std::to_string(row.line) + ": ";
    auto field = [&](int i) {
      return i >= 0 && size_t(i) < row.fields.size() ? TrimText(row.fields[size_t(i)]) : "";
    };
    if (triplet >= 0 && !field(triplet).empty() && TypedTripletCode(field(triplet)) != code) {
      ++otherTriplet;
      continue;
    }
    KnownSpot spot;
    spot.name = field(name).empty() ? "line " + std::to_string(row.line) : field(name);
    const Expected<double> la = ReadCoordinate(field(lat), true);
    const Expected<double> lo = la ? ReadCoordinate(field(lon), false) : la;
    if (!la || !lo) {
      error = at + (la ? lo : la).error().reason;
      return false;
    }
    spot.latitude = *la;
    spot.longitude = *lo;
    if (td1 >= 0 && td2 >= 0 && !field(td1).empty()) {
      spot.td1 = NumberValue(field(td1)).value_or(0);
      spot.td2 = NumberValue(field(td2)).value_or(0);
    } else {
      const int number = int(NumberValue(field(page)).value_or(0));
      if (number < 1 || number > book.book().pageCount()) {
        error = at + "the book has no page \"" + field(page) + "\"";
        return false;
      }
      if (BookError e = book.book().ReadPage(PageToRecord(number)); !e.ok()) {
        error = book.Explain(e);
        return false;
      }
      spot.td1 = book.book().page().td1;
      spot.td2 = book.book().page().td2;
    }
    if (!(spot.td1 > 0 && spot.td2 > 0)) {
      error = at + "no TDs for " + spot.name;
      return false;
    }
    spots.push_back(spot);
  }
  return true;
}

std::string Metres(double m) {
  if (m < 0) return "    -";
  char text[24];
  std::snprintf(text, sizeof text, "%5.0f", m);
  return text;
}

int RunCalibrate(const CalibrateArgs& a) {
  Expected<std::string> bytes = ReadWholeFile(a.spots);
  if (!bytes) {
    std::fprintf(stderr, "quillfin calibrate: %s cannot be read: %s\n", a.spots.c_str(),
                 bytes.error().reason.c_str());
    return kExitFailure;
  }
  auto opened = BookOnPath::Open(a.book, Book::Access::kRead);
  if (!opened) {
    std::fprintf(stderr, "quillfin calibrate: %s\n", opened.error().reason.c_str());
    return kExitFailure;
  }
  BookOnPath& book = **opened;
  std::vector<KnownSpot> spots;
  int otherTriplet = 0;
  std::string error;
  if (!ReadSpots(*bytes, book, spots, otherTriplet, error)) {
    std::fprintf(stderr, "quillfin calibrate: %s refused, %s; the offsets are unchanged\n",
                 a.spots.c_str(), error.c_str());
    return kExitFailure;
  }
  book.book().Close();
  const BookSession& session = book.session();
  const Calibration c = Calibrate(session.triplet, spots);
  if (!c.error.empty()) {
    std::fprintf(stderr, "quillfin calibrate: %s: %s\n", a.spots.c_str(),
                 spots.empty() ? "no spot on the book's triplet" : c.error.c_str());
    return kExitFailure;
  }
  std::printf("%-40s %6s %6s %9s\n", "spot (metres from its GPS position)", "before", "after",
              "left out");
  int outliers = 0;
  for (const SpotResult& r : c.spots) {
    std::printf("%-40.40s  %s  %s     %s%s\n", r.spot.name.c_str(), Metres(r.before).c_str(),
                Metres(r.after).c_str(), Metres(r.leftOut).c_str(),
                r.outlier ? "  stands far out of the rest: not in the fit" : "");
    outliers += r.outlier;
  }
  if (otherTriplet > 0) std::printf("%d rows on other triplets passed over\n", otherTriplet);
  const std::string name = OffsetsFileName(session.config);
  char note[160];
  std::snprintf(note, sizeof note, "%zu known spots, %s%s", spots.size() - size_t(outliers),
                c.offsets.plane() ? "a plane in latitude and longitude" : "their mean",
                outliers > 0 ? ", one left out" : "");
  if (DosStatus s = WriteTdOffsets(session.dos, name, c.offsets, note, c.expectedMetres);
      s != DosStatus::kOk) {
    std::fprintf(stderr, "quillfin calibrate: %s cannot be written: %s\n", name.c_str(),
                 std::string(Describe(s)).c_str());
    return kExitFailure;
  }
  std::printf("TD offsets %s us (%s) kept beside %s\n", OffsetsText(c.offsets).c_str(), note,
              a.book.c_str());
  if (c.expectedMetres >= 0)
    std::printf("expected error of exported positions: %.0f m (the median left-out figure)\n",
                c.expectedMetres);
  return kExitOk;
}

}  // namespace

void AddCalibrate(CLI::App& parent, int& status) {
  auto args = std::make_shared<CalibrateArgs>();
  CLI::App* cmd = parent.add_subcommand(
      "calibrate", "Fit a book's TD offsets to known spots, for the positions it exports.");
  AddBookArgument(*cmd, args->book);
  AddFileArgument(*cmd, args->spots, "The known spots: a CSV file")->required();
  SetFooter(*cmd,
            "FILE's first line names its columns: name, td1 and td2 (or page, a page of the book "
            "holding the TDs), latitude and longitude (the GPS position, WGS 84) and optionally "
            "triplet (rows on another triplet are passed over). Every spot is shown with its "
            "distance from the GPS position before and after calibration, and when calibrated "
            "from the other spots only (left out); the median of that figure is the "
            "calibration's expected error. A spot that stands far out of the rest is named and "
            "left out of the fit. The offsets are kept beside the book, where exports take them.",
            "quillfin calibrate QF50BOOK.DEM spots.csv");
  cmd->callback([args, &status] { status = RunCalibrate(*args); });
}

}  // namespace qf::cli
