// quillfin calibrate: a book's TD offsets fitted to known spots, the places where its TDs were
// taken and whose GPS positions are known.
#include <cstdio>
#include <optional>

#include "cli/book_on_path.h"
#include "cli/cli.h"
#include "cli/land_path_option.h"
#include "cli/subcommands.h"
#include "exchange/calibration.h"
#include "exchange/td_offsets.h"
#include "platform/host_file.h"
#include "state/book_records.h"

namespace qf::cli {
namespace {

struct CalibrateArgs {
  std::string book, spots;
  LandPathArguments landPath;
};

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
  Expected<std::unique_ptr<coast::AsfEstimate>> landPath = OpenLandPath(a.landPath);
  if (!landPath) {
    std::fprintf(stderr, "quillfin calibrate: %s\n", landPath.error().reason.c_str());
    return kExitUsage;
  }
  std::unique_ptr<coast::AsfEstimate> asf = std::move(*landPath);
  auto opened = BookOnPath::Open(a.book, Book::Access::kRead);
  if (!opened) {
    std::fprintf(stderr, "quillfin calibrate: %s\n", opened.error().reason.c_str());
    return kExitFailure;
  }
  BookOnPath& book = **opened;
  Book& b = book.book();
  const Expected<SpotsFile> read = ReadSpotsFile(
      *bytes, b.control().TripletCode(), [&](int page) -> Expected<std::array<double, 2>> {
        if (page > b.pageCount())
          return Fail("the book has no page \"" + std::to_string(page) + "\"");
        if (BookError e = b.ReadPage(PageToRecord(page)); !e.ok()) return Fail(book.Explain(e));
        return std::array{b.page().td1, b.page().td2};
      });
  if (!read) {
    std::fprintf(stderr, "quillfin calibrate: %s refused, %s; the offsets are unchanged\n",
                 a.spots.c_str(), read.error().reason.c_str());
    return kExitFailure;
  }
  b.Close();
  const std::vector<KnownSpot>& spots = read->spots;
  const BookSession& session = book.session();
  const Calibration c = Calibrate(session.triplet, spots, asf.get());
  if (!c.error.empty()) {
    std::fprintf(stderr, "quillfin calibrate: %s: %s\n", a.spots.c_str(),
                 spots.empty() ? "no spot on the book's triplet" : c.error.c_str());
    return kExitFailure;
  }
  std::printf("%-40s %6s %6s %9s\n", "spot (metres from its GPS position)", "before", "after",
              "left out");
  for (const SpotResult& r : c.spots) {
    std::printf("%-40.40s  %s  %s     %s%s\n", r.spot.name.c_str(), Metres(r.before).c_str(),
                Metres(r.after).c_str(), Metres(r.leftOut).c_str(),
                r.outlier ? "  stands far out of the rest: not in the fit" : "");
  }
  if (read->otherTriplet > 0)
    std::printf("%d rows on other triplets passed over\n", read->otherTriplet);
  const std::string name = OffsetsFileName(session.config);
  const std::string note = FitNote(c);
  if (DosStatus s = WriteTdOffsets(session.dos, name, c.offsets, note, c.expectedMetres, c.model);
      s != DosStatus::kOk) {
    std::fprintf(stderr, "quillfin calibrate: %s cannot be written: %s\n", name.c_str(),
                 std::string(Describe(s)).c_str());
    return kExitFailure;
  }
  std::printf("TD offsets %s us (%s) on %s kept beside %s\n", OffsetsText(c.offsets).c_str(),
              note.c_str(), ModelText(c.model).c_str(), a.book.c_str());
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
  AddLandPathOptions(*cmd, args->landPath);
  SetFooter(
      *cmd,
      "FILE's first line names its columns: name, td1 and td2 (or page, a page of the book "
      "holding the TDs), latitude and longitude (the GPS position, WGS 84) and optionally "
      "triplet (rows on another triplet are passed over). Every spot is shown with its "
      "distance from the GPS position before and after calibration, and when calibrated "
      "from the other spots only (left out); the median of that figure is the "
      "calibration's expected error. A spot that stands far out of the rest is named and "
      "left out of the fit. With --asf coast the offsets are fitted on what remains after the "
      "land-path estimate; they are kept beside the book with the model they belong to, "
      "and exports and imports take them under that model only.",
      "quillfin calibrate QF50BOOK.DEM spots.csv");
  cmd->callback([args, &status] { status = RunCalibrate(*args); });
}

}  // namespace qf::cli
